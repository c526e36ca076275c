// The driver form step against the fake backend: one table of submissions with the
// requests sent, the toasts, the alert and whether the flow goes on; the blocked check's
// request; the licence rule and the inline errors; the yard move's open move; a double
// tap, Back and the step's end during a slow answer; the company field; and the form in
// the kiosk's frame with its screenshots.
#include "api_service.h"
#include "app_state.h"
#include "config_api_service.h"
#include "driver_form_screen.h"
#include "fake_backend.h"
#include "fake_idle.h"
#include "fixture.h"
#include "flow_walk.h"
#include "fonts.h"
#include "framed_step_rig.h"
#include "ingate_flow_controller.h"
#include "ingate_flow_state.h"
#include "loading_overlay.h"
#include "screenshot.h"
#include "step_kind.h"
#include "typing.h"
#include "visit_codes.h"
#include "yard_move_flow_controller.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <ctime>
#include <memory>

namespace {

using Step = DriverFormScreenState;

// These paths are compared whole with the path of a received request, and they are also the keys
// of Form::answers.
const QString kTA = QStringLiteral("Auth/TerminalAccess");
const QString kRegister = QStringLiteral("Identity/Register");
const QString kUpdate = QStringLiteral("Driver/UpdateDriver");
const QString kDispatch = QStringLiteral("Dispatch/GetDispatch");
const QString kYardMove = QStringLiteral("Equipment/FindEquipmentOnYardMove");
// The movement codes are taken from movementTypeCode() and not written out, so the tests follow
// the codes the program uses.
const QString kInGate = movementTypeCode(MovementType::inGate);
const QString kYard = movementTypeCode(MovementType::yardMove);

// A name that is not in the fixture gives an undefined value and no error, so a misspelt one shows
// up later as an odd answer.
QJsonValue fixture(const char *name)
{
    return Fixture::json("backend/driver_form.json").toObject().value(QLatin1String(name));
}

// The base is taken by value, so the shared driver constants stay as they are. A key found in both
// takes its value from the changes, and a null counts as a value: it replaces what was there.
QJsonObject merged(QJsonObject base, const QJsonObject &changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// A driver the card lookup found.
const QJsonObject kKnown{
    {"driverId", "d-1004"},
    {"portPass", "PP102233"},
    {"portPassNumber", "PP102233"},
    {"firstName", "Harjit"},
    {"lastName", "Gill"},
    {"driverLicenseNumber", "04418207"},
    {"transportationCompanyName", "Qorb Drayage"},
    {"transportationCompanyCode", "QORB"},
    {"transportationCompanyId", "301"},
    {"driverPhoneNumber", "6045550188"},
    {"email", "harjit.gill@qorb.example"},
};

// A driver nobody knows, as typed into the form.
const QJsonObject kNew{
    {"portPass", "PP777001"},
    {"portPassNumber", ""},
    {"firstName", "Nadia"},
    {"lastName", "Okafor"},
    {"driverLicenseNumber", "01234567"},
    {"transportationCompanyName", "Own Haulage"},
    {"transportationCompanyCode", "MISC"},
    {"transportationCompanyId", "99"},
    {"driverPhoneNumber", "6045550123"},
};

// The registration map the form builds from a driver map.
QJsonObject registrationMap(const QJsonObject &driver)
{
    QJsonObject out;
    // The driver id is not among these keys, so it never enters the map by this route.
    // accountUpdate() adds it where it is needed.
    for (const char *key :
         {"portPass", "portPassNumber", "firstName", "lastName", "driverLicenseNumber", "transportationCompanyName",
          "transportationCompanyCode", "transportationCompanyId", "driverPhoneNumber", "email"}) {
        // A key that is absent and one that is null both become empty text. kNew has no "email",
        // for example, so its map holds "email" as "".
        const QJsonValue v = driver.value(QLatin1String(key));
        out.insert(QLatin1String(key), v.isUndefined() || v.isNull() ? QJsonValue(QString()) : v);
    }
    return out;
}

// The registration body without the values made fresh for every request.
QJsonObject stable(QJsonObject body)
{
    // Both the expected and the received registration pass through here, otherwise two equal
    // registrations would differ in these four keys. It also means that the request lists say
    // nothing about them.
    for (const char *key : {"email", "driverCode", "dob", "password"})
        body.remove(QLatin1String(key));
    return body;
}

// The same shape that Form::sent() produces, so expected and received requests can be compared as
// whole arrays.
QJsonObject request(const QString &path, const QJsonValue &body)
{
    return QJsonObject{{"path", path}, {"body", body}};
}

// The body comes from ConfigApiService itself. A row therefore pins which driver data is sent, and
// not how the body is laid out.
QJsonObject registerRequest(const QJsonObject &driver)
{
    return request(kRegister, stable(ConfigApiService::registrationBody(registrationMap(driver))));
}

// The update of an existing account: the form's map plus the account's id and a job title. The id
// is added last, so it is the account given here that is updated, whatever the driver map holds.
QJsonObject accountUpdate(const QJsonObject &driver, const QString &accountId)
{
    QJsonObject map = registrationMap(driver);
    map.insert("driverId", accountId);
    map.insert("jobTitle", "Truck Driver");
    return request(kUpdate, ConfigApiService::profileUpdateBody(map));
}

// The time follows from Form's clock and the zone set in initTestCase(): 08:00 UTC on 1 January is
// 00:00 in Vancouver, written with milliseconds and without a zone. A test that moves the clock
// cannot use this body as it stands.
QJsonObject accessRequest(const QString &portPass, bool inGate = true)
{
    return request(kTA, QJsonObject{{"portPass", portPass},
                                    {"isInGate", inGate},
                                    {"siteLocation", "DUNMARSH"},
                                    {"dateTime", "2026-01-01T00:00:00.000"}});
}

// The load of the driver's open dispatches, which the tests expect once the driver's id is
// settled.
QJsonObject dispatchRequest(const QString &driverId)
{
    return request(kDispatch, QJsonObject{{"driverId", driverId}, {"status", "IN PROGRESS"}});
}

// The answers of a path, used in turn (the last one again when they run out); an entry
// {"status": N, "body": B} answers with that status.
FakeResponse responseOf(const QJsonValue &entry)
{
    const QJsonObject o = entry.toObject();
    // Both keys have to be present. An entry such as {"success": true} has neither and is itself
    // the body, and an array counts as a body too, because toObject() makes it an empty object.
    if (o.contains("status") && o.contains("body"))
        return FakeResponse::json(o.value("body"), o.value("status").toInt());
    return FakeResponse::json(entry);
}

// The fake backend, the visit and the step on a manual clock.
struct Form
{
    // The step works through pointers to visit, app and clock, so it is declared after them and
    // destroyed before them. In the same way the scope that refers to the backend ends before the
    // backend does.
    FakeBackend backend;
    BackendScope scope{backend};
    IngateFlowState visit;
    AppState app;
    // Time moves only when a test advances it, which makes the time in the access request exact.
    ManualClock clock{QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC)};
    // Held by pointer so that a test can delete the step in the middle of a request while backend,
    // visit and app live on.
    std::unique_ptr<Step> step;
    QHash<QString, QJsonArray> answers;
    // Counts the requests of each path, which tells the handler the answer whose turn it is.
    QHash<QString, int> used;
    QStringList toasts;

    // Prepares a visit at the point where the form opens. The optional account id stands for a
    // card that was looked up, and without it the visit holds a driver map and no card account.
    Form(const QJsonObject &driver, const QString &movement = kInGate, const QString &cardAccountId = QString())
    {
        app.updateMovementType(movement);
        app.updateTerminal("DUNMARSH");
        app.updateDrayageProviders({CrmModal{301, "Qorb Drayage", "QORB"}, CrmModal{99, "Miscellaneous", "MISC"}});
        // The two calls differ in what a refused registration may do later: the account named in
        // the refusal is updated only if it is the one recorded here.
        if (!cardAccountId.isEmpty())
            visit.updatePortPassLookupResult(driver, true, cardAccountId);
        else
            visit.updateDriverDetailsMap(driver);
        // Default answers for a visit without trouble: no dispatches, a clear access check, no
        // open move. Registration and profile update have none, so a test has to provide them, and
        // an unexpected one is answered with a 404.
        answers.insert(kDispatch, QJsonArray{QJsonObject{{"success", true}, {"data", QJsonArray()}}});
        answers.insert(kTA, QJsonArray{fixture("accessClear")});
        answers.insert(kYardMove, QJsonArray{fixture("noOpenMove")});
        // The handler and the toast connection both capture this, so a Form must stay at the
        // address where it was built.
        backend.setHandler([this](const FakeRequest &r) {
            const QJsonArray list = answers.value(r.path);
            if (list.isEmpty())
                return FakeResponse::json(QJsonObject{{"success", false}, {"messages", "unexpected"}}, 404);
            const int i = used[r.path]++;
            // The last answer repeats. With two answers, the first, second and third request get
            // positions 0, 1 and 1.
            return responseOf(list.at(qMin(i, int(list.size()) - 1)));
        });
        // The overlay outlives the Form. Naming the backend as context ends the connection with
        // it, otherwise a later toast would be appended to a list that no longer exists.
        QObject::connect(LoadingOverlay::instance(), &LoadingOverlay::toasted, &backend,
                         [this](LoadingOverlay::ToastKind, const QString &text) { toasts.append(text); });
        // Built last, because the step fills its fields from the visit's driver map when it is
        // constructed. Nothing here calls start().
        step = std::make_unique<Step>(StepContext{&visit, &app, &clock});
    }

    // Continue, then wait until the submission and every request it started ended.
    bool submit()
    {
        // Attached before the submission, since a form refused by validation can end within
        // submitForm() itself.
        QSignalSpy ended(step.get(), &Step::submissionEnded);
        step->submitForm();
        // The spy is looked at before waiting: wait() counts new signals only and would run out
        // its five seconds after an end that has already happened. The idle wait comes on top, as
        // requests may still be open when the submission ends.
        return (!ended.isEmpty() || ended.wait(5000)) && FakeIdle::wait(&backend);
    }

    // Lists the requests in the order received, with registrations cut down by stable() as the
    // expected ones are.
    QJsonArray sent() const
    {
        QJsonArray out;
        for (const FakeRequest &r : backend.requests()) {
            QJsonValue body = r.json();
            if (r.path == kRegister)
                body = stable(body.toObject());
            out.append(request(r.path, body));
        }
        return out;
    }
};

} // namespace

