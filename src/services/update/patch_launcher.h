// What the installation starts instead of the kiosk: promotes a staged patch that checks
// out against its signed manifest, runs the kiosk from the current patch, and rolls back
// when a new patch does not report itself healthy in time.
#pragma once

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
};

class PatchLauncher : public QObject
{
    Q_OBJECT
public:
    static constexpr int failedToStartExitCode = 127;

    explicit PatchLauncher(LauncherConfig config, QObject *parent = nullptr);

    // Runs the kiosk, again after each restart it asks for, until it ends otherwise;
    // answers that exit code.
    QCoro::Task<int> run();

    // Promotes the staged patch when it checks out, else throws it away; removes
    // patches nothing points to.
    void applyStaged();

    const PatchStore &store() const { return _store; }

Q_SIGNALS:
    // A kiosk process is running (tests watch it).
    void kioskStarted(qint64 pid, const QString &program);

private:
    QCoro::Task<int> runCurrent();
    QCoro::Task<bool> waitHealthy(QProcess *process, qint64 processId);
    QCoro::Task<> stop(QProcess *process);
    void rollBack(int failed, const QString &why);

    LauncherConfig _config;
    PatchStore _store;
    QSet<int> _failed; // rolled back in this run, even if the state could not be written
};
