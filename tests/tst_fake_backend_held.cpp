// The fake backend's held answers: a request is recorded at once and answered only when
// the test releases it, by path, in arrival order; a client gone meanwhile is skipped.
#include "backend_http.h"
#include "config_api_service.h"
#include "fake_backend.h"
#include "loading_overlay.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

// Each test holds an answer on a FakeBackend, starts the real service call as a coroutine without
// waiting for it, and then watches the call's result and the held count side by side. The calls
// finish only while the event loop runs, which the QTRY macros see to.
class TestFakeBackendHeld : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Keeps toasts down to 10 ms, so that a failed call is not drawn out by its message.
    void initTestCase() { LoadingOverlay::instance()->setToastDuration(10); }

    void holdsUntilReleased()
    {
        FakeBackend backend;
        BackendScope scope(backend);
        backend.on("Equipment/FindEquipmentOnYard",
                   FakeResponse::json(QJsonObject{{"success", true}, {"data", QJsonObject{{"equipmentNumber", "A"}}}})
                       .heldUntilReleased());
        backend.on("Equipment/FindEquipmentOnSystem",
                   FakeResponse::json(QJsonObject{{"success", true}, {"isOnYard", false}}).heldUntilReleased());

        // The coroutines write their results here by reference, so these are declared before the
        // calls start.
        QJsonValue yard, system;
        // The captures live in the lambda object and not in the coroutine, so the lambda has a
        // name and outlasts the suspended call.
        auto callYard = [&]() -> QCoro::Task<> {
            const QJsonObject body{{"equipmentNumber", "A"}};
            yard = co_await ConfigApiService::findEquipmentOnYard(body);
        };
        auto callSystem = [&]() -> QCoro::Task<> {
            const QJsonArray body{QJsonObject{{"equipmentNumber", "A"}}};
            system = co_await ConfigApiService::findEquipmentOnSystem(body);
        };
        // Calling the lambda runs it up to its first wait; both requests are then under way
        // together.
        auto a = callYard();
        auto b = callSystem();
        QVERIFY(backend.waitForHeld(2));
        QCOMPARE(backend.requests().size(), 2);
        QCOMPARE(backend.heldCount("Equipment/FindEquipmentOnYard"), 1);
        // A default QJsonValue is null, so this says that nothing has been assigned yet.
        QVERIFY(yard.isUndefined() || yard.isNull());

        // One path at a time.
        QCOMPARE(backend.release("Equipment/FindEquipmentOnSystem"), 1);
        QTRY_VERIFY(system.isObject());
        QVERIFY(yard.isUndefined() || yard.isNull());
        // The count goes from 2 to 1 to 0 as answers leave. A release without a path takes what is
        // left, and a further one finds nothing and returns 0.
        QCOMPARE(backend.heldCount(), 1);
        QCOMPARE(backend.release(), 1);
        QTRY_VERIFY(yard.isObject());
        QCOMPARE(yard.toObject().value("success"), QJsonValue(true));
        QCOMPARE(backend.heldCount(), 0);
        QCOMPARE(backend.release(), 0);
    }

    void aClientGoneIsSkipped()
    {
        FakeBackend backend;
        BackendScope scope(backend);
        // The short idle time-out makes the client give up after 100 ms, since the answer is never
        // released.
        BackendHttp::setIdleTimeoutMs(100);
        backend.on("Equipment/FindEquipmentOnYard",
                   FakeResponse::json(QJsonObject{{"success", true}}).heldUntilReleased());
        QJsonValue yard;
        auto call = [&]() -> QCoro::Task<> {
            const QJsonObject body{{"equipmentNumber", "A"}};
            yard = co_await ConfigApiService::findEquipmentOnYard(body);
        };
        auto a = call();
        QVERIFY(backend.waitForHeld());
        // The client gives up on the silent answer and closes its connection.
        QTRY_VERIFY(yard.isObject());
        QCOMPARE(yard.toObject().value("success"), QJsonValue(false));
        // The backend learns of the closed connection only through its event loop, a little after
        // the client has its failure, so the count is polled.
        QTRY_COMPARE(backend.heldCount(), 0);
        QCOMPARE(backend.release(), 0);
    }
};

QTEST_GUILESS_MAIN(TestFakeBackendHeld)
#include "tst_fake_backend_held.moc"
