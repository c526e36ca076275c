// The self-update service over doubles of the updater and the restart facility: the
// phases and result of each updater answer, one check at a time, the patch labels and
// the restart with its failure texts and its wait for a free kiosk.
#include "app_update_service.h"
#include "log_capture.h"
#include "quick_harness.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <QTest>

namespace {
// Picks the updater call that a FakeUpdater fails in. Reading the next patch has no entry, so that
// call cannot be made to throw.
enum class Step { none, read, status, download };

// Answers from plain fields that a test sets beforehand and notes the name of each coroutine call,
// so a test can compare the exact sequence. QObject is the first base because moc requires it; it
// is needed for the released signal.
class FakeUpdater : public QObject, public CodePatchUpdater
{
    Q_OBJECT
public:
    bool present = true;
    // No value stands for the base release: patchLabels expects the log to say "current base"
    // then.
    std::optional<int> current;
    std::optional<int> next;
    // Becomes next once a download succeeds. Left empty, a successful download would clear next,
    // so tests that reach a download set it.
    std::optional<int> nextAfterDownload;
    UpdaterStatus status = UpdaterStatus::upToDate;
    Step throwAt = Step::none;
    // Read once, as checkStatus starts. Clearing it does not wake a call that already waits; only
    // released does that.
    bool holdStatus = false;
    QStringList calls;

    bool isPresent() const override { return present; }
    QCoro::Task<std::optional<int>> readCurrentPatch() override
    {
        // Noted before the throw, so the list also shows the call that failed: the "reading
        // throws" row expects just "current".
        calls << QStringLiteral("current");
        // In a coroutine the exception is kept in the task and comes out where the task is
        // awaited, not at the call itself.
        if (throwAt == Step::read)
            throw UpdateError("store unreadable");
        co_return current;
    }
    QCoro::Task<std::optional<int>> readNextPatch() override
    {
        calls << QStringLiteral("next");
        co_return next;
    }
    QCoro::Task<UpdaterStatus> checkStatus() override
    {
        calls << QStringLiteral("status");
        // The wait starts after the call is noted, so a test can see "status" in the list while
        // the check hangs here. A signal sent before this point is missed, and status is read only
        // after waking.
        if (holdStatus)
            co_await qCoro(this, &FakeUpdater::released);
        if (throwAt == Step::status)
            throw UpdateError("manifest refused");
        co_return status;
    }
    QCoro::Task<> downloadAndInstall() override
    {
        calls << QStringLiteral("download");
        if (throwAt == Step::download)
            throw UpdateError("file does not match");
        // Placed after the throw, so a failed download leaves next as it was.
        next = nextAfterDownload;
        co_return;
    }

Q_SIGNALS:
    void released();
};

// The failures differ in which texts they carry, as the service picks its reason from the message,
// then the code, then a fixed text.
enum class RestartAnswer { success, failureWithMessage, failureWithCode, bareFailure, throws };

class FakeRestart : public RestartFacility
{
public:
    RestartAnswer answer = RestartAnswer::success;
    int calls = 0;

    QCoro::Task<RestartOutcome> restartApplication() override
    {
        // Counted before the answer is chosen, so an attempt that throws counts as well.
        ++calls;
        switch (answer) {
        case RestartAnswer::success:
            co_return RestartOutcome{true, std::nullopt, std::nullopt};
        case RestartAnswer::failureWithMessage:
            // Carries both texts; the restart test expects the message "launcher gone" and not the
            // code.
            co_return RestartOutcome{false, QStringLiteral("E17"), QStringLiteral("launcher gone")};
        case RestartAnswer::failureWithCode:
            co_return RestartOutcome{false, QStringLiteral("E17"), std::nullopt};
        case RestartAnswer::bareFailure:
            co_return RestartOutcome{false, std::nullopt, std::nullopt};
        case RestartAnswer::throws:
            // A plain runtime_error, not an UpdateError, so the test also covers exceptions that
            // are not the updater's own.
            throw std::runtime_error("quit layer broke");
        }
        // Reached only with a value outside the enumeration, since each case above leaves the
        // coroutine.
        co_return RestartOutcome{};
    }
};

// Builds a service over the two doubles and keeps plain pointers to them for set-up and checks.
// The service owns both, so the pointers hold only while it lives. The doubles must be declared
// before the service, whose initialiser wraps them. A Rig must stay where it was built, because
// the connected lambda keeps its address.
struct Rig
{
    FakeUpdater *updater = new FakeUpdater;
    FakeRestart *restart = new FakeRestart;
    std::unique_ptr<AppUpdateService> service =
        AppUpdateService::make(std::unique_ptr<CodePatchUpdater>(updater), std::unique_ptr<RestartFacility>(restart));
    // Gets one entry for each changed signal, not for each new phase, so a signal sent twice in
    // one phase would show up as a repeated name.
    QStringList phases;

