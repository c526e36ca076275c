// Every backend endpoint operation as the backend receives it: method, exact path,
// decoded query and body.
#include "backend_http.h"
#include "clock.h"
#include "config_api_service.h"
#include "fake_backend.h"
#include "json_util.h"
#include "loading_overlay.h"
#include "log_capture.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTest>
#include <functional>
#include <map>

namespace {
// Malformed text comes back as Undefined, not as JSON null. In the endpoint rows Undefined means
// "no body", so a typo in an expected body makes the row demand an empty request and fail against
// an operation that sends one.
QJsonValue js(const char *text)
{
    return Json::parse(QByteArray(text)).value_or(QJsonValue(QJsonValue::Undefined));
}
// Anything that isn't a JSON object, malformed text included, turns into an empty object without
// complaint, so a mistyped literal shows up only as a failed comparison later.
QJsonObject obj(const char *text)
{
    return js(text).toObject();
}
QJsonArray arr(const char *text)
{
    return js(text).toArray();
}

using Operation = std::function<QCoro::Task<QJsonValue>()>;

// 2026-03-04 05:06:07.089 UTC, the "now" of every call below.
const QDateTime kNow(QDate(2026, 3, 4), QTime(5, 6, 7, 89), Qt::UTC);
const char *kNowText = "2026-03-04T05:06:07.089Z";

// Maps the name of an endpoint row to a call with fixed arguments. The entries are functions
// rather than tasks, so nothing is started until the test has its fake backend in place and
// invokes the entry. Keys must match the row names of eachOperationReachesItsEndpoint_data; a row
// without an entry fails there, but an entry without a row is simply never run.
const std::map<QString, Operation> &operations()
{
    // Built once, on the first call. A std::map keeps the first of two equal keys and silently
    // drops the second, so a new entry needs a name of its own.
    static const std::map<QString, Operation> ops{
        {"getAllCustomers", [] { return ConfigApiService::getAllCustomers(); }},
        {"getAllDrayageProviders", [] { return ConfigApiService::getAllDrayageProviders(); }},
        {"getAllContainerTerminals", [] { return ConfigApiService::getAllContainerTerminals(); }},
        {"getAllSteamshipLines", [] { return ConfigApiService::getAllSteamshipLines(); }},
        {"getAllRailRoads", [] { return ConfigApiService::getAllRailRoads(); }},
        {"getContainerSizes", [] { return ConfigApiService::getContainerSizes(); }},
        {"getYardLocations", [] { return ConfigApiService::getYardLocations(); }},
        {"getTerminalAccess",
         [] {
             return ConfigApiService::getTerminalAccess(
                 obj(R"({"portPass":"PP-1","isInGate":true,"siteLocation":"Dunmarsh","dateTime":"x"})"));
         }},
        {"registerDriver",
         [] {
             // Inputs picked for the rules of registration: the empty portPass must go out as
             // null, the licence must keep its leading zero by staying a string, and the caller's
             // email must give way to a generated one. The empty driverId isn't sent at all.
             return ConfigApiService::registerDriver(obj(
                 R"({"driverId":"","driverLicenseNumber":"01234567","transportationCompanyId":12,"driverPhoneNumber":"6045550101",
                    "firstName":"Zoë","lastName":"Ng","portPass":"","portPassNumber":"PPN-9","email":"own@example.org"})"));
         }},
        {"userProfileUpdate",
         [] {
             // The null licence and the absent phone number and last name must all reach the
             // backend as empty strings, while the empty portPass stays empty instead of turning
             // into null as it does for registration.
             return ConfigApiService::userProfileUpdate(
                 obj(R"({"driverId":"d-7","driverLicenseNumber":null,"transportationCompanyId":12,"firstName":"Zoë",
                        "portPass":"","portPassNumber":"PPN-9"})"));
         }},
        {"getDispatch",
         [] { return ConfigApiService::getDispatch(obj(R"({"driverId":"d-7","status":"IN PROGRESS"})")); }},
        {"findEquipmentOnYardMove", [] { return ConfigApiService::findEquipmentOnYardMove(QJsonValue("d-7")); }},
        {"findEquipmentOnYard",
         [] {
             // The empty company code and the null date must both arrive as given: neither is
             // dropped nor turned into the other.
             return ConfigApiService::findEquipmentOnYard(obj(
                 R"({"equipmentNumber":"MSCU1234565","equipmentType":"CONTAINER","transportationCompanyCode":"","searchDate":null})"));
         }},
        {"findEquipmentOnSystem",
         [] {
             return ConfigApiService::findEquipmentOnSystem(
                 arr(R"([{"equipmentNumber":"MSCU1234565","equipmentType":"CONTAINER"}])"));
         }},
        {"findEquipmentOnSchedule",
         [] { return ConfigApiService::findEquipmentOnSchedule(arr(R"(["MSCU1234565","TGHU7654321"])")); }},
        {"getMovementReferences", [] { return ConfigApiService::getMovementReferences("MSC"); }},
        {"findMiscEquipmentByPlate",
         [] { return ConfigApiService::findMiscEquipmentByPlate(obj(R"({"equipmentNumber":"AB 123"})")); }},
        {"multipleEquipmentIngateV2",
         [] { return ConfigApiService::multipleEquipmentIngateV2(obj(R"({"movementDate":"t","truck":{"a":1}})")); }},
        {"multipleEquipmentOutgateV2",
         [] { return ConfigApiService::multipleEquipmentOutgateV2(obj(R"({"containerList":["A"]})")); }},
        {"yardMoveMultipleEquipment",
         [] { return ConfigApiService::yardMoveMultipleEquipment(obj(R"({"inTransit":false})")); }},
        {"ingateStraightTruck",
         [] {
             // Covers the defaults: null customerCode becomes "", null equipmentStatus becomes
             // "EMPTY" and null company id becomes 0. The ampersand in toLocation would split the
             // query in two if it were sent unescaped.
             return ConfigApiService::ingateStraightTruck(
                 obj(R"({"equipmentNumber":"ST-1","licensePlate":"","customerCode":null,"equipmentStatus":null,
                        "transportationCompanyId":null,"driverName":"ZOË NG","toLocation":"A & B"})"));
         }},
        {"outgateStraightTruck",
         [] {
             // The location is full of characters that mean something in a URL. It must be encoded
             // so that decoding gives back the same text; a bare plus sign, for example, is read
             // as a space by many form decoders.
             return ConfigApiService::outgateStraightTruck(
                 obj(R"({"equipmentNumber":"ST-1","equipmentStatus":"LOADED","transportationNumber":"T9",
                        "fromLocation":"Pier 4/B?x=1+y%"})"));
         }},
        {"truckIngateV2",
         [] {
             // 07:06:07.089 at two hours (7200 s) ahead of UTC is 05:06:07.089 UTC, so the
             // expected movementDate ends in "05:06:07.089Z". Sending the local time or an offset
             // instead would fail the row.
             const QDateTime inZone(QDate(2026, 3, 4), QTime(7, 6, 7, 89), QTimeZone(7200));
             // The transportationNumber is used twice, as itself and as equipmentNumber.
             // driverLicense, fromLocation and invalidFields must not appear in the body,
             // toLocation moves to the query, and absent fields go out as null, not as the empty
             // strings the straight truck calls use.
             return ConfigApiService::truckIngateV2(
                 obj(R"({"transportationNumber":"T9","transportationCompanyName":"QORB","transportationCompanyId":4,
                        "driverId":"d-7","driverLicense":"01234567","fromLocation":"X","invalidFields":[],
                        "toLocation":"DUNMARSH"})"),
                 inZone);
         }},
        {"outgateSingleChassis", [] { return ConfigApiService::outgateSingleChassis("CHZ 1", "DUNMARSH"); }},
        {"addMiscellaneousEquipment",
         [] { return ConfigApiService::addMiscellaneousEquipment(obj(R"({"equipmentNumber":"T9","inTime":"t"})")); }},
        {"updateMiscellaneousEquipment",
         [] {
             return ConfigApiService::updateMiscellaneousEquipment(obj(R"({"equipmentNumber":"T9","outTime":"t"})"));
         }},
        {"getEquipmentReceipts",
         [] {
             return ConfigApiService::getEquipmentReceipts(obj(R"({"equipmentIds":[3,4],"movementType":"INGATE"})"));
         }},
        {"getEquipmentReceiptByEquipmentNumber",
         [] { return ConfigApiService::getEquipmentReceiptByEquipmentNumber(arr(R"(["MSCU1234565"])")); }},
    };
    return ops;
}

