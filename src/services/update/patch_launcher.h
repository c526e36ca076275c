// What the installation starts instead of the kiosk: promotes a staged patch that checks
// out against its signed manifest, runs the kiosk from the current patch, rolls back when a
// new patch does not report itself healthy in time, and starts a kiosk again that crashed
// or ended without being asked to.
#pragma once

#include "kiosk_restart_policy.h"
#include "patch_manifest.h"
#include "patch_store.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QStringList>

class QProcess;

struct LauncherConfig
{
    QString storeRoot;
    QString baseProgram; // the kiosk of the installed release
    QStringList arguments;
    QByteArray publicKey; // 32 raw bytes; without it no patch is ever run
    QString release;
    PatchLimits limits;
    int healthTimeoutMs = 120000;
    int healthPollMs = 250;
    int stopGraceMs = 5000;
    int startTimeoutMs = 30000;
    Clock *clock = nullptr; // times the waits before starting again; none: the system's
};

class PatchLauncher : public QObject
{
    Q_OBJECT
public:
    static constexpr int failedToStartExitCode = 127;
    // The launcher's code when it gave up starting a kiosk that keeps ending.
    static constexpr int gaveUpExitCode = 1;

    explicit PatchLauncher(LauncherConfig config, QObject *parent = nullptr);

    // Runs the kiosk until staff close it (answers 0). A restart it asks for starts it again
    // at once; a crash or any other end starts it again after the policy's wait, until the
    // policy gives up (answers gaveUpExitCode). A kiosk that cannot start at all answers
    // failedToStartExitCode.
    QCoro::Task<int> run();

    // Promotes the staged patch when it checks out, else throws it away; removes
    // patches nothing points to.
    void applyStaged();

    const PatchStore &store() const { return _store; }

Q_SIGNALS:
    // A kiosk process is running (tests watch it).
    void kioskStarted(qint64 pid, const QString &program);

private:
    struct KioskEnd
    {
        bool started = true;
        bool crashed = false;
        int code = 0; // the exit code, or the signal that ended a crashed kiosk
    };

    QCoro::Task<KioskEnd> runCurrent();
    QCoro::Task<bool> waitHealthy(QProcess *process, qint64 processId);
    QCoro::Task<> stop(QProcess *process);
    void rollBack(int failed, const QString &why);

    LauncherConfig _config;
    PatchStore _store;
    QSet<int> _failed; // rolled back in this run, even if the state could not be written
    KioskRestartPolicy _restarts;
};