// Each test brings its own visit and backend, or a rig that holds the visit. Shared are the
// process-wide objects that cleanup() resets and the time zone, which is set once for the whole
// run.
class TestDriverFormScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A zone eight hours behind UTC shows that the check's time is the local one.
        qputenv("TZ", "America/Vancouver");
        // Makes the C library read TZ again, as it may already have settled on the machine's own
        // zone.
        tzset();
        Fonts::install();
        // The tests record toasts through the signal, so how long one stays visible does not
        // matter to them.
        LoadingOverlay::instance()->setToastDuration(10);
    }
    void cleanup() { ScreenRig::resetSingletons(); }

    // One row per course of a submission. The driver and the card account build the Form, the
    // changes are made after the step exists, and the answers replace the defaults path by path.
    // The request list is exact in order and number, so a row also proves what was not sent. The
    // last column is the driver id left in the visit.
    void submissions_data()
    {
        QTest::addColumn<QJsonObject>("driver");
        QTest::addColumn<QString>("cardAccountId");
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QJsonObject>("answers");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QJsonArray>("requests");
        QTest::addColumn<QStringList>("toasts");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<bool>("continues");
        QTest::addColumn<QString>("driverId");

        const QJsonObject phone{{"driverPhoneNumber", "6045550999"}};
        const QJsonObject knownPhone = merged(kKnown, phone);
        // The access check does not know the card: the common start of the new-driver rows. with()
        // adds a row's further answers to it.
        const QJsonObject unknown{{kTA, QJsonArray{fixture("accessUnknown")}}};
        auto with = [&](const QJsonObject &more) { return merged(unknown, more); };

        // The base case: the map equals the one the form opened with, so the profile is not
        // written and just the check and the dispatch load go out.
        QTest::newRow("known, unchanged: no update") << kKnown << "d-1004" << QJsonObject() << QJsonObject() << false
                                                     << QJsonArray{accessRequest("PP102233"), dispatchRequest("d-1004")}
                                                     << QStringList() << "" << true << "d-1004";
        // A single changed key is enough for an update, and the request then carries the complete
        // profile with the new number, not the difference.
        QTest::newRow("known, changed phone: one update with the whole map")
            << kKnown << "d-1004" << phone << QJsonObject{{kUpdate, QJsonArray{fixture("updated")}}} << false
            << QJsonArray{accessRequest("PP102233"), request(kUpdate, ConfigApiService::profileUpdateBody(knownPhone)),
                          dispatchRequest("d-1004")}
            << QStringList() << "" << true << "d-1004";
        // For a known driver the profile update is a side matter: its refusal is shown as a toast,
        // and the visit goes on with the id it already had.
        QTest::newRow("known, changed phone, update refused: goes on")
            << kKnown << "d-1004" << phone << QJsonObject{{kUpdate, QJsonArray{fixture("updateRefused")}}} << false
            << QJsonArray{accessRequest("PP102233"), request(kUpdate, ConfigApiService::profileUpdateBody(knownPhone)),
                          dispatchRequest("d-1004")}
            << QStringList{Step::profileUpdateFailedText} << "" << true << "d-1004";

        // The new id has to be in the visit before the dispatch load, which asks for "d-2001".
        QTest::newRow("new driver: the userId becomes driverId")
            << kNew << "" << QJsonObject() << with({{kRegister, QJsonArray{fixture("registered")}}}) << false
            << QJsonArray{accessRequest("PP777001"), registerRequest(kNew), dispatchRequest("d-2001")}
            << QStringList{Step::registeredText} << "" << true << "d-2001";
        // The backend may send the id as a number. It is kept as text, 2002 as "2002", both in the
        // visit and in the dispatch request.
        QTest::newRow("new driver, a numeric userId as text")
            << kNew << "" << QJsonObject() << with({{kRegister, QJsonArray{fixture("registeredNumber")}}}) << false
            << QJsonArray{accessRequest("PP777001"), registerRequest(kNew), dispatchRequest("2002")}
            << QStringList{Step::registeredText} << "" << true << "2002";
        // The account may exist now, but without its id there is nothing to load dispatches for,
        // so the form stays.
        QTest::newRow("new driver, success without userId stops")
            << kNew << "" << QJsonObject() << with({{kRegister, QJsonArray{fixture("registeredWithoutId")}}}) << false
            << QJsonArray{accessRequest("PP777001"), registerRequest(kNew)} << QStringList{Step::noUserIdText} << ""
            << false << "";

        // The backend's own message is shown if it sent one. The next row has none and falls back
        // to a fixed text.
        QTest::newRow("refused without data.userId: its messages")
            << kNew << "" << QJsonObject() << with({{kRegister, QJsonArray{fixture("refusedPlain")}}}) << false
            << QJsonArray{accessRequest("PP777001"), registerRequest(kNew)} << QStringList{"Invalid company."} << ""
            << false << "";
        QTest::newRow("refused without messages: the default text")
            << kNew << "" << QJsonObject()
            << with({{kRegister, QJsonArray{QJsonObject{{"status", 500}, {"body", fixture("refusedSilent")}}}}})
            << false << QJsonArray{accessRequest("PP777001"), registerRequest(kNew)}
            << QStringList{Step::registrationRefusedText} << "" << false << "";
        // The refusal names an existing account, but this visit looked up no card. Nothing proves
        // that the driver owns that account, so it must not be overwritten.
        QTest::newRow("refused with data.userId, no card of that account: nothing more sent")
            << kNew << "" << QJsonObject() << with({{kRegister, QJsonArray{fixture("refusedInUse")}}}) << false
            << QJsonArray{accessRequest("PP777001"), registerRequest(kNew)}
            << QStringList{"Driver license number is already in use."} << "" << false << "";
        // A card was looked up, but it belongs to d-1006 and not to the account named in the
        // refusal. The two ids have to be equal, a card alone is not enough.
        QTest::newRow("refused with data.userId, another account's card: nothing more sent")
            << kNew << "d-1006" << QJsonObject() << with({{kRegister, QJsonArray{fixture("refusedInUse")}}}) << false
            << QJsonArray{accessRequest("PP777001"), registerRequest(kNew)}
            << QStringList{"Driver license number is already in use."} << "" << false << "";
        // The refusal names the account of the very card used in this visit, d-1004. The form's
        // data goes to that account, and its id continues as if the driver had been registered.
        QTest::newRow("refused with data.userId, the visit's own card: that account updated")
            << kNew << "d-1004" << QJsonObject()
            << with({{kRegister, QJsonArray{fixture("refusedInUse")}}, {kUpdate, QJsonArray{fixture("updated")}}})
            << false
            << QJsonArray{accessRequest("PP777001"), registerRequest(kNew), accountUpdate(kNew, "d-1004"),
                          dispatchRequest("d-1004")}
            << QStringList{Step::updatedText} << "" << true << "d-1004";
        // Unlike the update of a known driver's profile, this one is the driver's way into the
        // visit, so its refusal stops the form and leaves the visit without a driver id.
        QTest::newRow("refused with data.userId, own card, update refused")
            << kNew << "d-1004" << QJsonObject()
            << with({{kRegister, QJsonArray{fixture("refusedInUse")}}, {kUpdate, QJsonArray{fixture("updateRefused")}}})
            << false << QJsonArray{accessRequest("PP777001"), registerRequest(kNew), accountUpdate(kNew, "d-1004")}
            << QStringList{"Driver profile is locked."} << "" << false << "";
        // A map with "id" already names its account: no registration is tried, the update goes
        // straight to d-1006, and that becomes the driver id.
        const QJsonObject withId = merged(kNew, {{"id", "d-1006"}});
        QTest::newRow("a map holding id: that account updated, its id goes on")
            << withId << "" << QJsonObject() << with({{kUpdate, QJsonArray{fixture("updated")}}}) << false
            << QJsonArray{accessRequest("PP777001"), accountUpdate(withId, "d-1006"), dispatchRequest("d-1006")}
            << QStringList{Step::updatedText} << "" << true << "d-1006";
        QTest::newRow("a map holding id, update refused without messages")
            << withId << "" << QJsonObject()
            << with({{kUpdate, QJsonArray{QJsonObject{{"status", 500}, {"body", fixture("refusedSilent")}}}}}) << false
            << QJsonArray{accessRequest("PP777001"), accountUpdate(withId, "d-1006")}
            << QStringList{Step::updateRefusedText} << "" << false << "";

        // A blocked driver gets an alert and no toast, and nothing is sent after the check. The id
        // stays in the visit, but there is no hand-over.
        QTest::newRow("blocked by port pass")
            << kKnown << "d-1004" << QJsonObject() << QJsonObject{{kTA, QJsonArray{fixture("accessBlocked")}}} << false
            << QJsonArray{accessRequest("PP102233")} << QStringList() << Step::blockedText << false << "d-1004";
        // The record found by port pass carries another licence than the form, so the check is
        // repeated with the licence in the port pass field. The two answers are used in that
        // order, and the block comes from the second.
        QTest::newRow("blocked by licence on the second check")
            << kKnown << "d-1004" << QJsonObject()
            << QJsonObject{{kTA, QJsonArray{fixture("accessOtherLicence"), fixture("accessBlocked")}}} << false
            << QJsonArray{accessRequest("PP102233"), accessRequest("04418207")} << QStringList() << Step::blockedText
            << false << "d-1004";
        // The second check does not know the licence, which counts as not blocked.
        QTest::newRow("another licence on record, not blocked by it")
            << kKnown << "d-1004" << QJsonObject()
            << QJsonObject{{kTA, QJsonArray{fixture("accessOtherLicence"), fixture("accessUnknown")}}} << false
            << QJsonArray{accessRequest("PP102233"), accessRequest("04418207"), dispatchRequest("d-1004")}
            << QStringList() << "" << true << "d-1004";
        // "success" is the text "true" and not a boolean, so the answer as a whole is not
        // understood and its block flag has no effect. The visit goes on, as it does when the
        // check fails outright.
        QTest::newRow("an unreadable check goes on")
            << kKnown << "d-1004" << QJsonObject()
            << QJsonObject{{kTA, QJsonArray{QJsonObject{{"success", "true"},
                                                        {"data", QJsonObject{{"isDriverBlocked", true}}}}}}}
            << false << QJsonArray{accessRequest("PP102233"), dispatchRequest("d-1004")} << QStringList() << "" << true
            << "d-1004";
        QTest::newRow("a failed check goes on")
            << kKnown << "d-1004" << QJsonObject()
            << QJsonObject{{kTA, QJsonArray{QJsonObject{{"status", 503}, {"body", QJsonObject{{"error", "down"}}}}}}}
            << false << QJsonArray{accessRequest("PP102233"), dispatchRequest("d-1004")} << QStringList() << "" << true
            << "d-1004";

        const QString noConnection = QString::fromLatin1(ApiTexts::noConnection);
        // No request reaches the backend, so the list is empty. The toasts are compared in order,
        // and the connection text is expected twice before the registration's own text.
        QTest::newRow("no connection: the messages list of the client")
            << kNew << "" << QJsonObject() << QJsonObject() << true << QJsonArray()
            << QStringList{noConnection, noConnection, Step::registrationErrorText} << "" << false << "";
    }

    void submissions()
    {
        QFETCH(QJsonObject, driver);
        QFETCH(QString, cardAccountId);
        QFETCH(QJsonObject, changes);
        QFETCH(QJsonObject, answers);
        QFETCH(bool, offline);
        QFETCH(QJsonArray, requests);
        QFETCH(QStringList, toasts);
        QFETCH(QString, alert);
        QFETCH(bool, continues);
        QFETCH(QString, driverId);

        Form f(driver, kInGate, cardAccountId);
        // Replaces the default answers of a path as a whole and does not add to them.
        for (auto it = answers.begin(); it != answers.end(); ++it)
            f.answers.insert(it.key(), it.value().toArray());
        if (offline)
            f.scope.connectivity().set(Connectivity::Offline);
        // Made after the step was built, which has by then kept its copy of the map. The
        // difference from that copy is what counts as a change.
        if (!changes.isEmpty())
            f.visit.updateDriverDetailsMap(changes);
        QSignalSpy continued(f.step.get(), &FlowStep::continueRequested);
        QSignalSpy holder(&f.app, &AppState::changed);

        QVERIFY(f.submit());
        // An exact compare, so one request too many fails just as a missing one does.
        QCOMPARE(f.sent(), requests);
        QCOMPARE(f.toasts, toasts);
        QCOMPARE(FramedStepRig::alertMessage(), alert);
        QCOMPARE(continued.size(), continues ? 1 : 0);
        QCOMPARE(f.visit.driverDetails().value("driverId").toString(), driverId);
        // Checked for every outcome: an overlay left busy or a step left submitting would lock the
        // form after a refusal.
        QVERIFY(!LoadingOverlay::instance()->busy());
        QVERIFY(!f.step->isSubmitting());
        if (continues) {
            // The holder: the visit's driver map, no yard-move key outside a yard move.
            QCOMPARE(f.app.driverDetails(), (QJsonObject{{"isDriverFound", f.visit.isDriverFound()},
                                                         {"driverDetails", f.visit.driverDetails()}}));
        } else {
            // Compared with a fresh AppState: a submission that does not go on must leave no part
            // of the driver behind for the flow to find.
            QCOMPARE(f.app.driverDetails(), AppState().driverDetails());
        }
    }

    // Covers the two values that vary in the check. The port pass is the card's, else the typed
    // number, else empty. The in-gate flag is true for an in-gate and for "TURN AROUND", false for
    // an out-gate and a yard move.
    void accessRequests_data()
    {
        QTest::addColumn<QJsonObject>("driver");
        QTest::addColumn<QString>("movement");
        QTest::addColumn<QString>("portPass");
        QTest::addColumn<bool>("inGate");
        QTest::newRow("the card") << kKnown << kInGate << "PP102233" << true;
        QTest::newRow("no card: the typed port pass")
            << merged(kKnown, {{"portPass", ""}, {"portPassNumber", "PP5"}}) << "TURN AROUND"
            << "PP5" << true;
        QTest::newRow("neither") << merged(kKnown,
                                           {{"portPass", QJsonValue::Null}, {"portPassNumber", QJsonValue::Null}})
                                 << movementTypeCode(MovementType::outGate) << "" << false;
        QTest::newRow("a yard move") << kKnown << kYard << "PP102233" << false;
    }
    void accessRequests()
    {
        QFETCH(QJsonObject, driver);
        QFETCH(QString, movement);
        QFETCH(QString, portPass);
        QFETCH(bool, inGate);
        Form f(driver, movement);
        // 08:00 UTC on the manual clock is midnight in the test's zone; no zone is written.
        QCOMPARE(f.step->terminalAccessRequest(), accessRequest(portPass, inGate).value("body").toObject());
        // 90 minutes and 250 milliseconds after local midnight is 01:30:00.250. The time is thus
        // read at each call, not kept from the step's start, and keeps its three decimals.
        f.clock.advance(90 * 60 * 1000 + 250);
        QCOMPARE(f.step->terminalAccessRequest().value("dateTime").toString(), QString("2026-01-01T01:30:00.250"));
    }

    // The rows fix the order of the rules: empty first, then characters other than digits, then
    // the length. "0441820A" has eight characters and is still reported for its letter.
    void licenceRule_data()
    {
        QTest::addColumn<QString>("licence");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << Step::requiredText;
        QTest::newRow("a letter") << "0441820A" << Step::onlyNumbersText;
        QTest::newRow("a blank") << "0441 207" << Step::onlyNumbersText;
        // Eight characters again, one of them a line end. A pattern that ends in $ would let it
        // pass, because $ also matches just before a final line end.
        QTest::newRow("a final line end") << "1234567\n" << Step::onlyNumbersText;
        // Eight Arabic-Indic digits. QChar::isDigit() would accept them, so the rule has to name 0
        // to 9 explicitly.
        QTest::newRow("other digits than 0-9") << QString::fromUtf8("٠١٢٣٤٥٦٧") << Step::onlyNumbersText;
        QTest::newRow("7 digits") << "4418207" << Step::eightDigitsText;
        QTest::newRow("9 digits") << "044182070" << Step::eightDigitsText;
        QTest::newRow("8 digits") << "04418207"
                                  << "";
    }
    void licenceRule()
    {
        QFETCH(QString, licence);
        QFETCH(QString, message);
        // A valid licence yields no message at all, which value_or() turns into the empty text of
        // the table.
        QCOMPARE(Step::_validateDriverLicense(licence).value_or(QString()), message);

        // Through the form: the toast, the inline error, nothing sent.
        Form f(merged(kKnown, {{"driverLicenseNumber", licence}}));
        QVERIFY(f.submit());
        if (message.isEmpty()) {
            QCOMPARE(f.toasts, QStringList());
            QVERIFY(!f.backend.requests().isEmpty());
        } else {
            QCOMPARE(f.toasts, QStringList{message});
            QVERIFY(f.step->showErrors());
            QCOMPARE(f.step->driverLicenseError(), message);
            // Validation comes before the access check, so a refused form costs no request.
            QCOMPARE(f.backend.requests().size(), 0);
        }
    }

    void requiredFields()
    {
        // A driver not found who never touched First Name: the toast, no inline error.
        Form f(QJsonObject{{"portPass", "PP9"},
                           {"lastName", ""},
                           {"driverLicenseNumber", "01234567"},
                           {"transportationCompanyName", "Own"}});
        // Null stands for a name never touched, "" for one that was emptied. Both make the form
        // incomplete and lead to the toast, but the inline error appears for the emptied one
        // alone, as the next checks show.
        f.visit.updateDriverDetailsMap(QJsonObject{{"firstName", QJsonValue::Null}});
        QVERIFY(f.submit());
        QCOMPARE(f.toasts, QStringList{Step::fillRequiredText});
        QCOMPARE(f.step->firstNameError(), QString());
        QCOMPARE(f.step->lastNameError(), Step::requiredText);
        QCOMPARE(f.step->driverLicenseError(), QString());
        QCOMPARE(f.backend.requests().size(), 0);

        // The free-text company field shows its own error; the pick list none.
        f.step->company()->toggleMode();
        // The switch to free text empties the company, which makes the field show the required
        // error. Back in pick-list mode the company is still empty, but no inline error is shown.
        QCOMPARE(f.step->company()->errorText(), Step::requiredText);
        f.step->company()->toggleMode();
        QCOMPARE(f.step->company()->errorText(), QString());

        // Typing clears an error at once; blanks pass the required check (no trimming).
        f.step->firstNameController()->setText("  ");
        f.step->lastNameController()->setText(" ");
        // The two switches above emptied the company, so one has to be picked before the form can
        // pass.
        f.step->company()->chooseCompany(0);
        QCOMPARE(f.visit.driverDetails().value("firstName"), QJsonValue("  "));
        QCOMPARE(f.step->lastNameError(), QString());
        // Runs the rules alone, without sending anything, so the request count is still zero when
        // the submission below starts.
        QVERIFY(f.step->validateForm());
        f.answers.insert(kTA, QJsonArray{fixture("accessUnknown")});
        f.answers.insert(kRegister, QJsonArray{fixture("registered")});
        QVERIFY(f.submit());
        // A submission that passes takes the error display down again.
        QVERIFY(!f.step->showErrors());
        // Position 0 is the access check and position 1 the registration. The blanks of the first
        // name arrive there unchanged.
        QCOMPARE(f.backend.requests().at(1).path, kRegister);
        QCOMPARE(f.backend.requests().at(1).json().toObject().value("firstName"), QJsonValue("  "));
    }

    void fillOnceAndEditsAsTyped()
    {
        Form f(merged(kKnown, {{"transportationCompanyName", "Qorb Drayage"}}));
        // No start() was called: construction alone filled the fields from the driver map.
        QCOMPARE(f.step->firstNameController()->text(), QString("Harjit"));
        QCOMPARE(f.step->driverLicenseNumberController()->text(), QString("04418207"));
        QCOMPARE(f.step->portPassController()->text(), QString("PP102233"));
        QCOMPARE(f.step->driverPhoneNumberController()->text(), QString("6045550188"));
        // The map holds the name only. The field shows the matching provider entry as code and
        // name, so the text in the field differs from the value in the map.
        QCOMPARE(f.step->transportationCompanyController()->text(), QString("QORB (Qorb Drayage)"));
        // The copy kept for comparison equals the map, so filling the fields did not count as an
        // edit.
        QCOMPARE(f.step->initialDriverDetails(), f.visit.driverDetails());
        QVERIFY(!f.step->hasDriverDetailsChanged());

        // Later changes of the map never overwrite the fields; edits go in as typed.
        f.visit.updateDriverDetailsMap(QJsonObject{{"firstName", "Other"}});
        QCOMPARE(f.step->firstNameController()->text(), QString("Harjit"));
        f.step->lastNameController()->setText(" Gill-Singh ");
        // The field shows the card's port pass, but typing writes the "portPassNumber" key.
        f.step->portPassController()->setText("PP1");
        QCOMPARE(f.visit.driverDetails().value("lastName"), QJsonValue(" Gill-Singh "));
        QCOMPARE(f.visit.driverDetails().value("portPassNumber"), QJsonValue("PP1"));
        QVERIFY(f.step->hasDriverDetailsChanged());

        // A name on no entry shows itself; one that the visit lacks leaves the field empty.
        Form other(merged(kKnown, {{"transportationCompanyName", "Own Haulage"}}));
        QCOMPARE(other.step->transportationCompanyController()->text(), QString("Own Haulage"));
        Form none(merged(kKnown, {{"transportationCompanyName", QJsonValue::Null}}));
        QCOMPARE(none.step->transportationCompanyController()->text(), QString());
    }

    // Which code and id go with a free-text company. A "misc" code in any case wins and keeps the
    // spelling of the list, else the first entry serves, and an empty list gives "MISC" with an
    // empty id.
    void companyKeys_data()
    {
        QTest::addColumn<QList<CrmModal>>("companies");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("id");
        QTest::newRow("a MISC entry") << QList<CrmModal>{{301, "Qorb Drayage", "QORB"}, {99, "Misc", "Misc"}} << "Misc"
                                      << "99";
        QTest::newRow("no MISC entry: the first") << QList<CrmModal>{{301, "Qorb Drayage", "QORB"}} << "QORB"
                                                  << "301";
        QTest::newRow("an empty list") << QList<CrmModal>{} << "MISC"
                                       << "";
    }
    void companyKeys()
    {
        QFETCH(QList<CrmModal>, companies);
        QFETCH(QString, code);
        QFETCH(QString, id);
        Form f(kKnown);
        // The list is replaced after the step was built, so the company field has to follow
        // AppState and not a copy from its start.
        f.app.updateDrayageProviders(companies);
        // Reads the visit anew at each call, so the compares below see the state after the action
        // just before them.
        auto keys = [&] {
            const QJsonObject m = f.visit.driverDetails();
            return QStringList{m.value("transportationCompanyName").toString(),
                               m.value("transportationCompanyCode").toString(),
                               m.value("transportationCompanyId").toString()};
        };
        // A toggle empties the three keys and the field.
        f.step->company()->toggleMode();
        QCOMPARE(keys(), (QStringList{"", "", ""}));
        QCOMPARE(f.step->transportationCompanyController()->text(), QString());
        f.step->transportationCompanyController()->setText("Own Haulage ");
        // Name, code and id change together with the typing. The trailing blank stays, as this
        // form does not trim.
        QCOMPARE(keys(), (QStringList{"Own Haulage ", code, id}));
        f.step->company()->toggleMode();
        QCOMPARE(keys(), (QStringList{"", "", ""}));
        if (!companies.isEmpty()) {
            f.step->company()->chooseCompany(0);
            // A pick stores the bare name and not the display text, and the numeric id as text:
            // 301 becomes "301".
            QCOMPARE(keys(), (QStringList{companies.first().companyName, companies.first().companyCode,
                                          QString::number(companies.first().value)}));
            f.step->company()->clearCompany();
            QCOMPARE(keys(), (QStringList{"", "", ""}));
        }
    }

    // Three outcomes: an open move is "YES", a clear no from the backend is "NO", and an answer
    // that settles nothing keeps the driver on the form. The last must not count as "NO", or an
    // open move could be overlooked.
    void yardMove_data()
    {
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<QString>("lastYardMove"); // empty: stays on the form
        QTest::newRow("no open move") << fixture("noOpenMove") << "NO";
        // Success without data is a readable answer that names no move.
        QTest::newRow("an answer without data") << QJsonValue(QJsonObject{{"success", true}}) << "NO";
        QTest::newRow("an open move") << Fixture::json("backend/driver_lookups.json").toObject().value("openYardMove")
                                      << "YES";
        // The backend saying no, also with an error status, is no open move.
        QTest::newRow("the backend's no")
            << QJsonValue(QJsonObject{{"status", 500}, {"body", QJsonObject{{"success", false}}}}) << "NO";
        // An array as body still counts as the backend's no. The empty object with status 500 in
        // the next row does not, so the status alone does not decide.
        QTest::newRow("the backend's no without a map")
            << QJsonValue(QJsonObject{{"status", 404}, {"body", QJsonArray{}}}) << "NO";
        QTest::newRow("a failed request") << QJsonValue(QJsonObject{{"status", 500}, {"body", QJsonObject{}}}) << "";
        // The data is an object without the fields of a move, so it can be read neither as a move
        // nor as none.
        QTest::newRow("an unreadable answer")
            << QJsonValue(QJsonObject{{"success", true}, {"data", QJsonObject{{"id", 1}}}}) << "";
    }
    void yardMove()
    {
        QFETCH(QJsonValue, answer);
        QFETCH(QString, lastYardMove);
        Form f(kKnown, kYard, "d-1004");
        f.answers.insert(kYardMove, QJsonArray{answer});
        // What the flow finds in AppState when the form continues.
        QJsonObject holderAtContinue;
        QStringList chassisAtContinue;
        // Copied while the signal is being sent, since the flow reads AppState at that moment. A
        // value written just afterwards would pass a check made at the end and still be missing in
        // the flow.
        QObject::connect(f.step.get(), &FlowStep::continueRequested, f.step.get(), [&] {
            holderAtContinue = f.app.driverDetails();
            chassisAtContinue = f.app.chassisNumbers();
        });
        QSignalSpy continued(f.step.get(), &FlowStep::continueRequested);
        QVERIFY(f.submit());

        // The check, then the dispatch load and the open-move request side by side; no more.
        const QJsonArray sent = f.sent();
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent.at(0).toObject(), accessRequest("PP102233", false));
        // The check comes first, but the other two run at the same time and may arrive in either
        // order, so they are looked up and not compared by position.
        const QJsonArray sideBySide{sent.at(1), sent.at(2)};
        QVERIFY(sideBySide.contains(dispatchRequest("d-1004")));
        QVERIFY(sideBySide.contains(request(kYardMove, QJsonObject{{"driverId", "d-1004"}})));
        if (lastYardMove.isEmpty()) {
            // Stays on the form with the try-again message, and sends nothing more.
            QCOMPARE(continued.size(), 0);
            QCOMPARE(f.toasts.last(), Step::openMoveCheckFailedText);
            // No hand-over may have begun while the open move is still in doubt.
            QCOMPARE(f.app.driverDetails(), AppState().driverDetails());
            return;
        }
        QCOMPARE(continued.size(), 1);
        QCOMPARE(holderAtContinue.value("isLastYardMove"), QJsonValue(lastYardMove));
        const QJsonObject driver = holderAtContinue.value("driverDetails").toObject();
        // The keys of the open move are written into the visit's own driver map before the
        // hand-over, so visit and holder agree.
        QCOMPARE(driver, f.visit.driverDetails());
        if (lastYardMove == "YES") {
            // The four keys of the open move show in the holder the review reads.
            QCOMPARE(driver.value("transportationNumberId"), QJsonValue("302"));
            QCOMPARE(driver.value("transportationNumber"), QJsonValue("TRK-5521"));
            QCOMPARE(driver.value("fromLocation"), QJsonValue("PELLORY"));
            QCOMPARE(driver.value("toLocation"), QJsonValue("DUNMARSH"));
            QCOMPARE(chassisAtContinue, (QStringList{"CHZ204417", "CHZ204418"}));
            QCOMPARE(f.app.visitEquipment().value("data").toArray().at(0).toObject().value("containerNumber"),
                     QJsonValue("HLXU8122408"));
        } else {
            // Without an open move the key must be absent, not just empty.
            QVERIFY(!driver.contains("transportationNumberId"));
        }
    }

    void doubleTapRegistersOnce()
    {
        Form f(kNew);
        f.answers.insert(kTA, QJsonArray{fixture("accessUnknown")});
        f.answers.insert(kRegister, QJsonArray{QJsonObject{{"held", true}}});
        // Replaces the handler of the Form. The registration's answer is held back, which keeps
        // the submission open for as long as the test needs.
        f.backend.setHandler([&f](const FakeRequest &r) {
            if (r.path == kRegister)
                return FakeResponse::json(fixture("registered")).heldUntilReleased();
            return responseOf(f.answers.value(r.path).first());
        });
        QSignalSpy continued(f.step.get(), &FlowStep::continueRequested);
        QSignalSpy ended(f.step.get(), &Step::submissionEnded);
        f.step->submitForm();
        // Continue and submitForm() lead to the same submission, so both are tried while it runs.
        f.step->forward();
        // From here the registration is on its way and unanswered, which is when a second tap
        // would register the driver twice.
        QVERIFY(f.backend.waitForHeld(1, 5000, kRegister));
        QVERIFY(f.step->isSubmitting());
        f.step->submitForm();
        f.step->forward();
        // The number released shows that a single registration was waiting.
        QCOMPARE(f.backend.release(kRegister), 1);
        QVERIFY(ended.wait(5000));
        QVERIFY(FakeIdle::wait(&f.backend));
        // A tap after the end must do nothing either: the form has already handed over.
        f.step->submitForm();
        QVERIFY(FakeIdle::wait(&f.backend));
        int registrations = 0;
        // The comparison adds 1 for a registration and 0 for any other request.
        for (const FakeRequest &r : f.backend.requests())
            registrations += r.path == kRegister;
        QCOMPARE(registrations, 1);
        QCOMPARE(continued.size(), 1);
        QCOMPARE(ended.size(), 1);
    }

    void backOrEndDuringASlowAnswer_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("back") << "back";
        QTest::newRow("reset") << "reset";
        QTest::newRow("the step deleted") << "delete";
    }
    // Whichever way the step is left, an answer that arrives afterwards must change neither visit
    // nor AppState, show no toast and start no further request.
    void backOrEndDuringASlowAnswer()
    {
        QFETCH(QString, how);
        Form f(kNew);
        f.backend.setHandler([](const FakeRequest &r) {
            if (r.path == kRegister)
                return FakeResponse::json(fixture("registered")).heldUntilReleased();
            return FakeResponse::json(fixture("accessUnknown"));
        });
        QSignalSpy continued(f.step.get(), &FlowStep::continueRequested);
        QSignalSpy backs(f.step.get(), &FlowStep::backRequested);
        f.step->submitForm();
        QVERIFY(f.backend.waitForHeld(1, 5000, kRegister));
        // Taken while the answer is outstanding. A late answer that still took effect would add
        // the new driver id to this map.
        const QJsonObject driverBefore = f.visit.driverDetails();
        if (how == "back")
            f.step->back();
        else if (how == "reset")
            f.app.resetState();
        else
            f.step.reset();
        // Released only after the step was left, so the answer, if delivered at all, comes too
        // late by design.
        f.backend.release(kRegister);
        QVERIFY(FakeIdle::wait(&f.backend));
        // The access check and the registration. A third request would be the dispatch load of a
        // submission that went on.
        QCOMPARE(f.backend.requests().size(), 2);
        QCOMPARE(f.visit.driverDetails(), driverBefore);
        // The hand-over writes this key, so its absence shows that none took place.
        QVERIFY(!f.app.driverDetails().contains("isDriverFound"));
        QVERIFY(!f.toasts.contains(Step::registeredText));
        // The overlay is not owned by the step, so it has to be freed even when the step is
        // deleted in the middle of a request.
        QVERIFY(!LoadingOverlay::instance()->busy());
        // After the deletion there is no step left to ask.
        if (f.step) {
            QCOMPARE(continued.size(), 0);
            QVERIFY(!f.step->isSubmitting());
        }
        // The spy is an object of its own and can still be read after its sender is gone.
        QCOMPARE(backs.size(), how == "back" ? 1 : 0);
    }

    // Inside the flows: the in-gate goes on to the truck number; a yard move with an open
    // move goes straight to review, and the holder the review reads shows the open move.
    void insideTheFlows()
    {
        FakeBackend backend;
        BackendScope scope{backend};
        // This backend has fixed answers per path and serves both flows. Each flow sits in a block
        // of its own, so the first controller is gone before the second begins.
        backend.on(kTA, FakeResponse::json(fixture("accessUnknown")));
        backend.on(kDispatch, FakeResponse::json(QJsonObject{{"success", true}, {"data", QJsonArray()}}));
        backend.on(kYardMove,
                   FakeResponse::json(Fixture::json("backend/driver_lookups.json").toObject().value("openYardMove")));
        {
            FlowRig<IngateFlowControllerState> rig(false, placeholdersBut({StepKind::DriverForm}));
            rig.app.updateTerminal("Dunmarsh");
            QCOMPARE(rig.walk.walk({"semiTruck", "found"}).size(), 2);
            QCOMPARE(rig.walk.stepName(), QString("DriverFormScreen"));
            auto *form = qobject_cast<Step *>(rig.walk.shown());
            QVERIFY(form);
            // The flow owns the step and may drop it when it moves on, so the pointer is not used
            // after the submission.
            QSignalSpy ended(form, &Step::submissionEnded);
            form->submitForm();
            QVERIFY(ended.wait(5000));
            // The end of the submission and the change of step need not fall together, so the new
            // step is polled for.
            QTRY_COMPARE(rig.walk.stepName(), QString("TruckNumberScreen"));
            QVERIFY(FakeIdle::wait(&backend));
        }
        {
            FlowRig<YardMoveFlowControllerState> rig(false, placeholdersBut({StepKind::DriverForm}));
            rig.app.updateTerminal("Dunmarsh");
            // A yard move does not ask for a vehicle, so one choice leads to the form where the
            // in-gate needs two.
            QCOMPARE(rig.walk.walk({"found"}).size(), 1);
            auto *form = qobject_cast<Step *>(rig.walk.shown());
            QVERIFY(form);
            QSignalSpy ended(form, &Step::submissionEnded);
            form->submitForm();
            QVERIFY(ended.wait(5000));
            QTRY_VERIFY(rig.walk.completed());
            const QJsonObject holder = rig.app.driverDetails();
            QCOMPARE(holder.value("isLastYardMove"), QJsonValue("YES"));
            const QJsonObject driver = holder.value("driverDetails").toObject();
            QCOMPARE(driver.value("transportationNumberId"), QJsonValue("302"));
            QCOMPARE(driver.value("transportationNumber"), QJsonValue("TRK-5521"));
            QCOMPARE(driver.value("fromLocation"), QJsonValue("PELLORY"));
            // The destination is the visit's terminal in its own spelling: "Dunmarsh" here,
            // "DUNMARSH" in yardMove(), although both use the same answer of the backend.
            QCOMPARE(driver.value("toLocation"), QJsonValue("Dunmarsh"));
            QCOMPARE(rig.app.chassisNumbers(), (QStringList{"CHZ204417", "CHZ204418"}));
            QVERIFY(FakeIdle::wait(&backend));
        }
    }

    void inTheFrame()
    {
        FakeBackend backend;
        // No answers are set, because the form is never valid when Continue is tapped. The backend
        // is there to count requests, and the count must stay at zero.
        BackendScope scope{backend};
        FramedStepRig rig;
        rig.app.updateMovementType(kInGate);
        // Set before the step is shown, since the form fills its fields once and needs the list to
        // show the company as "QORB (Qorb Drayage)".
        rig.app.updateDrayageProviders({CrmModal{301, "Qorb Drayage", "QORB"}, CrmModal{99, "Miscellaneous", "MISC"}});
        rig.visit.updateVehicleType(VehicleType::semiTruck);
        rig.visit.updateDriverDetailsMap(kKnown);
        QVERIFY2(rig.load({1280, 720}, 2), qPrintable(rig.h.errors()));
        auto *step = qobject_cast<Step *>(rig.show(StepKind::DriverForm));
        QVERIFY(step);
        QVERIFY(rig.shows("driverFormScreen"));
        QVERIFY(rig.showsText("Driver Details"));
        QCOMPARE(ScreenRig::below(rig.find("firstNameField"), "kioskTextInput")->property("text").toString(),
                 QString("Harjit"));
        QCOMPARE(ScreenRig::below(rig.find("companyDropdown"), "kioskTextInput")->property("text").toString(),
                 QString("QORB (Qorb Drayage)"));
        // Finger-sized fields.
        for (const char *name : {"firstNameField", "driverLicenseField", "companyDropdown", "portPassField"}) {
            QQuickItem *item = ScreenRig::below(rig.find(name), "kioskTextInput");
            // The item's own box: a text input's bounding rectangle is that of its text.
            QVERIFY2(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).height() >= 44, name);
        }
        rig.screenshot("driver_form_1280x720_filled");

        // The licence field takes digits only, at most 8.
        QQuickItem *licence = ScreenRig::below(rig.find("driverLicenseField"), "kioskTextInput");
        licence->setProperty("text", QString());
        QVERIFY(rig.tap(licence));
        // The letter is refused and the digits stop at eight: "12a34567890" leaves "12345678".
        Typing::type(rig.window(), "12a34567890");
        QTRY_COMPARE(step->driverLicenseNumberController()->text(), QString("12345678"));
        // A short licence and an emptied name; then the keyboard is put away.
        step->driverLicenseNumberController()->setText("1234");
        // Setting the controller's text bypasses what the input would refuse, which is how a value
        // too short or empty gets in without typing.
        step->lastNameController()->setText(QString());
        // The on-screen keyboard would otherwise still be up when Continue is tapped. It is
        // reached through a property of its host, hence the call by method name.
        QMetaObject::invokeMethod(rig.find("rigKeyboardHost")->property("control").value<QObject *>(), "hide");
        QTRY_VERIFY(!rig.keyboardShown());
        QVERIFY(rig.tap("flowForward"));
        QTRY_VERIFY(step->showErrors());
        // One Continue marks every faulty field together: the short licence and the emptied name
        // are both reported.
        QVERIFY(rig.showsText(Step::eightDigitsText));
        QVERIFY(rig.showsText(Step::requiredText));
        QCOMPARE(backend.requests().size(), 0);
        rig.screenshot("driver_form_1280x720_errors");

        // The mode icon swaps to free text and empties the company.
        QVERIFY(rig.tap("companyModeToggle"));
        QVERIFY(rig.shows("companyFreeText"));
        // Switching the mode changes the visit at once, without a Continue.
        QCOMPARE(rig.visit.driverDetails().value("transportationCompanyName"), QJsonValue(""));
        QVERIFY(rig.showsText(step->company()->tipText()));
        QVERIFY(step->company()->tipText().contains("select from dropdown"));
        rig.screenshot("driver_form_1280x720_free_text");
    }

    void largeScreen()
    {
        FramedStepRig rig;
        rig.app.updateMovementType(kInGate);
        rig.app.updateDrayageProviders({CrmModal{301, "Qorb Drayage", "QORB"}});
        // A licence from the lookup may hold a letter the field itself would not take.
        rig.visit.updateDriverDetailsMap(merged(kKnown, {{"driverLicenseNumber", "0441820A"}}));
        QVERIFY2(rig.load({1920, 1080}, 2), qPrintable(rig.h.errors()));
        auto *step = qobject_cast<Step *>(rig.show(StepKind::DriverForm));
        QVERIFY(step);
        QVERIFY(rig.shows("driverFormScreen"));
        rig.screenshot("driver_form_1920x1080_filled");
        // With the letter in the licence this gives two errors in one picture. The submission ends
        // at validation, so this test needs no backend.
        step->firstNameController()->setText(QString());
        step->submitForm();
        QTRY_VERIFY(step->showErrors());
        // The value from the lookup was shown as it came, so the rule has to catch the letter at
        // submission even though the field would not accept it when typed.
        QVERIFY(rig.showsText(Step::onlyNumbersText));
        rig.screenshot("driver_form_1920x1080_errors");
    }
};

QTEST_MAIN(TestDriverFormScreen)
#include "tst_driver_form_screen.moc"
