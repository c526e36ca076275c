// What the installation starts instead of the kiosk.
#include "patch_launcher.h"

#include "log.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/prctl.h>

namespace {
// Keeps one kiosk process running and decides before each start which program that is. The loop in
// run has applyStaged promote a waiting patch, then runCurrent start the chosen program and tell
// how it ended, which decides between an immediate start, a delayed one and the end. They share
// the state recorded in the store, which is read afresh for each attempt because rollBack changes
// it in between. A promoted patch stays on trial until its kiosk writes its process id to the
// health file. The launcher may be destroyed during a wait, so run, runCurrent and waitHealthy
// check a QPointer before they go on.
struct DeleteLater
{
    void operator()(QObject *o) const { o->deleteLater(); }
};

// QProcess::stateChanged is a private signal, which cannot be awaited as it stands.
class StateRelay : public QObject
{
    Q_OBJECT
public:
    explicit StateRelay(QProcess *process) { connect(process, &QProcess::stateChanged, this, &StateRelay::changed); }
Q_SIGNALS:
    void changed();
};

// Waits until done() holds or ms pass (ms < 0: no limit); answers done(). Follows the
// process's state changes, then leaves the signal's emission before going on.
QCoro::Task<bool> waitForState(QProcess *process, std::function<bool()> done, int ms)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // The coroutine resumes inside this relay's own signal, so the relay must not be deleted on
    // the spot.
    std::unique_ptr<StateRelay, DeleteLater> relay(new StateRelay(process));
    while (!done()) {
        // The limit covers the whole wait, not each state change: with 5000 ms and a change after
        // 1200, the next wait gets 3800. -1 makes QCoro wait without a limit.
        const qint64 left = ms < 0 ? -1 : ms - elapsed.elapsed();
        if (ms >= 0 && left <= 0)
            break;
        co_await qCoro(relay.get(), &StateRelay::changed, std::chrono::milliseconds(left));
    }
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // Asked again because the state may have changed during the turn of the event loop above.
    co_return done();
}

// Answers the process id once it runs, 0 when it did not start. The id is taken as the
// process starts: a short-lived kiosk may have ended again by the time this returns.
QCoro::Task<qint64> waitStarted(QProcess *process, int ms)
{
    // Shared because the function writing it is moved into waitForState and is gone by the time
    // the id is read here.
    auto pid = std::make_shared<qint64>(0);
    std::function<bool()> leftStarting = [process, pid] {
        if (process->state() == QProcess::Running)
            *pid = process->processId();
        return process->state() != QProcess::Starting;
    };
    co_await waitForState(process, std::move(leftStarting), ms);
    // A start that runs out of time also answers 0, since the id is stored only once the process
    // was seen running.
    co_return process->error() == QProcess::FailedToStart ? 0 : *pid;
}

QCoro::Task<bool> waitFinished(QProcess *process, int ms)
{
    std::function<bool()> ended = [process] { return process->state() == QProcess::NotRunning; };
    const bool finished = co_await waitForState(process, std::move(ended), ms);
    co_return finished;
}

class ClockRelay : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void fired();
};

// Waits ms on clock, then leaves the timer's callback before going on.
QCoro::Task<> sleepOn(Clock *clock, int ms)
{
    std::unique_ptr<ClockRelay, DeleteLater> relay(new ClockRelay);
    ClockRelay *r = relay.get();
    clock->singleShot(ms, r, [r] { Q_EMIT r->fired(); });
    co_await qCoro(r, &ClockRelay::fired);
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

QString secondsText(int ms)
{
    // 5000 gives "5 s", 1500 gives "1500 ms".
    return ms % 1000 == 0 ? QStringLiteral("%1 s").arg(ms / 1000) : QStringLiteral("%1 ms").arg(ms);
}
} // namespace

PatchLauncher::PatchLauncher(LauncherConfig config, QObject *parent)
    : QObject(parent), _config(std::move(config)), _store(_config.storeRoot),
      _restarts(_config.clock ? _config.clock : Clock::system())
{
}

