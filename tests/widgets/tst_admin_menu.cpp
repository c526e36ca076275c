// The kiosk controls in a real window: the actions as rows, closing without running
// anything, and the close action ending the process with exit code 0 (the launcher's close
// code under the launcher).
#include "admin_menu.h"
#include "dialog_host.h"
#include "fonts.h"
#include "patch_store.h"
#include "process_exit.h"
#include "screen_rig.h"
#include "screenshot.h"

#include <QDir>
#include <QScopeGuard>
#include <QTest>

namespace {

// Registers itself as the current ProcessExit for its lifetime, so an exit request is recorded and
// the test process lives on. Its destructor sets the current one to null rather than to the
// previous one, so two must not overlap.
class FakeExit : public ProcessExit
{
public:
    FakeExit() { ProcessExit::setCurrent(this); }
    ~FakeExit() override { ProcessExit::setCurrent(nullptr); }
    void exit(int code) override
    {
        codes << code;
        // Sampled during the call, since a count read after the test's wait could not show which
        // came first, the closing or the exit.
        layersOpenAtExit = DialogHost::instance()->count();
    }
    QList<int> codes;
    // Stays -1 until exit() runs, so a comparison with 0 also fails when no exit was requested.
    int layersOpenAtExit = -1;
};

const QByteArray kPage = R"(
Rectangle {
    width: 1600; height: 900; color: "#F4F4F4"
    DialogHostView { anchors.fill: parent; z: 10 }
})";

struct MenuRig : ScreenRig
{
    FakeExit exit;
    QObject context;
    std::optional<QCoro::Task<>> shown;
    bool closed = false;

    bool open()
    {
        if (!loadItem(kPage))
            return false;
        // The rig comes in as a parameter because the coroutine frame keeps its parameters, while
        // captures would go with the temporary lambda at the end of this statement. The flag is
        // set only once showAdminMenu() has finished.
        shown.emplace([](MenuRig *rig) -> QCoro::Task<> {
            co_await showAdminMenu(&rig->context);
            rig->closed = true;
        }(this));
        return shows("adminMenuCard");
    }
};

} // namespace

class TestAdminMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Fonts::install(); }
    // The host is one instance shared by all tests, so a dialog left open by a failed check would
    // otherwise reach the next test or data row.
    void cleanup() { DialogHost::instance()->closeAll(); }

    void actionsAsRows()
    {
        const QList<AdminAction> &actions = kAdminActions();
        QCOMPARE(actions.size(), 1);
        QCOMPARE(actions.at(0).label, QString("Close kiosk app"));
        QCOMPARE(actions.at(0).description, QString("Exit to Windows. Start the app again to resume."));
        QVERIFY(actions.at(0).destructive);

        MenuRig rig;
        QVERIFY(rig.open());
        QCOMPARE(rig.find("adminMenuTitle")->property("text").toString(), QString("Kiosk controls"));
        QQuickItem *row = rig.find("adminAction_0");
        QVERIFY(row);
        QCOMPARE(row->findChild<QQuickItem *>("adminActionLabel")->property("text").toString(),
                 QString("Close kiosk app"));
        const QImage image = rig.h.grab();
        Screenshot::save(image, "kiosk_controls");
        // A destructive row is drawn in the accent red.
        QVERIFY(Screenshot::containsInk(image, row->mapRectToScene(row->boundingRect()).toRect(), QColor(0xFFBD1826),
                                        Qt::white));
    }

    void closeWithoutAction_data()
    {
        QTest::addColumn<bool>("outside");
        QTest::newRow("Cancel") << false;
        QTest::newRow("tap beside the dialog") << true;
    }

    void closeWithoutAction()
    {
        QFETCH(bool, outside);
        MenuRig rig;
        QVERIFY(rig.open());
        if (outside)
            rig.tapAt(QPointF(30, 30));
        else
            QVERIFY(rig.tap("adminMenuCancel"));
        // Waits for the coroutine to finish, so the checks below see the final state.
        QTRY_VERIFY(rig.closed);
        QVERIFY(!rig.find("adminMenuCard"));
        QVERIFY(rig.exit.codes.isEmpty());
    }

    void closeKioskAppEndsTheProcess_data()
    {
        QTest::addColumn<bool>("launched");
        QTest::addColumn<int>("code");
        QTest::newRow("started by hand") << false << 0;
        // Its launcher must not start it again.
        QTest::newRow("started by the launcher") << true << LauncherProtocol::closeExitCode;
    }

    void closeKioskAppEndsTheProcess()
    {
        QFETCH(bool, launched);
        QFETCH(int, code);
        if (launched)
            qputenv(LauncherProtocol::storeEnv, QDir::tempPath().toUtf8());
        // Declared outside the condition and before the rig, so it runs after the rig is destroyed
        // and also when a failed check returns early.
        const auto unset = qScopeGuard([] { qunsetenv(LauncherProtocol::storeEnv); });
        MenuRig rig;
        QVERIFY(rig.open());
        QVERIFY(rig.tap("adminAction_0"));
        QTRY_VERIFY(rig.closed);
        // Comparing the whole list also proves that exit was requested exactly once: {0, 0} would
        // fail for a start by hand.
        QCOMPARE(rig.exit.codes, QList<int>{code});
        // The dialog had closed before the action ran.
        QCOMPARE(rig.exit.layersOpenAtExit, 0);
    }
};

QTEST_MAIN(TestAdminMenu)
#include "tst_admin_menu.moc"