// Turns the decoded query pairs into an object so that one comparison covers names and values,
// whatever their order.
QJsonObject queryOf(const FakeRequest &r)
{
    QJsonObject q;
    for (const auto &item : r.query) {
        // A plain insert would overwrite the earlier value and hide a parameter sent twice. The
        // marker makes the comparison fail instead, and a third occurrence leaves it in place.
        if (q.contains(item.first))
            q.insert(item.first, QStringLiteral("<repeated>"));
        else
            q.insert(item.first, item.second);
    }
    return q;
}
} // namespace

// The service's clock and random source are static and shared by all the tests here. They are
// pinned once before the first test, and a test that swaps one must put the pinned one back,
// because expected values elsewhere depend on it. Backend and settings, by contrast, are set up
// afresh within each test that sends requests.
class TestConfigApiService : public QObject
{
    Q_OBJECT

    ManualClock _clock{kNow};

private Q_SLOTS:
    void initTestCase()
    {
        // credentialsAppearInNoLogLine reads the debug line of the profile update, so debug output
        // of the kiosk categories has to be on.
        QLoggingCategory::setFilterRules(QStringLiteral("kiosk.*.debug=true"));
        LoadingOverlay::instance()->setToastDuration(10);
        // The service is handed the address of a member of this object, so it must let go of it
        // before the object dies; cleanupTestCase sees to that. With the time fixed, movementDate
        // and dob can be compared as literal text.
        ConfigApiService::setClock(&_clock);
        // Ignores the bound and draws 42 each time, which yields the key "000042" that the
        // expected driverCode and email contain.
        ConfigApiService::setRandomSource([](quint32) { return 42u; });
    }