void PatchLauncher::applyStaged()
{
    PatchStoreState state = _store.readState();
    if (const std::optional<int> staged = _store.readStaged()) {
        QString why;
        // The first reason found drops the patch, and the costly verification comes last. With
        // patch 7 current, a staged 7 or 6 is dropped unread, while 8 is verified unless it is the
        // refused one.
        if (_config.publicKey.size() != 32)
            why = QStringLiteral("this installation has no update key");
        else if (state.current && *staged <= *state.current)
            why = QStringLiteral("it is not newer than the current patch");
        else if (state.refused && *staged == *state.refused)
            why = QStringLiteral("it was rolled back before");
        else if (const auto verified = _store.verifyPatch(*staged, _config.publicKey, _config.release, _config.limits);
                 !verified)
            why = verified.error();

        if (why.isEmpty()) {
            // With 7 current and 5 previous, promoting 8 makes 7 the fallback if it was confirmed,
            // but keeps 5 if 7 is still on trial.
            PatchStoreState next = state;
            // A current patch still on trial never proved itself: keep the older fallback.
            next.previous = (state.trial && state.trial == state.current) ? state.previous : state.current;
            next.current = staged;
            next.trial = staged;
            if (_store.writeState(next)) {
                // Follows only a successful write, so the clean-up below spares the patches that
                // are really on record.
                state = next;
                qCInfo(lcUpdate) << "Promoted patch" << *staged;
            } else {
                qCWarning(lcUpdate) << "Could not record patch" << *staged << "as current; it is dropped";
            }
        } else {
            qCWarning(lcUpdate).noquote() << QStringLiteral("Dropped staged patch %1: %2").arg(*staged).arg(why);
        }
        // Cleared after the state is written: if the launcher stops in between, the next run finds
        // the staged patch already current and merely drops it.
        _store.writeStaged(std::nullopt);
    }
    QSet<int> keep;
    if (state.current)
        keep.insert(*state.current);
    if (state.previous)
        keep.insert(*state.previous);
    _store.removeAllBut(keep);
}

void PatchLauncher::rollBack(int failed, const QString &why)
{
    qCWarning(lcUpdate).noquote() << QStringLiteral("Rolling back patch %1: %2").arg(failed).arg(why);
    // Remembered in memory too, so runCurrent passes over this patch even when the rollback cannot
    // be written to the store.
    _failed.insert(failed);
    PatchStoreState state = _store.readState();
    // With 7 current and 5 previous, a failed 7 leaves 5 current, no previous and 7 refused. If 5
    // fails as well, no patch is left and the base release runs.
    if (state.current == failed) {
        state.current = state.previous;
        state.previous.reset();
    }
    if (state.previous == failed)
        state.previous.reset();
    state.trial.reset();
    state.refused = failed;
    if (!_store.writeState(state))
        qCWarning(lcUpdate) << "Could not record the rollback of patch" << failed;
    _store.removePatch(failed);
}

QCoro::Task<int> PatchLauncher::run()
{
    QPointer guard(this);
    // The kiosk writes its health report and stages patches here.
    QDir().mkpath(_store.root());
    Clock *clock = _config.clock ? _config.clock : Clock::system();
    for (;;) {
        applyStaged();
        const KioskEnd end = co_await runCurrent();
        if (!guard || !end.started)
            co_return failedToStartExitCode;
        // The crash flag is tested first because the code of a crash is a signal number, which
        // could equal one of the launcher's exit codes. A requested restart does not count towards
        // the restart limit.
        if (!end.crashed && end.code == LauncherProtocol::restartExitCode) {
            qCInfo(lcUpdate) << "The kiosk asked for a restart";
            continue;
        }
        if (!end.crashed && end.code == LauncherProtocol::closeExitCode) {
            qCInfo(lcUpdate) << "The kiosk was closed through its kiosk controls";
            co_return 0;
        }
        const QString how = end.crashed ? QStringLiteral("crashed (signal %1)").arg(end.code)
                                        : QStringLiteral("ended unasked (exit code %1)").arg(end.code);
        // Waits are 1, 5 and 30 seconds, then 60 each time; the eleventh unasked end within ten
        // minutes gets none.
        const std::optional<int> delay = _restarts.nextDelayMs();
        if (!delay) {
            qCCritical(lcUpdate).noquote() << QStringLiteral("The kiosk %1; it was started again %2 times within %3 "
                                                             "minutes, the launcher gives up")
                                                  .arg(how)
                                                  .arg(KioskRestartPolicy::maxRestarts)
                                                  .arg(KioskRestartPolicy::spanMs / 60000);
            co_return gaveUpExitCode;
        }
        qCWarning(lcUpdate).noquote()
            << QStringLiteral("The kiosk %1; starting it again in %2").arg(how, secondsText(*delay));
        co_await sleepOn(clock, *delay);
        if (!guard)
            co_return failedToStartExitCode;
    }
}