    Rig()
    {
        // The service is also the context object, so the connection ends together with it.
        QObject::connect(service.get(), &AppUpdateService::changed, service.get(),
                         [this] { phases << service->phaseName(); });
    }
    // waitFor runs an event loop until the task is done, then returns its value or rethrows its
    // exception.
    AppUpdateResult check() { return QCoro::waitFor(service->checkAndInstallLatest()); }
    AppRestartResult restartNow() { return QCoro::waitFor(service->restartToApplyUpdate()); }
};
} // namespace

// QFETCH and addColumn need these types known to the meta-type system. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(UpdaterStatus)
Q_DECLARE_METATYPE(AppUpdateResult)
Q_DECLARE_METATYPE(RestartAnswer)
Q_DECLARE_METATYPE(std::optional<int>)

class TestAppUpdateService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the updater's behaviour first, then the phases, result, message, calls and
    // label that one check must produce.
    void eachUpdaterAnswer_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<UpdaterStatus>("status");
        QTest::addColumn<Step>("throwAt");
        QTest::addColumn<QStringList>("phases");
        QTest::addColumn<AppUpdateResult>("result");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("nextLabel");

        // The two reads that open a check when an updater is present. They come again after a
        // download and when a restart is already required.
        const QStringList readState = {"current", "next"};
        // The check still passes through checking, but the empty call list shows that an absent
        // updater is never asked for anything.
        QTest::newRow("no updater") << false << UpdaterStatus::upToDate << Step::none
                                    << QStringList{"checking", "unavailable"} << AppUpdateResult::unavailable
                                    << AppUpdateService::notInstalledMessage << QStringList{} << QString();
        QTest::newRow("up to date") << true << UpdaterStatus::upToDate << Step::none
                                    << QStringList{"checking", "upToDate"} << AppUpdateResult::alreadyRunningLatest
                                    << QString() << (readState + QStringList{"status"}) << "Patch 3";
        // The first reads give 3 and 3, the download sets next to 4, and the second reads pick
        // that up, hence "Patch 4 pending". The fake still answers newerPatchAvailable to the
        // second status call, yet no second download may follow.
        QTest::newRow("newer patch") << true << UpdaterStatus::newerPatchAvailable << Step::none
                                     << QStringList{"checking", "downloading", "restartRequired"}
                                     << AppUpdateResult::downloadedRestartRequired << QString()
                                     << (readState + QStringList{"status", "download"} + readState +
                                         QStringList{"status"})
                                     << "Patch 4 pending";
        // The state is read again but the status is not asked twice. The fake keeps next at 3, so
        // the label has nothing pending.
        QTest::newRow("restart required")
            << true << UpdaterStatus::restartRequired << Step::none << QStringList{"checking", "restartRequired"}
            << AppUpdateResult::restartAlreadyRequired << QString() << (readState + QStringList{"status"} + readState)
            << "Patch 3";
        // The labels come from the reads made before the status call, so they are filled even
        // though the server gives no answer.
        QTest::newRow("server unavailable")
            << true << UpdaterStatus::unavailable << Step::none << QStringList{"checking", "unavailable"}
            << AppUpdateResult::unavailable << AppUpdateService::serverUnavailableMessage
            << (readState + QStringList{"status"}) << "Patch 3";
        // The first read fails, so next is not asked for and the label stays empty.
        QTest::newRow("reading throws") << true << UpdaterStatus::upToDate << Step::read
                                        << QStringList{"checking", "error"} << AppUpdateResult::failed << QString()
                                        << QStringList{"current"} << QString();
        QTest::newRow("status throws") << true << UpdaterStatus::upToDate << Step::status
                                       << QStringList{"checking", "error"} << AppUpdateResult::failed << QString()
                                       << (readState + QStringList{"status"}) << "Patch 3";
        // After a failed download the state is not read again, so the label still shows what the
        // opening reads found.
        QTest::newRow("download throws") << true << UpdaterStatus::newerPatchAvailable << Step::download
                                         << QStringList{"checking", "downloading", "error"} << AppUpdateResult::failed
                                         << QString() << (readState + QStringList{"status", "download"}) << "Patch 3";
    }

    void eachUpdaterAnswer()
    {
        QFETCH(bool, present);
        QFETCH(UpdaterStatus, status);
        QFETCH(Step, throwAt);
        QFETCH(QStringList, phases);
        QFETCH(AppUpdateResult, result);
        QFETCH(QString, message);
        QFETCH(QStringList, calls);
        QFETCH(QString, nextLabel);

        // Created before the rig so that it already listens when the service is built.
        LogCapture log;
        Rig rig;
        rig.updater->present = present;
        rig.updater->status = status;
        rig.updater->throwAt = throwAt;
        // Current and next start out equal, which gives the label "Patch 3"; only a successful
        // download moves next to 4.
        rig.updater->current = 3;
        rig.updater->next = 3;
        rig.updater->nextAfterDownload = 4;

        // Building the service must not start a check by itself.
        QCOMPARE(rig.service->phase(), AppUpdatePhase::idle);
        QCOMPARE(rig.check(), result);
        QCOMPARE(rig.phases, phases);
        QCOMPARE(rig.service->messageText(), message);
        // Without a text the message must be absent, not present and empty; messageText alone
        // would hide the difference.
        QCOMPARE(rig.service->message().has_value(), !message.isEmpty());
        QCOMPARE(rig.updater->calls, calls);
        QCOMPARE(rig.service->nextPatchLabel(), nextLabel);
        // Busy must end on the failing rows too, or the next check would be turned away.
        QVERIFY(!rig.service->isBusy());
        if (result == AppUpdateResult::failed)
            QVERIFY(log.contains(QStringLiteral("Update check failed")));

        // The service is free for the next check, which starts from checking again.
        rig.phases.clear();
        // Takes the failure away, so the second check shows that an earlier error does not stick.
        rig.updater->throwAt = Step::none;
        rig.check();
        // value(0) gives an empty string for an empty list, so a check that never started fails
        // the comparison instead of reading out of range.
        QCOMPARE(rig.phases.value(0), QStringLiteral("checking"));
    }

    // Holds the first check inside the status call, starts a second one, then lets the first
    // finish and checks that the second left no trace.
    void aSecondCheckWhileOneRunsReturnsAtOnce()
    {
        Rig rig;
        rig.updater->holdStatus = true;
        rig.updater->status = UpdaterStatus::newerPatchAvailable;
        // No current patch is set, so after the download the label compares the base release with
        // 1 and reads "Patch 1 pending".
        rig.updater->nextAfterDownload = 1;
        // A QCoro task starts running at the call, so the check has already got as far as the held
        // status when this line returns.
        auto first = rig.service->checkAndInstallLatest();
        QVERIFY(!first.isReady());
        QCOMPARE(rig.service->phase(), AppUpdatePhase::checking);

        auto second = rig.service->checkAndInstallLatest();
        // Ready without any event loop: the second call does not queue behind the first.
        QVERIFY(second.isReady());
        // A call that is turned away answers alreadyRunningLatest, here before the updater has
        // given any status.
        QCOMPARE(QCoro::waitFor(second), AppUpdateResult::alreadyRunningLatest);
        QCOMPARE(rig.phases, QStringList{"checking"});
        QCOMPARE(rig.updater->calls, (QStringList{"current", "next", "status"}));

        // Must be cleared before the signal: the service asks for the status again after the
        // download, and with the hold still on that call would wait for a second signal that no
        // one sends.
        rig.updater->holdStatus = false;
        Q_EMIT rig.updater->released();
        QCOMPARE(QCoro::waitFor(first), AppUpdateResult::downloadedRestartRequired);
        QCOMPARE(rig.phases, (QStringList{"checking", "downloading", "restartRequired"}));
        QCOMPARE(rig.service->nextPatchLabel(), QStringLiteral("Patch 1 pending"));
    }

    // The next label counts as pending only when next has a value that differs from current.
    void patchLabels_data()
    {
        QTest::addColumn<std::optional<int>>("current");
        QTest::addColumn<std::optional<int>>("next");
        QTest::addColumn<QString>("currentLabel");
        QTest::addColumn<QString>("nextLabel");
        const std::optional<int> none;
        QTest::newRow("3 and 3") << std::optional<int>(3) << std::optional<int>(3) << "Patch 3"
                                 << "Patch 3";
        QTest::newRow("3 and 4") << std::optional<int>(3) << std::optional<int>(4) << "Patch 3"
                                 << "Patch 4 pending";
        // With no next patch the label falls back to the current one.
        QTest::newRow("3 and none") << std::optional<int>(3) << none << "Patch 3"
                                    << "Patch 3";
        // The base release has no label of its own, but a patch waiting on top of it is still
        // announced.
        QTest::newRow("base and 1") << none << std::optional<int>(1) << ""
                                    << "Patch 1 pending";
        QTest::newRow("base and none") << none << none << ""
                                       << "";
    }

    void patchLabels()
    {
        QFETCH(std::optional<int>, current);
        QFETCH(std::optional<int>, next);
        QFETCH(QString, currentLabel);
        QFETCH(QString, nextLabel);
        LogCapture log;
        Rig rig;
        rig.updater->current = current;
        rig.updater->next = next;
        // The labels stay empty until a check has read the state; reading them does not ask the
        // updater.
        QCOMPARE(rig.service->currentPatchLabel(), QString());
        // The fake's status is upToDate by default, so this check reads the state without changing
        // it.
        rig.check();
        QCOMPARE(rig.service->currentPatchLabel(), currentLabel);
        QCOMPARE(rig.service->nextPatchLabel(), nextLabel);
        // Builds the expected line from the row's own values: 3 and no value give "Patch state:
        // current 3 next none", while no current value is written as "base".
        const QString line = QStringLiteral("Patch state: current %1 next %2")
                                 .arg(current ? QString::number(*current) : QStringLiteral("base"),
                                      next ? QString::number(*next) : QStringLiteral("none"));
        QVERIFY2(log.contains(line), qPrintable(log.lines().join('\n')));
    }

    void noUpdaterLeavesTheLabelsEmpty()
    {
        Rig rig;
        rig.updater->present = false;
        // Both numbers are set so that a service which read them anyway would show "Patch 3" and
        // "Patch 4 pending" and fail the test.
        rig.updater->current = 3;
        rig.updater->next = 4;
        QVERIFY(!rig.service->isAvailable());
        rig.check();
        QCOMPARE(rig.service->currentPatchLabel(), QString());
        QCOMPARE(rig.service->nextPatchLabel(), QString());
    }

    // Every failing row ends in restartRequired again, so the restart can be asked for once more.
    void restart_data()
    {
        QTest::addColumn<RestartAnswer>("answer");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QStringList>("phases");
        QTest::newRow("success") << RestartAnswer::success << true << QString() << QStringList{"restarting"};
        QTest::newRow("failure with a message") << RestartAnswer::failureWithMessage << false << "launcher gone"
                                                << QStringList{"restarting", "restartRequired"};
        QTest::newRow("failure with a code")
            << RestartAnswer::failureWithCode << false << "E17" << QStringList{"restarting", "restartRequired"};
        // With neither message nor code the service supplies its own fixed text.
        QTest::newRow("bare failure") << RestartAnswer::bareFailure << false << "Unknown restart error"
                                      << QStringList{"restarting", "restartRequired"};
        QTest::newRow("throws") << RestartAnswer::throws << false << "quit layer broke"
                                << QStringList{"restarting", "restartRequired"};
    }

    void restart()
    {
        QFETCH(RestartAnswer, answer);
        QFETCH(bool, success);
        QFETCH(QString, reason);
        QFETCH(QStringList, phases);
        LogCapture log;
        Rig rig;
        // The shortest way to the restartRequired phase, as it needs no download.
        rig.updater->status = UpdaterStatus::restartRequired;
        rig.restart->answer = answer;
        // Without this the restart would be put off and the facility never called.
        rig.service->setRestartAllowed(true);
        QCOMPARE(rig.check(), AppUpdateResult::restartAlreadyRequired);
        // Drops the phases of the check, so the comparison below covers the restart alone.
        rig.phases.clear();

        const AppRestartResult r = rig.restartNow();
        QCOMPARE(r.success, success);
        QCOMPARE(r.message.value_or(QString()), reason);
        QVERIFY(!r.deferred);
        QCOMPARE(rig.phases, phases);
        QCOMPARE(rig.restart->calls, 1);
        // Checks both ways: a failure must log its reason, and a success, whose reason is empty,
        // must not log the opening words at all.
        QCOMPARE(log.contains(QStringLiteral("App restart failed: ") + reason), !success);
    }

    // In the idle row no check runs, so its status value is never asked for.
    void restartOutsideRestartRequiredChangesNothing_data()
    {
        QTest::addColumn<bool>("runCheck");
        QTest::addColumn<UpdaterStatus>("status");
        QTest::newRow("idle") << false << UpdaterStatus::upToDate;
        QTest::newRow("upToDate") << true << UpdaterStatus::upToDate;
        QTest::newRow("unavailable") << true << UpdaterStatus::unavailable;
    }

    void restartOutsideRestartRequiredChangesNothing()
    {
        QFETCH(bool, runCheck);
        QFETCH(UpdaterStatus, status);
        Rig rig;
        // Allowed on purpose: the refusal has to come from the phase, not from a kiosk that is in
        // use.
        rig.service->setRestartAllowed(true);
        rig.updater->status = status;
        if (runCheck)
            rig.check();
        const AppUpdatePhase before = rig.service->phase();
        // Set up after the check, so only signals caused by the restart request are counted.
        QSignalSpy changed(rig.service.get(), &AppUpdateService::changed);

        const AppRestartResult r = rig.restartNow();
        QVERIFY(!r.success);
        // A request in the wrong phase is turned down without a reason text, unlike a restart that
        // was tried and failed.
        QVERIFY(!r.message);
        QCOMPARE(rig.service->phase(), before);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(rig.restart->calls, 0);
    }

    void restartWaitsUntilTheKioskIsFree()
    {
        Rig rig;
        rig.updater->status = UpdaterStatus::restartRequired;
        // A new service does not allow restarts until it is told that the kiosk is free.
        QVERIFY(!rig.service->restartAllowed());
        rig.check();
        rig.phases.clear();

        const AppRestartResult r = rig.restartNow();
        QVERIFY(!r.success);
        // Deferred tells the caller that the request is remembered, which sets it apart from a
        // failure; the phase stays restartRequired meanwhile.
        QVERIFY(r.deferred);
        QCOMPARE(rig.restart->calls, 0);
        QCOMPARE(rig.service->phase(), AppUpdatePhase::restartRequired);
        QVERIFY(rig.phases.isEmpty());

        // Becoming free runs the restart that waited; only once.
        rig.service->setRestartAllowed(true);
        // Polls with the event loop running, so the restart need not have begun when the setter
        // returns.
        QTRY_COMPARE(rig.restart->calls, 1);
        QCOMPARE(rig.phases, QStringList{"restarting"});
        // Going busy and free again must not repeat the restart, because the waiting request was
        // used up the first time.
        rig.service->setRestartAllowed(false);
        rig.service->setRestartAllowed(true);
        QCOMPARE(rig.restart->calls, 1);
    }

    void aNewCheckDropsAWaitingRestart()
    {
        Rig rig;
        rig.updater->status = UpdaterStatus::restartRequired;
        rig.check();
        // Leaves a restart waiting, which the next check has to cancel.
        QVERIFY(rig.restartNow().deferred);
        // A new chooser checks again and asks for the restart itself.
        rig.check();
        rig.service->setRestartAllowed(true);
        // Lets queued work run first; otherwise a count of zero could just mean that the restart
        // had not begun yet.
        QCoreApplication::processEvents();
        QCOMPARE(rig.restart->calls, 0);
        // Only the waiting request was dropped: the second check ended in restartRequired again,
        // so a fresh request works at once.
        QVERIFY(rig.restartNow().success);
        QCOMPARE(rig.restart->calls, 1);
    }

    // Goes through the shared instance, unlike the tests above, which build their own services.
    // That is why it can still expect the idle phase here.
    void theKioskServiceIsReadableFromQml()
    {
        // This build has no update address or key: the updater is not installed.
        QuickHarness h;
        // The properties are bindings, so they follow the service later on. The completed handler
        // writes in the other direction, from QML into the service.
        QQuickItem *item = h.loadItem("Item { property string phase: AppUpdateService.phaseName\n"
                                      "  property string label: AppUpdateService.nextPatchLabel\n"
                                      "  property bool available: AppUpdateService.isAvailable\n"
                                      "  Component.onCompleted: AppUpdateService.restartAllowed = true }");
        QVERIFY2(item, qPrintable(h.errors()));
        QCOMPARE(item->property("phase").toString(), QStringLiteral("idle"));
        QCOMPARE(item->property("label").toString(), QString());
        QCOMPARE(item->property("available").toBool(), false);
        // Shows that QML and C++ reach the same object.
        QVERIFY(AppUpdateService::instance()->restartAllowed());

        QCOMPARE(QCoro::waitFor(AppUpdateService::instance()->checkAndInstallLatest()), AppUpdateResult::unavailable);
        // The binding must have been told of the change: nothing reloads the item between the two
        // phase checks.
        QCOMPARE(item->property("phase").toString(), QStringLiteral("unavailable"));
    }
};

QTEST_MAIN(TestAppUpdateService)
#include "tst_app_update_service.moc"