    // Withdraws the pinned clock and random source while _clock still exists. An empty function
    // brings back the service's own random draw, as randomKeyIsSixDigitsBelowTheBound also relies
    // on.
    void cleanupTestCase()
    {
        ConfigApiService::setClock(nullptr);
        ConfigApiService::setRandomSource({});
    }

    void eachOperationReachesItsEndpoint_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("query");
        QTest::addColumn<QJsonValue>("body"); // undefined: none

        const QJsonValue none(QJsonValue::Undefined);
        const QJsonObject noQuery;
        // The operation name doubles as the row's tag and as the key into operations(). The path
        // is read as Latin-1, so keep it to ASCII; non-ASCII text belongs in the JSON arguments,
        // which are parsed as UTF-8.
        auto row = [](const char *op, const char *method, const char *path, QJsonObject query, QJsonValue body) {
            QTest::newRow(op) << QString::fromLatin1(op) << QByteArray(method) << QString::fromLatin1(path) << query
                              << body;
        };
        row("getAllCustomers", "GET", "CRMCompany/GetAllCompanyRolesSelect/customer", noQuery, none);
        row("getAllDrayageProviders", "GET", "CRMCompany/GetAllCompanyTypesSelect/drayageProvider", noQuery, none);
        row("getAllContainerTerminals", "GET", "CRMCompany/GetAllCompanyTypesSelect/containerTerminal", noQuery, none);
        row("getAllSteamshipLines", "GET", "CRMCompany/GetAllCompanyTypesSelect/steamshipLine", noQuery, none);
        row("getAllRailRoads", "GET", "CRMCompany/GetAllCompanyTypesSelect/railRoad", noQuery, none);
        row("getContainerSizes", "GET", "ConfigCache", obj(R"({"type":"ContainerSize"})"), none);
        row("getYardLocations", "GET", "ConfigCache/YardLocation", noQuery, none);
        row("getTerminalAccess", "POST", "Auth/TerminalAccess", noQuery,
            js(R"({"portPass":"PP-1","isInGate":true,"siteLocation":"Dunmarsh","dateTime":"x"})"));
        // Key order doesn't matter, since JSON objects compare by content. driverCode and the
        // local part of the email are the same drawn key, dob is the clock's now, and the caller's
        // own email must be absent. The password is the one BackendScope configures, not anything
        // the caller passes.
        row("registerDriver", "POST", "Identity/Register", noQuery,
            js(R"({"email":"000042@drivers.kiosk.invalid","phoneNumber":"6045550101","password":"CANARY-pw-93",
                   "firstName":"Zoë","lastName":"Ng","dob":"2026-03-04T05:06:07.089Z","companyId":12,
                   "departmentId":23,"isStatus":true,"UserRoleNames":"Driver","driverCode":"000042",
                   "driverLicenseNumber":"01234567","portPass":null,"portPassNumber":"PPN-9",
                   "jobTitle":"Truck Driver"})"));
        row("userProfileUpdate", "PUT", "Driver/UpdateDriver", noQuery,
            js(R"({"portPass":"","id":"d-7","driverLicenseNumber":"","companyId":12,"phoneNumber":"",
                   "firstName":"Zoë","lastName":"","isUpdateDriver":true,"portPassNumber":"PPN-9",
                   "jobTitle":"Truck Driver"})"));
        row("getDispatch", "POST", "Dispatch/GetDispatch", noQuery, js(R"({"driverId":"d-7","status":"IN PROGRESS"})"));
        // The operation takes the bare driver id and wraps it in an object itself.
        row("findEquipmentOnYardMove", "POST", "Equipment/FindEquipmentOnYardMove", noQuery,
            js(R"({"driverId":"d-7"})"));
        row("findEquipmentOnYard", "POST", "Equipment/FindEquipmentOnYard", noQuery,
            js(R"({"equipmentNumber":"MSCU1234565","equipmentType":"CONTAINER","transportationCompanyCode":"","searchDate":null})"));
        row("findEquipmentOnSystem", "POST", "Equipment/FindEquipmentOnSystem", noQuery,
            js(R"([{"equipmentNumber":"MSCU1234565","equipmentType":"CONTAINER"}])"));
        row("findEquipmentOnSchedule", "POST", "Equipment/FindMultipleEquipmentOnSchedule", noQuery,
            js(R"(["MSCU1234565","TGHU7654321"])"));
        // Query values are text once decoded, hence "1000" as a string. The caller's argument ends
        // up as SSLineCode beside a fixed type.
        row("getMovementReferences", "POST", "Terminal/GetMovementReferences", obj(R"({"perPage":"1000"})"),
            js(R"({"type":"RELEASE","SSLineCode":"MSC"})"));
        row("findMiscEquipmentByPlate", "POST", "MiscellaneousEquipment/FindMiscEquipmentByPlate", noQuery,
            js(R"({"equipmentNumber":"AB 123"})"));
        row("multipleEquipmentIngateV2", "POST", "Ingate/IngateMultipleEquipment", noQuery,
            js(R"({"movementDate":"t","truck":{"a":1}})"));
        row("multipleEquipmentOutgateV2", "POST", "Outgate/OutgateMultipleEquipment", noQuery,
            js(R"({"containerList":["A"]})"));
        row("yardMoveMultipleEquipment", "POST", "YardMove/YardMoveMultipleEquipment", noQuery,
            js(R"({"inTransit":false})"));
        // Time and location travel in the query and must not be repeated in the body. Keys the
        // caller left out, such as referenceNumber and driverId, are still sent, as empty strings.
        row("ingateStraightTruck", "POST", "Ingate/IngateStraightTruck",
            obj(R"({"movementDate":"2026-03-04T05:06:07.089Z","toLocation":"A & B"})"),
            js(R"({"equipmentNumber":"ST-1","licensePlate":"","customerCode":"","referenceNumber":"",
                   "equipmentStatus":"EMPTY","transportationCompanyName":"","transportationCompanyCode":"",
                   "transportationCompanyId":0,"driverId":"","driverName":"ZOË NG","driverPhoneNumber":""})"));
        // Going out, the location parameter is fromLocation instead of toLocation. The body has no
        // customerCode or referenceNumber but gains transportationNumber and sealNumbers, the
        // latter an empty array when none are given.
        row("outgateStraightTruck", "POST", "Outgate/OutgateStraightTruck",
            obj(R"({"movementDate":"2026-03-04T05:06:07.089Z","fromLocation":"Pier 4/B?x=1+y%"})"),
            js(R"({"equipmentNumber":"ST-1","licensePlate":"","equipmentStatus":"LOADED","sealNumbers":[],
                   "transportationCompanyName":"","transportationCompanyCode":"","transportationCompanyId":0,
                   "transportationNumber":"T9","driverId":"","driverName":"","driverPhoneNumber":""})"));
        row("truckIngateV2", "POST", "Ingate/IngateTruck",
            obj(R"({"movementDate":"2026-03-04T05:06:07.089Z","toLocation":"DUNMARSH"})"),
            js(R"({"equipmentNumber":"T9","equipmentType":"TRUCK","transportationCompanyName":"QORB",
                   "transportationCompanyCode":null,"transportationCompanyId":4,"transportationNumber":"T9",
                   "driverId":"d-7","driverName":null,"driverPhoneNumber":null})"));
        // The first argument becomes the body's equipmentNumber, the second the toLocation of the
        // query.
        row("outgateSingleChassis", "POST", "Outgate/OutgateChassis",
            obj(R"({"movementDate":"2026-03-04T05:06:07.089Z","toLocation":"DUNMARSH"})"),
            js(R"({"equipmentNumber":"CHZ 1"})"));
        row("addMiscellaneousEquipment", "POST", "MiscellaneousEquipment/AddMiscellaneousEquipment", noQuery,
            js(R"({"equipmentNumber":"T9","inTime":"t"})"));
        row("updateMiscellaneousEquipment", "POST", "MiscellaneousEquipment/UpdateMiscellaneousEquipment", noQuery,
            js(R"({"equipmentNumber":"T9","outTime":"t"})"));
        row("getEquipmentReceipts", "POST", "Equipment/GetEquipmentReceipts", noQuery,
            js(R"({"equipmentIds":[3,4],"movementType":"INGATE"})"));
        row("getEquipmentReceiptByEquipmentNumber", "POST", "Equipment/GetEquipmentReceiptByEquipmentNumber", noQuery,
            js(R"(["MSCU1234565"])"));
    }

    // Runs one operation against a fresh backend and checks both directions: the answer must come
    // back to the caller unchanged, and the single request must match the row. The scope is
    // declared after the backend, so it is destroyed first and never outlives the backend it was
    // given.
    void eachOperationReachesItsEndpoint()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, query);
        QFETCH(QJsonValue, body);

        FakeBackend backend;
        BackendScope scope(backend);
        backend.setFallback(FakeResponse::json(js(R"({"success":true,"data":[]})")));
        const auto op = operations().find(operation);
        // Stops here on a misspelt row name, before the end iterator would be dereferenced.
        QVERIFY(op != operations().end());
        QCOMPARE(QCoro::waitFor(op->second()), js(R"({"success":true,"data":[]})"));

        // Exactly one request: this catches an extra or repeated call, and guarantees that
        // lastRequest() below has something to return.
        QCOMPARE(backend.requests().size(), 1);
        const FakeRequest r = backend.lastRequest();
        QCOMPARE(r.method, method);
        QCOMPARE(r.path, path);
        QCOMPARE(queryOf(r), query);
        // Undefined stands for "no body at all", which differs from a body holding JSON null, so
        // this case checks the raw bytes instead of parsed JSON.
        if (body.isUndefined())
            QVERIFY2(r.body.isEmpty(), r.body.constData());
        else
            QCOMPARE(r.json(), body);
    }

    // The rows list only the keys whose handling matters. Further keys in either body go unchecked
    // here; the endpoint rows above compare whole bodies.
    void driverBodiesFollowTheirNullAndEmptyRules_data()
    {
        QTest::addColumn<QJsonObject>("driver");
        QTest::addColumn<QJsonObject>("registered"); // keys the registration must carry
        QTest::addColumn<QJsonObject>("updated");    // keys the update must carry

        // The same empty string is treated in two ways: registration sends null, the update sends
        // it on as "".
        QTest::newRow("empty port pass") << obj(R"({"portPass":"","portPassNumber":""})")
                                         << obj(R"({"portPass":null,"portPassNumber":null})")
                                         << obj(R"({"portPass":"","portPassNumber":""})");
        // For absent keys registration uses null throughout, while the update uses "" except for
        // the two port pass fields and the id, which stay null.
        QTest::newRow("nothing given")
            << QJsonObject()
            << obj(R"({"phoneNumber":null,"firstName":null,"lastName":null,"companyId":null,"driverLicenseNumber":null,
                      "portPass":null,"portPassNumber":null})")
            << obj(R"({"phoneNumber":"","firstName":"","lastName":"","companyId":"","driverLicenseNumber":"",
                      "portPass":null,"portPassNumber":null,"id":null})");
        // An explicit null must have the same effect as an absent key.
        QTest::newRow("nulls given")
            << obj(R"({"driverPhoneNumber":null,"firstName":null,"transportationCompanyId":null,"portPass":null})")
            << obj(R"({"phoneNumber":null,"firstName":null,"companyId":null,"portPass":null})")
            << obj(R"({"phoneNumber":"","firstName":"","companyId":"","portPass":null})");
        // No type conversion: the company id stays the string "12" and the driver id the number 7,
        // renamed to id. The given email is replaced by one built from the pinned draw of 42.
        QTest::newRow("values copied unchanged")
            << obj(R"({"driverPhoneNumber":"604","transportationCompanyId":"12","portPass":"PP","driverId":7,"email":"x@y"})")
            << obj(R"({"phoneNumber":"604","companyId":"12","portPass":"PP","email":"000042@drivers.kiosk.invalid"})")
            << obj(R"({"phoneNumber":"604","companyId":"12","portPass":"PP","id":7})");
    }

    void driverBodiesFollowTheirNullAndEmptyRules()
    {
        QFETCH(QJsonObject, driver);
        QFETCH(QJsonObject, registered);
        QFETCH(QJsonObject, updated);
        const QJsonObject reg = ConfigApiService::registrationBody(driver);
        const QJsonObject upd = ConfigApiService::profileUpdateBody(driver);
        for (auto it = registered.begin(); it != registered.end(); ++it)
            QVERIFY2(reg.contains(it.key()) && reg.value(it.key()) == it.value(), qPrintable("register " + it.key()));
        for (auto it = updated.begin(); it != updated.end(); ++it)
            QVERIFY2(upd.contains(it.key()) && upd.value(it.key()) == it.value(), qPrintable("update " + it.key()));
    }

    // Small draws check the padding with zeros, 42 becoming "000042"; 999998 is the largest value
    // below the exclusive bound.
    void randomKeyIsSixDigitsBelowTheBound_data()
    {
        QTest::addColumn<quint32>("draw");
        QTest::addColumn<QString>("key");
        QTest::newRow("0") << 0u << "000000";
        QTest::newRow("42") << 42u << "000042";
        QTest::newRow("largest") << 999998u << "999998";
    }

    void randomKeyIsSixDigitsBelowTheBound()
    {
        QFETCH(quint32, draw);
        QFETCH(QString, key);
        quint32 bound = 0;
        // Records the bound the service asks for. The function refers to local variables, so it
        // has to be replaced before they go out of scope.
        ConfigApiService::setRandomSource([&](quint32 b) {
            bound = b;
            return draw;
        });
        QCOMPARE(ConfigApiService::randomKeyGen(), key);
        QCOMPARE(bound, 999999u); // exclusive: 999999 itself is never drawn
        // Back to the service's own draw. Its result varies, so only the length and the range can
        // be checked.
        ConfigApiService::setRandomSource({});
        const QString drawn = ConfigApiService::randomKeyGen();
        QVERIFY2(drawn.size() == 6 && drawn.toUInt() < 999999, qPrintable(drawn));
        // Restores the pinned draw; a test running later would otherwise meet a random key where
        // "000042" is expected.
        ConfigApiService::setRandomSource([](quint32) { return 42u; });
    }

    // Only when both parts are empty is the text empty. With one missing the pattern stays: no
    // name leaves "ABC ()", no code leaves a leading space before the bracket.
    void companyDisplayText_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("both") << "ABC"
                              << "Alpha Lines"
                              << "ABC (Alpha Lines)";
        QTest::newRow("no name") << "ABC"
                                 << ""
                                 << "ABC ()";
        QTest::newRow("no code") << ""
                                 << "Alpha Lines"
                                 << " (Alpha Lines)";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "";
    }

    void companyDisplayText()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QCOMPARE(ConfigApiService::convertObjectToString(code, name), text);
    }

    // The value "change_me" counts as no password. The call must then answer by itself, with
    // success false and a message to show, and the backend must see no request. The settings are
    // altered before the scope is made because the scope is what receives them.
    void registrationWithoutAConfiguredPasswordIsNotSent()
    {
        FakeBackend backend;
        InstallationSettings settings = BackendScope::testSettings(backend);
        settings.driverInitialPassword = Secret(QStringLiteral("change_me"));
        BackendScope scope(backend, settings);
        const QJsonObject answer =
            QCoro::waitFor(ConfigApiService::registerDriver(obj(R"({"firstName":"A"})"))).toObject();
        QCOMPARE(answer.value("success"), QJsonValue(false));
        QVERIFY(!answer.value("messages").toString().isEmpty());
        QVERIFY(backend.requests().isEmpty());
    }

    // One row per way a call can end: success, a refusal with a message, a success status whose
    // body isn't JSON, and silence. The check has to hold however the call ends, error handling
    // included.
    void credentialsAppearInNoLogLine_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::newRow("accepted") << FakeResponse::json(js(R"({"success":true})"));
        QTest::newRow("refused") << FakeResponse::raw(400, "application/json", R"({"messages":"Account exists"})");
        QTest::newRow("broken answer") << FakeResponse::raw(200, "application/json", "<html/>");
        QTest::newRow("no answer") << FakeResponse::neverAnswer();
    }

    // Sends the same personal data through three operations, then checks that it reached the
    // backend in full but shows up in the log only in masked form.
    void credentialsAppearInNoLogLine()
    {
        QFETCH(FakeResponse, answer);
        FakeBackend backend;
        BackendScope scope(backend);
        // Lets the row that never gets an answer end quickly, since each of the three calls has to
        // wait for this timeout.
        BackendHttp::setIdleTimeoutMs(200);
        backend.setFallback(answer);
        LogCapture log;
        // Canaries: a framed card id, its number, a licence and a phone number.
        const QJsonObject driver = obj(R"({"firstName":"Zoë","lastName":"Ng","driverId":"d-7","portPass":";45128731?",
                    "portPassNumber":"PP100234","driverLicenseNumber":"L7730412","driverPhoneNumber":"6045550142"})");
        // The calls run one after the other, which fixes the order of the requests: registration
        // at 0, update at 1, terminal access at 2. Their results are ignored because they differ
        // from row to row.
        QCoro::waitFor(ConfigApiService::registerDriver(driver));
        QCoro::waitFor(ConfigApiService::userProfileUpdate(driver));
        QCoro::waitFor(ConfigApiService::getTerminalAccess(obj(R"({"portPass":";45128731?","isInGate":true})")));
        QCOMPARE(backend.requests().size(), 3);
        // Shows that the password really was sent; without that, its absence from the log would
        // prove nothing.
        QCOMPARE(backend.requests().first().json().toObject().value("password").toString(),
                 QString::fromLatin1(BackendScope::driverPassword));
        // The update is still sent whole; its debug line shows the masked forms.
        QCOMPARE(backend.requests().at(1).json().toObject().value("driverLicenseNumber"), QJsonValue("L7730412"));
        // The opening brace picks out the line that carries the body, as opposed to other lines
        // that may mention the same path. Exactly one is expected, however the call ended.
        const QStringList update = log.lines().filter("Driver/UpdateDriver {");
        QCOMPARE(update.size(), 1);
        // The line is the path, a space, then JSON. Everything after the first space is kept,
        // spaces in the JSON included. If it doesn't parse, the object is empty and the
        // comparisons below fail.
        const QJsonObject logged =
            Json::parse(update.first().section(' ', 1).toUtf8()).value_or(QJsonValue()).toObject();
        // Masking keeps the last four characters and puts one star for each hidden one: eight
        // characters give four stars, the ten-digit phone number six. The card's framing ";" and
        // "?" stay visible, so ";45128731?" becomes ";****8731?".
        QCOMPARE(logged.value("portPass"), QJsonValue(";****8731?"));
        QCOMPARE(logged.value("portPassNumber"), QJsonValue("****0234"));
        QCOMPARE(logged.value("driverLicenseNumber"), QJsonValue("****0412"));
        QCOMPARE(logged.value("phoneNumber"), QJsonValue("******0142"));
        // Names are not masked, and the non-ASCII letter must survive logging and parsing.
        QCOMPARE(logged.value("firstName"), QJsonValue("Zoë"));
        // Searches for the unmasked values; an empty result means none was found. The card id is
        // given without its frame, so it would be noticed with or without the framing characters.
        QCOMPARE(log.leaked({BackendScope::credential, BackendScope::driverPassword, "45128731", "PP100234", "L7730412",
                             "6045550142"}),
                 QString());
    }
};

// Supplies main() with the application object whose event loop the awaited calls need. The moc
// include after it is required because a Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_MAIN(TestConfigApiService)
#include "tst_config_api_service.moc"
