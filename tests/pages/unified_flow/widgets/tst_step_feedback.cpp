// What a step tells the driver: the busy status kept through the backend client's own
// overlay calls (against the fake backend on loopback), the overlay handed over or taken
// away with the step, and alerts in a real window giving the pressed button's index and
// staying open on a tap beside them.
#include "config_api_service.h"
#include "dialog_host.h"
#include "fake_backend.h"
#include "fonts.h"
#include "loading_overlay.h"
#include "quick_harness.h"
#include "step_feedback.h"
#include "step_test_support.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

struct AlertPage
{
    QuickHarness h;
    bool load()
    {
        return h.loadItem("Rectangle { width: 1600; height: 900; color: \"#F4F4F4\"\n"
                          "  DialogHostView { anchors.fill: parent } }") &&
               h.waitForFrame();
    }
    ~AlertPage() { DialogHost::instance()->closeAll(); }
    bool shown()
    {
        return QTest::qWaitFor([this] { return h.find("alertCard") != nullptr; }) && h.waitForFrame();
    }
    void tapAt(QPointF scene) { QTest::mouseClick(h.window(), Qt::LeftButton, Qt::NoModifier, scene.toPoint()); }
    void tap(QQuickItem *item) { tapAt(item->mapToScene(QPointF(item->width() / 2, item->height() / 2))); }
};

// Runs the alert and keeps what it gave.
QCoro::Task<> ask(StepFeedback *feedback, QStringList buttons, int *answer)
{
    *answer = co_await feedback->alert(AlertType::warning, QStringLiteral("Check digit mismatch"), buttons);
}

} // namespace

class TestStepFeedback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { startStepCase(); }
    void cleanup() { endStepTest(); }

    void keepsItsStatusThroughBackendCalls()
    {
        FakeBackend backend;
        BackendScope scope(backend);
        backend.on("Equipment/FindEquipmentOnYard",
                   FakeResponse::json(QJsonObject{{"success", false}}).heldUntilReleased());
        LoadingOverlay *overlay = LoadingOverlay::instance();
        StepFeedback feedback;
        feedback.busy("Checking container...");

        // The client shows its own overlay without a status, and dismisses it at the end.
        bool done = false;
        // Named, so the closure outlives the coroutine's suspension.
        auto lookup = [&]() -> QCoro::Task<> {
            const QJsonObject body{{"equipmentNumber", "CSQU3054383"}};
            co_await ConfigApiService::findEquipmentOnYard(body);
            done = true;
        };
        auto call = lookup();
        QVERIFY(backend.waitForHeld());
        QVERIFY(overlay->busy());
        QCOMPARE(overlay->status(), QStringLiteral("Checking container..."));
        QCOMPARE(backend.release(), 1);
        QTRY_VERIFY(done);
        // Still ours until the step is done with it.
        QVERIFY(overlay->busy());
        QCOMPARE(overlay->status(), QStringLiteral("Checking container..."));
        QVERIFY(feedback.isBusy());

        feedback.dismissBusy();
        QVERIFY(!overlay->busy());
        QVERIFY(!feedback.isBusy());
    }

    void handsOverOrTakesTheOverlayAway()
    {
        LoadingOverlay *overlay = LoadingOverlay::instance();
        {
            // Another screen's status wins; this step no longer dismisses it.
            StepFeedback step;
            step.busy("Checking container...");
            overlay->show("Validating selections...");
            QVERIFY(!step.isBusy());
        }
        QVERIFY(overlay->busy());
        QCOMPARE(overlay->status(), QStringLiteral("Validating selections..."));
        overlay->dismiss();

        // A step that goes while busy does not leave the driver behind the overlay.
        auto *step = new StepFeedback;
        step->busy("Checking container...");
        delete step;
        QVERIFY(!overlay->busy());
    }

    void noticesGoToTheOverlay_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<LoadingOverlay::ToastKind>("kind");
        QTest::newRow("toast") << 0 << LoadingOverlay::ToastKind::Info;
        QTest::newRow("success") << 1 << LoadingOverlay::ToastKind::Success;
        QTest::newRow("error notice") << 2 << LoadingOverlay::ToastKind::Error;
    }
    void noticesGoToTheOverlay()
    {
        QFETCH(int, which);
        QFETCH(LoadingOverlay::ToastKind, kind);
        StepFeedback feedback;
        QSignalSpy toasts(LoadingOverlay::instance(), &LoadingOverlay::toasted);
        const QString text = QStringLiteral("Container number validated");
        if (which == 0)
            feedback.toast(text);
        else if (which == 1)
            feedback.success(text);
        else
            feedback.errorNotice(text);
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.at(0).at(0).value<LoadingOverlay::ToastKind>(), kind);
        QCOMPARE(toasts.at(0).at(1).toString(), text);
    }

    void alertGivesThePressedButton_data()
    {
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("press");
        QTest::newRow("OK") << QStringList{"OK"} << 0;
        QTest::newRow("Cancel") << QStringList{"Cancel", "Continue Anyway"} << 0;
        QTest::newRow("Continue Anyway") << QStringList{"Cancel", "Continue Anyway"} << 1;
    }
    void alertGivesThePressedButton()
    {
        QFETCH(QStringList, buttons);
        QFETCH(int, press);
        AlertPage page;
        QVERIFY2(page.load(), qPrintable(page.h.errors()));
        StepFeedback feedback;
        int answer = -2;
        auto task = ask(&feedback, buttons, &answer);
        QVERIFY(page.shown());

        // A tap beside the card, on the dimmed page, leaves the alert open.
        page.tapAt(QPointF(40, 40));
        QVERIFY(page.h.waitForFrame());
        QVERIFY(page.h.find("alertCard"));
        QCOMPARE(answer, -2);

        QQuickItem *button = page.h.find(QStringLiteral("alertButton_%1").arg(press));
        QVERIFY(button);
        QCOMPARE(button->property("text").toString(), buttons.at(press));
        page.tap(button);
        QTRY_COMPARE(answer, press);
        QTRY_VERIFY(!page.h.find("alertCard"));
    }

    void anAlertClosedOtherwiseGivesMinusOne()
    {
        AlertPage page;
        QVERIFY2(page.load(), qPrintable(page.h.errors()));
        StepFeedback feedback;
        int answer = -2;
        auto task = ask(&feedback, {"Cancel", "Continue Anyway"}, &answer);
        QVERIFY(page.shown());
        // A reset closes every layer.
        DialogHost::instance()->closeAll();
        QTRY_COMPARE(answer, -1);
    }
};

QTEST_MAIN(TestStepFeedback)
#include "step_test_support.h"
#include "tst_step_feedback.moc"
