// The backend entry point against a real HTTP(S) server on 127.0.0.1.
#include "api_service.h"
#include "backend_http.h"
#include "fake_backend.h"
#include "fake_idle.h"
#include "json_util.h"
#include "loading_overlay.h"
#include "log_capture.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTcpSocket>
#include <QTest>

// Drives api() and BackendHttp::send() through real sockets against fake servers on the loopback
// address, checking what callers get back, what goes over the wire, what the loading overlay does
// and what is logged. A test builds a FakeBackend and a BackendScope on it, registers the answers,
// changes connectivity, time-outs or address where the case needs it, and only then makes the
// call. OverlayEvents goes in just ahead of the call, so that it records that call alone. Expected
// failures are written with marked(), since the mark is what tells a failed call from a backend
// that answered "no".
Q_DECLARE_METATYPE(Connectivity)

namespace {
// Turns a JSON literal into the value to compare with. Text that does not parse becomes Undefined
// instead of stopping the test, so a typing error in a literal shows up as a failed comparison, or
// as an empty map where toObject() follows.
QJsonValue js(const char *text)
{
    return Json::parse(QByteArray(text)).value_or(QJsonValue(QJsonValue::Undefined));
}

// What the overlay did during a call, in order: "shown", "dismissed", "toast:<text>".
class OverlayEvents
{
public:
    // The overlay is one shared instance that outlives this object, and the lambdas hold a bare
    // this with no context object that would end the connections. The handles are therefore kept,
    // and the destructor must cut them, or the next test's signals would write into a destroyed
    // list.
    OverlayEvents()
    {
        LoadingOverlay *o = LoadingOverlay::instance();
        _c << QObject::connect(o, &LoadingOverlay::shown, [this](const QString &) { events << "shown"; });
        _c << QObject::connect(o, &LoadingOverlay::dismissed, [this] { events << "dismissed"; });
        _c << QObject::connect(o, &LoadingOverlay::toasted,
                               [this](LoadingOverlay::ToastKind, const QString &t) { events << "toast:" + t; });
    }
    ~OverlayEvents()
    {
        for (const auto &c : _c)
            QObject::disconnect(c);
    }
    QStringList events;

private:
    QList<QMetaObject::Connection> _c;
};

// A map api made itself for a failed call: the case's keys and the mark of its failure.
QJsonValue marked(const char *text, ApiFailure failure)
{
    QJsonObject o = js(text).toObject();
    o.insert(QLatin1String(ApiFailureMark::key), QLatin1String(apiFailureName(failure)));
    return o;
}

// The events of a call that went to the backend and left the user without a message. Comparing the
// whole list also proves that no toast came, and that the overlay was shown and dismissed once.
const QStringList quiet{"shown", "dismissed"};
// The toast is expected after "dismissed", so a message raised while the loading overlay is still
// up fails the comparison.
QStringList withToast(const char *text)
{
    return {"shown", "dismissed", QStringLiteral("toast:") + text};
}
} // namespace