QCoro::Task<PatchLauncher::KioskEnd> PatchLauncher::runCurrent()
{
    QPointer guard(this);
    for (;;) {
        const PatchStoreState state = _store.readState();
        std::optional<int> patch = state.current;
        if (patch && _failed.contains(*patch))
            patch = (state.previous && !_failed.contains(*state.previous)) ? state.previous : std::nullopt;

        QString program = _config.baseProgram;
        if (patch) {
            // Verified before every start, not just at promotion, as the files may have changed
            // since. Each rollback adds to _failed, so the loop runs out of patches and reaches
            // the base program.
            const auto verified = _store.verifyPatch(*patch, _config.publicKey, _config.release, _config.limits);
            if (!verified) {
                rollBack(*patch, verified.error());
                continue;
            }
            program = _store.programPath(*patch);
            QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        const bool onTrial = patch && state.trial == patch;

        // A report left by an earlier kiosk must not vouch for this one.
        QFile::remove(_store.healthFile());
        // Deleted later: the awaits below resume from inside the process's own signals.
        std::unique_ptr<QProcess, DeleteLater> owned(new QProcess);
        QProcess &process = *owned;
        process.setProgram(program);
        process.setArguments(_config.arguments);
        process.setWorkingDirectory(QFileInfo(program).absolutePath());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // LauncherRestart looks for this variable; without it the kiosk would neither report
        // healthy nor use the launcher's exit codes.
        env.insert(QString::fromLatin1(LauncherProtocol::storeEnv), _store.root());
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.setInputChannelMode(QProcess::ForwardedInputChannel);
        // The kiosk does not outlive its launcher: a session that is stopped leaves no
        // kiosk behind on the screen.
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        process.start();
        const qint64 pid = co_await waitStarted(owned.get(), _config.startTimeoutMs);
        if (!guard)
            co_return KioskEnd{false};
        // A patch that does not start is replaced at once by the next choice; for the base release
        // there is nothing to fall back to.
        if (pid == 0) {
            if (patch) {
                rollBack(*patch, QStringLiteral("its kiosk did not start: ") + process.errorString());
                continue;
            }
            qCCritical(lcUpdate).noquote() << "The kiosk did not start:" << process.errorString();
            co_return KioskEnd{false};
        }
        qCInfo(lcUpdate).noquote() << "Started the kiosk"
                                   << (patch ? QStringLiteral("of patch %1").arg(*patch)
                                             : QStringLiteral("of the base release"))
                                   << QStringLiteral("(process %1)").arg(pid);
        Q_EMIT kioskStarted(pid, program);

        if (onTrial) {
            const bool healthy = co_await waitHealthy(owned.get(), pid);
            if (!guard)
                co_return KioskEnd{false};
            if (!healthy) {
                co_await stop(owned.get());
                if (!guard)
                    co_return KioskEnd{false};
                rollBack(*patch, QStringLiteral("its kiosk did not report healthy in time"));
                continue;
            }
            // Clearing the trial makes this patch a valid fallback for the next promotion, and
            // later starts skip the health wait.
            PatchStoreState confirmed = _store.readState();
            confirmed.trial.reset();
            _store.writeState(confirmed);
            qCInfo(lcUpdate) << "Patch" << *patch << "reported healthy";
        }

        if (process.state() != QProcess::NotRunning)
            co_await waitFinished(owned.get(), -1);
        if (!guard)
            co_return KioskEnd{false};
        // For a crash Qt keeps the signal that ended the process as its exit code.
        co_return KioskEnd{true, process.exitStatus() == QProcess::CrashExit, process.exitCode()};
    }
}

QCoro::Task<bool> PatchLauncher::waitHealthy(QProcess *process, qint64 processId)
{
    QPointer guard(this);
    const QByteArray pid = QByteArray::number(processId);
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        QFile report(_store.healthFile());
        // The report is read before the process state, so a kiosk that reported and ended between
        // two polls still counts as healthy. One that ended without a report does not, whatever
        // its exit code.
        if (report.open(QIODevice::ReadOnly) && report.read(64).trimmed() == pid)
            co_return true;
        if (process->state() == QProcess::NotRunning || elapsed.elapsed() >= _config.healthTimeoutMs)
            co_return false;
        co_await QCoro::sleepFor(std::chrono::milliseconds(_config.healthPollMs));
        if (!guard)
            co_return false;
    }
}

QCoro::Task<> PatchLauncher::stop(QProcess *process)
{
    if (process->state() == QProcess::NotRunning)
        co_return;
    // Asks first, so the kiosk can end by itself within the grace time; kill is for one that does
    // not react.
    process->terminate();
    const bool ended = co_await waitFinished(process, _config.stopGraceMs);
    if (ended)
        co_return;
    process->kill();
    co_await waitFinished(process, _config.stopGraceMs);
}

#include "patch_launcher.moc"
