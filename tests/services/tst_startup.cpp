// Start-up order, and the window set-up for each role and window-host answer.
#include "gate_log.h"
#include "kiosk_window.h"
#include "log_capture.h"
#include "portpass_gate_controller.h"
#include "quick_harness.h"
#include "screenshot.h"
#include "startup.h"
#include "window_host.h"

#include <QCoroTask>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <memory>
#include <stdexcept>

namespace {
class FakeHost : public WindowHost
{
public:
    // Has to be set before the call, because invokeMethod() hands it back unchanged whatever
    // channel and method it was asked for.
    WindowHostReply reply;
    QStringList calls;
    QCoro::Task<WindowHostReply> invokeMethod(QString channel, QString method) override
    {
        // Channel and method are joined into one string, so a test can compare both at once, as in
        // "kiosk_window/enterKioskMode".
        calls << channel + "/" + method;
        co_return reply;
    }
};

// Runs an event loop until the task has finished, which lets a plain test slot call a coroutine
// and use its result. The task is moved because a QCoro task cannot be copied.
template <typename T> T await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// The reason is free text that travels with the role. For a kiosk without a role it ends up in the
// log line that kioskWindow() checks.
KioskIdentity identity(KioskRole role, QString reason)
{
    KioskIdentity id;
    id.role = role;
    id.reason = std::move(reason);
    return id;
}
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each lambda adds its name to one shared list, so the list shows both the order and that no
    // step ran twice.
    void stepsRunInOrder()
    {
        QStringList order;
        StartupSteps s;
        s.loadTranslations = [&]() -> QCoro::Task<QString> {
            order << "translations";
            co_return QString();
        };
        s.resolveIdentity = [&]() -> QCoro::Task<KioskIdentity> {
            order << "identity";
            co_return identity(KioskRole::ingate, "test");
        };
        s.applyWindow = [&](KioskIdentity id) -> QCoro::Task<QString> {
            // The role number is part of the entry. It proves that the identity returned by the
            // step before reached this one, not just that the step was called.
            order << QString("window:%1").arg(int(id.role));
            co_return QString();
        };
        s.assignPortPassArm = [&](const KioskIdentity &) { order << "arm"; };
        s.runApplication = [&] { order << "run"; };
        QCOMPARE(await(runStartup(s)), QString());
        QCOMPARE(order, QStringList({"translations", "identity", QString("window:%1").arg(int(KioskRole::ingate)),
                                     "arm", "run"}));
    }

    // A translation error does not end the sequence at once. The identity is still resolved,
    // because the out-of-service page needs its window set up, and then the reason goes to
    // showOutOfService in place of the arm and the frame.
    void failingStepStopsBeforeTheFrame()
    {
        QStringList order;
        StartupSteps s;
        s.loadTranslations = [&]() -> QCoro::Task<QString> { co_return QString("translations: broken"); };
        s.resolveIdentity = [&]() -> QCoro::Task<KioskIdentity> {
            order << "identity";
            co_return KioskIdentity::unresolved();
        };
        s.applyWindow = [&](KioskIdentity) -> QCoro::Task<QString> { co_return QString(); };
        s.assignPortPassArm = [&](const KioskIdentity &) { order << "arm"; };
        s.runApplication = [&] { order << "run"; };
        s.showOutOfService = [&](const QString &reason) { order << "out of service: " + reason; };
        QCOMPARE(await(runStartup(s)), QString("translations: broken"));
        // The window is still set up as the kiosk's would be; the frame and the arm never come.
        QCOMPARE(order, QStringList({"identity", "out of service: translations: broken"}));
    }