// Qt Test runs initTestCase once, then each private slot, and a slot with a _data partner once per
// row. A failing QCOMPARE or QVERIFY returns from the slot, so clean-up has to sit in destructors,
// as it does in OverlayEvents. The overlay and the BackendHttp settings are reached through static
// functions, so a test sets the time-out it depends on itself.
class TestApiService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Debug output of the kiosk categories is turned on for the whole run, so the search for
        // the credential has the most talkative log to go through.
        QLoggingCategory::setFilterRules(QStringLiteral("kiosk.*.debug=true"));
        // Keeps toasts brief, as many rows raise one and the overlay is shared between them.
        LoadingOverlay::instance()->setToastDuration(10);
    }

    // Each row gives a status and raw body bytes, then the value api() must return and the exact
    // overlay events. Bodies are bytes rather than JSON values because several rows are not valid
    // JSON or not valid UTF-8.
    void statusAndBodyGiveTheResult_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QJsonValue>("expected");
        QTest::addColumn<QStringList>("events");

        // Two toasts tell unreadable answers apart. This one is for a body that is valid JSON of a
        // kind callers cannot use (null, a number, a truth value); the "Invalid response format"
        // text is for bytes that do not parse at all. Both carry the same mark,
        // ApiFailure::unreadable.
        const char *wrong = "Something went wrong.";
        const QJsonValue failed = marked(R"({"success":false})", ApiFailure::unreadable);
        // Has the same keys and text as statusFailure but no mark. The mark is the whole
        // difference between a backend that refused and a call that failed, so mixing up the two
        // fails the exact comparison.
        const QJsonValue refusal = js(R"({"success":false,"errors":["Something went wrong"]})");
        const QJsonValue statusFailure =
            marked(R"({"success":false,"errors":["Something went wrong"]})", ApiFailure::status);
        QTest::newRow("200 object") << 200 << QByteArray(R"({"success":true,"data":{"id":7}})")
                                    << js(R"({"success":true,"data":{"id":7}})") << quiet;
        QTest::newRow("200 list") << 200 << QByteArray(R"([{"id":"20GP"},2])") << js(R"([{"id":"20GP"},2])") << quiet;
        QTest::newRow("200 text") << 200 << QByteArray(R"("Saved")") << QJsonValue("Saved") << quiet;
        // The body is the two quote characters, a JSON string of length zero, and counts as an
        // answer. A body of zero bytes is a different case, "200 empty body" below, and fails.
        QTest::newRow("200 empty text") << 200 << QByteArray(R"("")") << QJsonValue("") << quiet;
        QTest::newRow("200 empty list") << 200 << QByteArray("[]") << QJsonValue(QJsonArray()) << quiet;
        // An empty map comes back as an empty list, so callers cannot tell {} from [] in a
        // successful answer.
        QTest::newRow("200 empty object") << 200 << QByteArray("{}") << QJsonValue(QJsonArray()) << quiet;
        QTest::newRow("200 null") << 200 << QByteArray("null") << failed << withToast(wrong);
        QTest::newRow("200 number") << 200 << QByteArray("42") << failed << withToast(wrong);
        QTest::newRow("200 truth value") << 200 << QByteArray("true") << failed << withToast(wrong);
        QTest::newRow("200 not JSON") << 200 << QByteArray("<html>oops</html>") << failed
                                      << withToast("Invalid response format. Please try again");
        QTest::newRow("200 empty body") << 200 << QByteArray() << failed
                                        << withToast("Invalid response format. Please try again");
        QTest::newRow("200 bytes that are not UTF-8")
            << 200 << QByteArray("\"caf\xe9\"") << failed << withToast("Invalid response format. Please try again");
        // A character cut off at the end is bytes that do not fit, not something to drop.
        QTest::newRow("200 ending in half a character")
            << 200 << QByteArray("{\"a\":1}\xc5") << failed << withToast("Invalid response format. Please try again");
        // No content is a success here and the result is made up as {"success":true}, while the
        // same empty body under status 200 is unreadable.
        QTest::newRow("204") << 204 << QByteArray() << js(R"({"success":true})") << quiet;
        QTest::newRow("201 object keeps its success")
            << 201 << QByteArray(R"({"success":true,"id":5})") << js(R"({"success":true,"id":5})") << quiet;
        // The backend's map is passed on with its own keys, the null one included, and
        // "success":false is added because of the status. No toast is raised: the texts are left
        // to the caller.
        QTest::newRow("400 object") << 400 << QByteArray(R"({"messages":"Truck not allowed","data":null})")
                                    << js(R"({"success":false,"messages":"Truck not allowed","data":null})") << quiet;
        // The status outranks the body: a "success":true sent with 401 is overwritten with false
        // and the other keys stay.
        QTest::newRow("401 object saying success") << 401 << QByteArray(R"({"success":true,"messages":"ok"})")
                                                   << js(R"({"success":false,"messages":"ok"})") << quiet;
        // Anything outside the 2xx range counts as refused, so a 300 that reaches api() as a final
        // answer is turned into "success":false too.
        QTest::newRow("300 object saying success")
            << 300 << QByteArray(R"({"success":true})") << js(R"({"success":false})") << quiet;
        // Below 500 the backend refused, whatever the body; from 500 on only a map with an
        // entry is the backend speaking, anything else is the call failing.
        QTest::newRow("404 empty object") << 404 << QByteArray("{}") << refusal << quiet;
        QTest::newRow("422 list") << 422 << QByteArray(R"(["bad"])") << refusal << quiet;
        QTest::newRow("404 HTML") << 404 << QByteArray("<html>Not here</html>") << refusal << quiet;
        QTest::newRow("500 HTML") << 500 << QByteArray("<html><body>Server Error</body></html>") << statusFailure
                                  << quiet;
        QTest::newRow("503 empty object") << 503 << QByteArray("{}") << statusFailure << quiet;
        QTest::newRow("502 empty body") << 502 << QByteArray() << statusFailure << quiet;
        QTest::newRow("500 object is the backend's")
            << 500 << QByteArray(R"({"errors":["Yard system down"]})")
            << js(R"({"success":false,"errors":["Yard system down"]})") << quiet;
        // No backend answer carries the mark: the key is dropped from what the backend sends.
        QTest::newRow("200 object with the mark key")
            << 200 << QByteArray(R"({"success":false,"kioskCallFailure":"transport"})") << js(R"({"success":false})")
            << quiet;
        // Dropping the mark key leaves an empty map, which then follows the rule of "200 empty
        // object" and becomes an empty list. The key therefore has to go before the map is tested
        // for being empty.
        QTest::newRow("200 object of the mark key only")
            << 200 << QByteArray(R"({"kioskCallFailure":"status"})") << QJsonValue(QJsonArray()) << quiet;
        QTest::newRow("500 object with the mark key")
            << 500 << QByteArray(R"({"kioskCallFailure":"status","messages":"busy"})")
            << js(R"({"success":false,"messages":"busy"})") << quiet;
        // Same order as in the 200 case: without the mark key the map has no entry left, so it
        // does not count as the backend speaking and the result is statusFailure, with a mark that
        // api() set itself.
        QTest::newRow("500 object of the mark key only")
            << 500 << QByteArray(R"({"kioskCallFailure":"status"})") << statusFailure << quiet;
    }

    void statusAndBodyGiveTheResult()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QJsonValue, expected);
        QFETCH(QStringList, events);

        FakeBackend backend;
        BackendScope scope(backend);
        backend.on("Equipment/Lookup", FakeResponse::raw(status, "application/json; charset=utf-8", body));
        OverlayEvents overlay;
        // waitFor runs an event loop until the coroutine has finished. The events are compared
        // right after it, so api() must have dismissed the overlay and raised any toast by the
        // time it returns.
        const QJsonValue result = QCoro::waitFor(api("Equipment/Lookup", "GET"));
        QCOMPARE(result, expected);
        QCOMPARE(overlay.events, events);
        // A call that forgets to end its loading state would leave the shared overlay busy for
        // later calls, whatever the events say.
        QCOMPARE(LoadingOverlay::instance()->busy(), false);
    }

    // One test tells every caller whether the call failed or the backend answered; it
    // reads the mark only, never the keys a backend answer could carry too.
    void failuresAreToldFromAnswers_data()
    {
        // The rows cover both sides of the line: five ways for the call to fail, by connection,
        // time or content, and four refusals that must not be taken for failures. mayHaveArrived
        // says whether the request could have reached the backend, which matters before a POST is
        // sent again.
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QString>("how"); // "", "offline", "refused", "timeout"
        QTest::addColumn<int>("failure"); // -1: the backend's own answer
        QTest::addColumn<bool>("mayHaveArrived");
        // The failure is held as an int so that -1 can stand for "no failure"; the test relies on
        // the enumerators being zero or more when it checks failure >= 0.
        const auto kind = [](ApiFailure f) { return int(f); };
        const FakeResponse ok = FakeResponse::json(js(R"({"success":true})"));
        QTest::newRow("offline") << ok << "offline" << kind(ApiFailure::connectivity) << false;
        // Nothing arrives in this row, yet mayHaveArrived is true: a refused connection and an
        // answer cut mid-body both end as transport, and that kind alone cannot rule out that the
        // backend acted on the request. Only the offline check, made before sending, gives a
        // certain no.
        QTest::newRow("refused connection") << ok << "refused" << kind(ApiFailure::transport) << true;
        QTest::newRow("time-out") << FakeResponse::neverAnswer() << "timeout" << kind(ApiFailure::transport) << true;
        QTest::newRow("cut mid-body") << FakeResponse::closeMidBody(R"({"success":true,"data":[1,2,3]})") << ""
                                      << kind(ApiFailure::transport) << true;
        QTest::newRow("non-JSON") << FakeResponse::raw(200, "application/json", "<html/>") << ""
                                  << kind(ApiFailure::unreadable) << true;
        QTest::newRow("500 HTML") << FakeResponse::raw(500, "text/html", "<h1>down</h1>") << ""
                                  << kind(ApiFailure::status) << true;
        QTest::newRow("backend says no") << FakeResponse::json(js(R"({"success":false})")) << "" << -1 << false;
        // The text equals the one api() uses for a lost connection. Without the mark it is still
        // an answer, so code that compared the error text would fail here.
        QTest::newRow("backend says no with the client's texts")
            << FakeResponse::json(js(R"({"success":false,"errors":["Connectivity Failure"]})")) << "" << -1 << false;
        QTest::newRow("500 with a map") << FakeResponse::json(js(R"({"success":false,"messages":"x"})"), 500) << ""
                                        << -1 << false;
        QTest::newRow("404 HTML") << FakeResponse::raw(404, "text/html", "<h1>no</h1>") << "" << -1 << false;
    }
    void failuresAreToldFromAnswers()
    {
        QFETCH(FakeResponse, response);
        QFETCH(QString, how);
        QFETCH(int, failure);
        QFETCH(bool, mayHaveArrived);
        FakeBackend backend;
        BackendScope scope(backend);
        backend.on("Equipment/FindEquipmentOnYardMove", response);
        // These changes come after the scope and the registered answer but before the call. Rows
        // with an empty "how" change nothing and rely on the response alone.
        if (how == "offline")
            scope.connectivity().set(Connectivity::Offline);
        if (how == "refused")
            backend.refuseConnections();
        if (how == "timeout")
            BackendHttp::setIdleTimeoutMs(200);
        const QJsonValue answer = QCoro::waitFor(api("Equipment/FindEquipmentOnYardMove", "POST", js("{}")));
        QCOMPARE(answer.toObject().value("success"), QJsonValue(false));
        QCOMPARE(isApiFailure(answer), failure >= 0);
        const std::optional<ApiFailure> told = apiFailure(answer);
        // An answer without a mark gives an empty optional, mapped to -1 to match the column.
        QCOMPARE(told ? int(*told) : -1, failure);
        // The :: is needed because QFETCH declared a local bool with the function's name. For a
        // backend answer told is empty, so the left side is false and the function is not called.
        QCOMPARE(told && ::mayHaveArrived(*told), mayHaveArrived);
        // Offline and refused calls must leave no request behind. The others are counted exactly
        // once, which also shows that a timed-out or cut POST is not silently sent again.
        QCOMPARE(backend.requests().size(), how.isEmpty() || how == "timeout" ? 1 : 0);
    }

    // Method names are given in mixed case, while wireMethod is the upper-case form the server
    // must see. Data passed with GET or DELETE must be dropped.
    void methodsHeadersAndBodies_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<QByteArray>("wireMethod");
        QTest::addColumn<QJsonValue>("body"); // undefined: no body
        QTest::addColumn<QByteArray>("contentType");

        // Undefined means "no data" both as the argument and as the expected body. JSON null would
        // not do, since it is a value that could be sent.
        const QJsonValue none(QJsonValue::Undefined);
        const QByteArray plain = "application/json";
        // A body names its character set; without one the type stays plain.
        const QByteArray utf8 = "application/json; charset=utf-8";
        QTest::newRow("get") << "get" << none << QByteArray("GET") << none << plain;
        QTest::newRow("GET ignores data") << "GET" << js(R"({"a":1})") << QByteArray("GET") << none << plain;
        QTest::newRow("post with a map") << "post" << js(R"({"name":"Zoë","n":[1,null]})") << QByteArray("POST")
                                         << js(R"({"name":"Zoë","n":[1,null]})") << utf8;
        QTest::newRow("POST without data") << "POST" << none << QByteArray("POST") << none << plain;
        QTest::newRow("Put with a list") << "Put" << js(R"(["A","B"])") << QByteArray("PUT") << js(R"(["A","B"])")
                                         << utf8;
        QTest::newRow("delete ignores data") << "delete" << js(R"({"a":1})") << QByteArray("DELETE") << none << plain;
    }

    void methodsHeadersAndBodies()
    {
        QFETCH(QString, method);
        QFETCH(QJsonValue, data);
        QFETCH(QByteArray, wireMethod);
        QFETCH(QJsonValue, body);
        QFETCH(QByteArray, contentType);

        FakeBackend backend;
        BackendScope scope(backend);
        backend.on("Driver/Item", FakeResponse::json(js(R"({"success":true})")));
        QCOMPARE(QCoro::waitFor(api("Driver/Item", method, data)), js(R"({"success":true})"));

        QCOMPARE(backend.requests().size(), 1);
        const FakeRequest r = backend.lastRequest();
        QCOMPARE(r.method, wireMethod);
        // The path is passed without a leading slash and resolved against the base URL, so
        // "Driver/Item" must arrive as "/Driver/Item".
        QCOMPARE(r.rawTarget, QByteArray("/Driver/Item"));
        QCOMPARE(r.header("Content-Type"), contentType);
        QCOMPARE(r.header("Accept"), QByteArray("application/json"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer ") + BackendScope::credential);
        // The bodiless case looks at the raw bytes, so that even a stray "{}" or "null" sent with
        // GET, DELETE or an empty POST is noticed; parsing is left to requests that have a body.
        if (body.isUndefined())
            QVERIFY2(r.body.isEmpty(), r.body.constData());
        else
            QCOMPARE(r.json(), body);
    }

    // The method is checked only once the overlay is up, hence the shown and dismissed events
    // although no request leaves. The log keeps the name as the caller wrote it, in lower case.
    void unsupportedMethodFailsAfterTheOverlay()
    {
        FakeBackend backend;
        BackendScope scope(backend);
        LogCapture log;
        OverlayEvents overlay;
        QCOMPARE(QCoro::waitFor(api("Driver/Item", "patch", js("{}"))),
                 marked(R"({"success":false})", ApiFailure::request));
        QCOMPARE(overlay.events, withToast("Something went wrong."));
        QVERIFY(log.contains("Unsupported HTTP method: patch"));
        QVERIFY(backend.requests().isEmpty());
    }

    // Connectivity can be a column type because it is declared as a metatype at the top. The two
    // states differ in the toast only; the returned map is the same for both.
    void noConnectionSendsNothing_data()
    {
        QTest::addColumn<Connectivity>("state");
        QTest::addColumn<QString>("toast");
        QTest::newRow("offline") << Connectivity::Offline << "No internet connection!";
        QTest::newRow("check failed") << Connectivity::CheckFailed << "Error checking internet connection!";
    }

    void noConnectionSendsNothing()
    {
        QFETCH(Connectivity, state);
        QFETCH(QString, toast);
        FakeBackend backend;
        BackendScope scope(backend);
        scope.connectivity().set(state);
        backend.on("Driver/Item", FakeResponse::json(js(R"({"success":true})")));
        OverlayEvents overlay;
        QCOMPARE(QCoro::waitFor(api("Driver/Item", "POST", js("{}"))),
                 marked(R"({"success":false,"messages":["Connectivity Failure"],"errors":["Connectivity Failure"]})",
                        ApiFailure::connectivity));
        // The toast is the single event: the connection is checked before the overlay is shown, so
        // there is no "shown" or "dismissed".
        QCOMPARE(overlay.events, QStringList{"toast:" + toast});
        // Waits for the fake to be idle before counting, so that a request still on its way would
        // be seen rather than missed.
        QVERIFY(FakeIdle::wait(&backend));
        QVERIFY(backend.requests().isEmpty());
    }

    // UTF-8 is the fallback for a missing or unknown character set and for a missing header. The
    // last row has the set's name in quotes, in capitals and with no space after the semicolon,
    // all of which the header parser must accept.
    void bodyIsDecodedInItsCharacterSet_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        const QByteArray utf8 = QStringLiteral(R"({"firstName":"Zoë","lastName":"Ñúñez-Łukasz"})").toUtf8();
        QTest::newRow("no charset is UTF-8") << QByteArray("application/json") << utf8;
        QTest::newRow("charset utf-8") << QByteArray("application/json; charset=UTF-8") << utf8;
        QTest::newRow("unknown charset is UTF-8") << QByteArray("application/json; charset=x-unheard-of") << utf8;
        QTest::newRow("no content type") << QByteArray() << utf8;
        // The bytes are Latin-1: 0xeb is ë, and 0xd1 0xfa 0xf1 spell Ñúñ. The literal is split
        // before "ez" because a hex escape takes every hex digit that follows, so \xf1e would be
        // read as one number. The name stops at the hyphen since Ł does not exist in Latin-1.
        QTest::newRow("charset iso-8859-1") << QByteArray("application/json;charset=\"ISO-8859-1\"")
                                            << QByteArray("{\"firstName\":\"Zo\xeb\",\"lastName\":\"\xd1\xfa\xf1"
                                                          "ez-\"}");
    }

    void bodyIsDecodedInItsCharacterSet()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        FakeBackend backend;
        BackendScope scope(backend);
        backend.on("Auth/TerminalAccess", FakeResponse::raw(200, contentType, body));
        const QJsonObject driver = QCoro::waitFor(api("Auth/TerminalAccess", "POST")).toObject();
        QCOMPARE(driver.value("firstName").toString(), QStringLiteral("Zoë"));
        // Compares the start only, as the Latin-1 row has nothing after the hyphen.
        QVERIFY(driver.value("lastName").toString().startsWith(QStringLiteral("Ñúñez-")));
    }

    void redirectsStayOnTheBackendsOrigin_data()
    {
        QTest::addColumn<QString>("to"); // "same", "other" or "loop"
        QTest::newRow("same origin is followed") << "same";
        QTest::newRow("other origin is refused") << "other";
        QTest::newRow("endless redirects give up") << "loop";
    }

    void redirectsStayOnTheBackendsOrigin()
    {
        QFETCH(QString, to);
        FakeBackend backend;
        FakeBackend other;
        BackendScope scope(backend);
        // The second fake listens on its own port, which makes it another origin although the host
        // is the same. For "loop" the target is Dispatch/Old itself, so each redirect leads back
        // to where it came from.
        const QUrl origin = to == "other" ? other.baseUrl() : backend.baseUrl();
        const QUrl target = origin.resolved(QUrl(to == "loop" ? "Dispatch/Old" : "Dispatch/New"));
        // Status 307 obliges the client to repeat the method and body, which is why the followed
        // request is checked for POST and its JSON below.
        backend.on("Dispatch/Old", FakeResponse::redirect(target, 307));
        backend.on("Dispatch/New", FakeResponse::json(js(R"({"success":true})")));
        // The other server would answer with success, so a client that followed the redirect there
        // would be caught by the result as well as by the request count.
        other.on("Dispatch/New", FakeResponse::json(js(R"({"success":true})")));
        OverlayEvents overlay;
        const QJsonValue result = QCoro::waitFor(api("Dispatch/Old", "POST", js(R"({"driverId":1})")));
        QVERIFY(FakeIdle::wait(&other));
        // Holds in all three cases: no request, and so no bearer credential, may reach another
        // origin.
        QVERIFY(other.requests().isEmpty());
        if (to == "same") {
            QCOMPARE(result, js(R"({"success":true})"));
            QCOMPARE(backend.requests().size(), 2);
            const FakeRequest followed = backend.lastRequest();
            QCOMPARE(followed.path, QStringLiteral("Dispatch/New"));
            QCOMPARE(followed.method, QByteArray("POST"));
            QCOMPARE(followed.json(), js(R"({"driverId":1})"));
            QCOMPARE(followed.header("Authorization"), QByteArray("Bearer ") + BackendScope::credential);
        } else {
            QCOMPARE(result, marked(R"({"success":false})", ApiFailure::transport));
            QCOMPARE(overlay.events, withToast("Client error. Please try again"));
        }
    }

    void transferFailuresAreClientErrors_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<bool>("ok");
        QTest::newRow("silent server") << FakeResponse::neverAnswer() << false;
        QTest::newRow("closed mid-body") << FakeResponse::closeMidBody(R"({"success":true,"data":"0123456789"})")
                                         << false;
        QTest::newRow("slow but within the time-out")
            << FakeResponse::json(js(R"({"success":true})")).delayed(100) << true;
    }

    void transferFailuresAreClientErrors()
    {
        QFETCH(FakeResponse, response);
        QFETCH(bool, ok);
        FakeBackend backend;
        BackendScope scope(backend);
        // The failing rows use a short idle time-out so the silent server is given up after 300
        // ms. The slow row answers after 100 ms and gets 5000, so a loaded machine does not turn
        // it into a failure.
        BackendHttp::setIdleTimeoutMs(ok ? 5000 : 300);
        backend.on("Equipment/FindEquipmentOnYard", response);
        OverlayEvents overlay;
        const QJsonValue result = QCoro::waitFor(api("Equipment/FindEquipmentOnYard", "POST", js("{}")));
        QCOMPARE(result, ok ? js(R"({"success":true})") : marked(R"({"success":false})", ApiFailure::transport));
        QCOMPARE(overlay.events, ok ? quiet : withToast("Client error. Please try again"));
        QCOMPARE(LoadingOverlay::instance()->busy(), false);
    }

    void nothingListeningIsAClientError()
    {
        FakeBackend backend;
        BackendScope scope(backend);
        // A port held by a bound socket that does not listen: connecting to it is refused,
        // and no other server can take it meanwhile.
        QTcpSocket holder;
        // Port 0 lets the system pick a free port, read back with localPort(). The holder must
        // live until the call is over, or the port could be given away.
        QVERIFY(holder.bind(QHostAddress::LocalHost, 0));
        BackendHttp::setBaseUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(holder.localPort())));
        OverlayEvents overlay;
        QCOMPARE(QCoro::waitFor(api("Equipment/Lookup", "GET")), marked(R"({"success":false})", ApiFailure::transport));
        QCOMPARE(overlay.events, withToast("Client error. Please try again"));
        QVERIFY(backend.requests().isEmpty());
    }

    void httpsTrustsOnlyTheConfiguredCa_data()
    {
        QTest::addColumn<bool>("withCaFile");
        QTest::newRow("CA file set") << true;
        QTest::newRow("no CA file") << false;
    }

    void httpsTrustsOnlyTheConfiguredCa()
    {
        QFETCH(bool, withCaFile);
        FakeBackend backend(FakeBackend::Transport::Https);
        InstallationSettings settings = BackendScope::testSettings(backend);
        // The settings have to be changed before the scope is built from them. Without the CA file
        // nothing vouches for the fake's certificate, so the handshake has to fail.
        if (!withCaFile)
            settings.backendCaFile.clear();
        BackendScope scope(backend, settings);
        backend.on("ConfigCache/YardLocation", FakeResponse::json(js(R"([{"id":"A1"}])")));
        OverlayEvents overlay;
        const QJsonValue result = QCoro::waitFor(api("ConfigCache/YardLocation", "GET"));
        if (withCaFile) {
            QCOMPARE(result, js(R"([{"id":"A1"}])"));
            QCOMPARE(backend.lastRequest().header("Authorization"), QByteArray("Bearer ") + BackendScope::credential);
        } else {
            QCOMPARE(result, marked(R"({"success":false})", ApiFailure::transport));
            QCOMPARE(overlay.events, withToast("Client error. Please try again"));
            // The request, with its Authorization header, is sent only after a successful
            // handshake, so an unverified server must not have seen one.
            QVERIFY(backend.requests().isEmpty());
        }
    }

    // The silent row and the trickling row fail in different ways: an idle time-out could catch
    // the first, but each arriving piece restarts it in the second, so only a limit on the whole
    // exchange ends both.
    void sharedSenderHonoursADeadline_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<bool>("inTime");
        const FakeResponse answer = FakeResponse::json(js(R"({"success":true,"data":"0123456789abcdef"})"));
        QTest::newRow("silent past the deadline") << answer.delayed(3000) << false;
        // Never quiet for long, yet slower than the deadline in all.
        QTest::newRow("trickling past the deadline") << answer.trickled(40) << false;
        QTest::newRow("within the deadline") << answer << true;
    }

    void sharedSenderHonoursADeadline()
    {
        QFETCH(FakeResponse, response);
        QFETCH(bool, inTime);
        FakeBackend backend;
        BackendScope scope(backend);
        // An idle time-out far beyond the deadline: only the deadline can end these.
        BackendHttp::setIdleTimeoutMs(5000);
        backend.on("QrCodeGate/Validate", response);
        QElapsedTimer elapsed;
        elapsed.start();
        // Calls the sender directly, with a deadline of 600 ms as the last argument. The reply is
        // the bare status, body and failure, without the mark or the toast that api() adds.
        const BackendReply reply =
            QCoro::waitFor(BackendHttp::send(HttpMethod::Post, "QrCodeGate/Validate", "{}", 600));
        if (inTime) {
            QCOMPARE(reply.failure, BackendReply::Failure::None);
            QCOMPARE(reply.status, 200);
            QCOMPARE(Json::parse(reply.body), std::optional(js(R"({"success":true,"data":"0123456789abcdef"})")));
        } else {
            QCOMPARE(reply.failure, BackendReply::Failure::Client);
            QCOMPARE(reply.error, QStringLiteral("timed out: no complete answer within 600 ms"));
            // The bound lies between the 600 ms deadline and the 3000 ms delay: staying under it
            // shows that the deadline ended the call and not the late answer, with 900 ms to spare
            // for a slow machine.
            QVERIFY2(elapsed.elapsed() < 1500, qPrintable(QString::number(elapsed.elapsed())));
        }
        QCOMPARE(backend.lastRequest().header("Authorization"), QByteArray("Bearer ") + BackendScope::credential);
        // The gate's direct calls send their body as plain JSON.
        QCOMPARE(backend.lastRequest().header("Content-Type"), QByteArray("application/json"));
    }

    void everyCallIsBounded_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<int>("deadlineMs"); // the call deadline; 0: the default
        QTest::addColumn<QString>("error");  // how the failure is logged; empty: the call succeeds
        QTest::addColumn<bool>("cutShort");  // the server saw the client leave before the end
        constexpr qint64 MiB = 1024 * 1024;
        // 8388608 is 8 * 1024 * 1024, the limit the rows probe from both sides: 9 MiB fails,
        // exactly 8 MiB passes. Without an announced length the size shows only as the bytes come
        // in.
        const QString tooLarge = QStringLiteral("the answer is larger than 8388608 bytes; its transfer was stopped");
        QTest::newRow("trickling past the call deadline")
            << FakeResponse::json(js(R"({"success":true,"data":"0123456789abcdef"})")).trickled(40) << 400
            << QStringLiteral("timed out: no complete answer within 400 ms") << false;
        QTest::newRow("9 MiB announced") << FakeResponse::largeJson(9 * MiB) << 0 << tooLarge << false;
        QTest::newRow("9 MiB without a length")
            << FakeResponse::largeJson(9 * MiB).withoutLength() << 0 << tooLarge << false;
        // Only this row asks for proof that the server was cut off. 9 MiB may already have been
        // handed to the socket buffers when the client leaves, so there false means "not checked",
        // not "must not happen".
        QTest::newRow("64 MiB without a length")
            << FakeResponse::largeJson(64 * MiB).withoutLength() << 0 << tooLarge << true;
        QTest::newRow("8 MiB exactly") << FakeResponse::largeJson(8 * MiB).withoutLength() << 0 << QString() << false;
    }

    void everyCallIsBounded()
    {
        QFETCH(FakeResponse, response);
        QFETCH(int, deadlineMs);
        QFETCH(QString, error);
        QFETCH(bool, cutShort);
        FakeBackend backend;
        BackendScope scope(backend);
        // Far beyond the deadline: a trickle never lets it run out.
        BackendHttp::setIdleTimeoutMs(5000);
        BackendHttp::setCallDeadlineMs(deadlineMs);
        backend.on("Equipment/FindEquipmentOnYard", response);
        LogCapture log;
        OverlayEvents overlay;
        const QJsonValue result = QCoro::waitFor(api("Equipment/FindEquipmentOnYard", "POST", js("{}")));
        QVERIFY(FakeIdle::wait(&backend));
        if (error.isEmpty()) {
            // The envelope {"data":""} takes 11 bytes and the rest is the text, so the 8 MiB row
            // expects 8388608 - 11 = 8388597 characters: the answer arrived whole, up to the last
            // byte allowed.
            QCOMPARE(result.toObject().value("data").toString().size(), response.streamBytes - 11);
            QCOMPARE(overlay.events, quiet);
            return;
        }
        // A deadline or a size limit is the client failing, never the backend's "no".
        QCOMPARE(result, js(R"({"success":false,"kioskCallFailure":"transport"})"));
        // The literal compared above fixes the mark's key and name as plain text; this reads the
        // same mark back the way callers do.
        QCOMPARE(apiFailure(result), ApiFailure::transport);
        QCOMPARE(overlay.events, withToast(ApiTexts::clientError));
        QVERIFY2(log.contains(QStringLiteral("POST Equipment/FindEquipmentOnYard failed: ") + error),
                 qPrintable(log.lines().join('\n')));
        QCOMPARE(LoadingOverlay::instance()->busy(), false);
        if (cutShort) {
            const FakeBackend::Streamed sent = backend.streamed().value(0);
            QVERIFY(sent.clientLeft);
            // Fewer bytes written than the body holds shows that the transfer really stopped early
            // and the rest was not read and thrown away.
            QVERIFY2(sent.written < sent.size, qPrintable(QString::number(sent.written)));
        }
    }

    // Takes the log through different outcomes: A succeeds, B fails by status, C runs into the 200
    // ms idle time-out and D has no answer registered.
    void credentialAppearsInNoLogLineOrToast()
    {
        FakeBackend backend;
        BackendScope scope(backend);
        BackendHttp::setIdleTimeoutMs(200);
        backend.on("A", FakeResponse::json(js(R"({"success":true})")));
        backend.on("B", FakeResponse::raw(500, "text/html", "<html/>"));
        backend.on("C", FakeResponse::neverAnswer());
        LogCapture log;
        OverlayEvents overlay;
        for (const char *path : {"A", "B", "C", "D"})
            QCoro::waitFor(api(path, "POST", js(R"({"x":1})")));
        // Without this check an empty capture would pass the search below and prove nothing.
        QVERIFY(!log.lines().isEmpty());
        QCOMPARE(log.leaked({BackendScope::credential}), QString());
        QVERIFY(!overlay.events.join('\n').contains(BackendScope::credential));
    }
};

// Supplies main() and the application object whose event loop the calls run in. The .moc include
// after it is needed because a class with Q_OBJECT is defined in this .cpp file and not in a
// header.
QTEST_MAIN(TestApiService)
#include "tst_api_service.moc"