    // The fullScreen column follows from how far the window step got. With "translations" or
    // "frame" failing, applyFor() still runs for an ingate and enters kiosk mode. With "identity"
    // failing there is no role to apply, and with "window" failing the step throws before it
    // reaches applyFor(). A thrown error gets the prefix "start-up failed: ", a returned one is
    // passed on as it is.
    void everyFailureEndsOnTheFullScreenOutOfServicePage_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("fullScreen");
        QTest::newRow("translations throw") << "translations" << true << "start-up failed: translations" << true;
        QTest::newRow("translations fail") << "translations" << false << "translations" << true;
        // Without an identity the role is unknown: the page is a normal window, as the kiosk's would be.
        QTest::newRow("identity throws") << "identity" << true << "start-up failed: identity" << false;
        QTest::newRow("window step throws") << "window" << true << "start-up failed: window" << false;
        QTest::newRow("frame throws") << "frame" << true << "start-up failed: frame" << true;
    }

    void everyFailureEndsOnTheFullScreenOutOfServicePage()
    {
        QFETCH(QString, failing);
        QFETCH(bool, throws);
        QFETCH(QString, reason);
        QFETCH(bool, fullScreen);
        QuickHarness harness;
        QuickWindowHost host;
        QStringList order;
        // Records the step, then fails it if it is the one named in the row: by throwing, or by
        // returning its name as the error text. Just the translations step passes the returned
        // text on; the others can fail here by throwing alone.
        auto step = [&](const QString &name) -> QString {
            order << name;
            if (name != failing)
                return QString();
            if (throws)
                throw std::runtime_error(name.toStdString());
            return name;
        };
        StartupSteps s;
        s.loadTranslations = [&]() -> QCoro::Task<QString> { co_return step("translations"); };
        s.resolveIdentity = [&]() -> QCoro::Task<KioskIdentity> {
            step("identity");
            co_return identity(KioskRole::ingate, "matched");
        };
        s.applyWindow = [&](KioskIdentity id) -> QCoro::Task<QString> {
            step("window");
            // The real window code runs against the real host, so kiosk mode and full screen below
            // are results and not values set by the test.
            co_return co_await KioskWindow::applyFor(id, &host);
        };
        s.assignPortPassArm = [&](const KioskIdentity &) { order << "arm"; };
        s.runApplication = [&] { step("frame"); };
        QQuickWindow *page = nullptr;
        // Keeps the window that showOutOfService() returns. The pointer stays null if the step is
        // never reached, which the check after the run catches.
        s.showOutOfService = [&](const QString &) { page = showOutOfService(&harness.engine(), &host); };
        LogCapture log;

        QCOMPARE(await(runStartup(s)), reason);
        QVERIFY(page);
        QVERIFY(page->isVisible());
        QCOMPARE(page->visibility() == QWindow::FullScreen, fullScreen);
        QCOMPARE(host.kioskMode(), fullScreen);
        QCOMPARE(page->objectName(), QStringLiteral("outOfService"));
        QVERIFY(page->findChild<QQuickItem *>("outOfServiceText")->isVisible());
        // No arm is handed out to a kiosk that is out of service.
        QCOMPARE(order.contains("arm"), failing == "frame");
        QVERIFY2(log.contains("Start-up stopped: " + reason), qPrintable(log.lines().join('|')));
        // The page goes before the harness and the host, whose engine and window handling it was
        // built with.
        delete page;
    }

    void outOfServicePageFitsTheScreen_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }

    void outOfServicePageFitsTheScreen()
    {
        QFETCH(QSize, size);
        QuickHarness harness;
        QuickWindowHost host;
        // Declared after harness and host, so it is destroyed before them.
        std::unique_ptr<QQuickWindow> page(showOutOfService(&harness.engine(), &host));
        QVERIFY(page);
        page->resize(size);
        auto *text = page->findChild<QQuickItem *>("outOfServiceText");
        // The content item takes its new size from a resize event, so the check is repeated until
        // that has arrived. The text can be measured only after it.
        QTRY_COMPARE(page->contentItem()->size(), QSizeF(size));
        // Takes the area of the text's child items, or its own bounds if it has none, in window
        // coordinates so that it can be compared with the window's rectangle.
        const QRectF box =
            text->mapRectToScene(text->childrenRect().isEmpty() ? text->boundingRect() : text->childrenRect());
        QVERIFY(QRectF(QPointF(0, 0), QSizeF(size)).contains(box));
        QVERIFY(text->property("lineCount").toInt() <= 3);
        QTRY_VERIFY(!page->grabWindow().isNull());
        Screenshot::save(page->grabWindow(),
                         QStringLiteral("out_of_service_%1x%2").arg(size.width()).arg(size.height()));
    }

    // Uses the standard steps and replaces just the last one, so that no application frame is
    // opened. An empty result and the flag together show that every step before it succeeded.
    void realTranslationsLoad()
    {
        StartupSteps s = StartupSteps::standard();
        bool ran = false;
        s.runApplication = [&] { ran = true; };
        QCOMPARE(await(runStartup(s)), QString());
        QVERIFY(ran);
    }

    // The identity is set to no role first, so that the exit arm can come only from
    // assignPortPassArm() and not from a value left by an earlier test. After that call the
    // controller follows the shared identity: ingate gives the entrance arm, and no role takes the
    // arm away.
    void portPassControllerGetsTheRolesArmAndFollowsIt()
    {
        // Start-up hands over the arm of the identity it resolved.
        KioskIdentity::currentListenable()->setValue(identity(KioskRole::none, "not resolved yet"));
        StartupSteps::standard().assignPortPassArm(identity(KioskRole::outgate, "matched"));
        PortPassGateController &controller = PortPassGateController::instance();
        QCOMPARE(controller.arm(), std::optional(BarrierConfig::exit()));
        // Later changes of the identity move it along.
        KioskIdentity::currentListenable()->setValue(identity(KioskRole::ingate, "matched"));
        QCOMPARE(controller.arm(), std::optional(BarrierConfig::entrance()));
        KioskIdentity::currentListenable()->setValue(identity(KioskRole::none, "no match"));
        QVERIFY(!controller.arm());
        // The same object has been followed through all changes; a new controller for each arm
        // would leave its holders with the old one.
        QCOMPARE(&PortPassGateController::instance(), &controller);
    }

    // Four answers, three ways to end. No handler passes silently, a platform error is logged but
    // start-up goes on, and any other error is returned to the caller without a log line. Without
    // a role the host is not asked at all.
    void kioskWindow_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<bool>("calls");
        QTest::addColumn<bool>("fails");
        using O = WindowHostReply::Outcome;
        QTest::newRow("no role") << int(KioskRole::none) << int(O::done) << "Kiosk window: normal window - no match"
                                 << false << false;
        QTest::newRow("ingate done") << int(KioskRole::ingate) << int(O::done)
                                     << "Kiosk window: kiosk mode (Ingate (red box))" << true << false;
        QTest::newRow("outgate done") << int(KioskRole::outgate) << int(O::done)
                                      << "Kiosk window: kiosk mode (Outgate (white box))" << true << false;
        QTest::newRow("no handler") << int(KioskRole::ingate) << int(O::noHandler) << "" << true << false;
        QTest::newRow("platform error") << int(KioskRole::outgate) << int(O::platformError)
                                        << "Kiosk window: could not enter kiosk mode: denied" << true << false;
        QTest::newRow("other error") << int(KioskRole::outgate) << int(O::otherError) << "" << true << true;
    }

    void kioskWindow()
    {
        QFETCH(int, role);
        QFETCH(int, outcome);
        QFETCH(QString, logLine);
        QFETCH(bool, calls);
        QFETCH(bool, fails);
        LogCapture log;
        FakeHost host;
        // Every row gets the text "denied", but it shows up just in the platform error's log line.
        host.reply = WindowHostReply{WindowHostReply::Outcome(outcome), "denied"};
        const QString error = await(KioskWindow::applyFor(identity(KioskRole(role), "no match"), &host));
        QCOMPARE(!error.isEmpty(), fails);
        QCOMPARE(host.calls, calls ? QStringList({"kiosk_window/enterKioskMode"}) : QStringList());
        const QStringList lines = log.lines("kiosk.gate");
        if (logLine.isEmpty())
            QVERIFY2(lines.isEmpty(), qPrintable(lines.join('|')));
        else
            QCOMPARE(lines, QStringList({logLine}));
    }

    void kioskModeFillsTheScreenAndTakesTheKeyboard_data()
    {
        QTest::addColumn<bool>("kiosk");
        QTest::newRow("kiosk mode") << true;
        QTest::newRow("normal window") << false;
    }

    void kioskModeFillsTheScreenAndTakesTheKeyboard()
    {
        // Where no window manager grants full screen, the host sizes the window itself.
        QFETCH(bool, kiosk);
        QuickWindowHost host;
        QQuickWindow window;
        window.setGeometry(QRect(0, 0, 320, 200));
        host.attach(&window);
        if (kiosk)
            QCOMPARE(
                await(host.invokeMethod(QuickWindowHost::channelName, QuickWindowHost::enterKioskModeMethod)).outcome,
                WindowHostReply::Outcome::done);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect screen = window.screen()->geometry();
        // On a screen no larger than the starting size, the comparison below could not tell the
        // two modes apart.
        QVERIFY(screen.width() > 320 && screen.height() > 200);
        QCOMPARE(window.geometry() == screen, kiosk);
        if (kiosk)
            QTRY_COMPARE(QGuiApplication::focusWindow(), &window);
    }

    void kioskModeRefusesACloseRequest_data()
    {
        QTest::addColumn<bool>("kiosk");
        QTest::newRow("kiosk mode") << true;
        QTest::newRow("normal window") << false;
    }

    // QWindow::close() returns false when the window refuses, so result and visibility must be
    // opposite: in kiosk mode the window stays, otherwise it goes.
    void kioskModeRefusesACloseRequest()
    {
        // A close from the window system travels the same way as QWindow::close().
        QFETCH(bool, kiosk);
        QuickWindowHost host;
        QQuickWindow window;
        host.attach(&window);
        if (kiosk)
            await(host.invokeMethod(QuickWindowHost::channelName, QuickWindowHost::enterKioskModeMethod));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Starts after the window is shown, so the line about the refused close is the one line
        // expected here.
        LogCapture log;
        QCOMPARE(window.close(), !kiosk);
        QCOMPARE(window.isVisible(), kiosk);
        QCOMPARE(log.lines("kiosk.gate"), kiosk ? QStringList{"Kiosk window: refused a close request"} : QStringList());

        // A window the host let go of closes again, as the out-of-service page needs.
        if (kiosk) {
            QQuickWindow page;
            // Attaching another window releases the first one, and with it the refusal to close.
            host.attach(&page);
            QVERIFY(window.close());
            QVERIFY(!window.isVisible());
        }
    }

    // A raw line break in a message would begin a new log line that looks like an event of its
    // own. Control characters therefore become visible text, and a backslash is doubled so that a
    // real "\n" in the message differs from an escaped line break.
    void gateLogKeepsOneLinePerEvent()
    {
        QCOMPARE(GateLog::escape("pass\nGate: forged\r\t\\x\x01"), QString("pass\\nGate: forged\\r\\t\\\\x\\u0001"));
    }
};

// The tests open windows, so they need the main function that creates a GUI application.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
