// The restart facility of a kiosk started by its launcher, and the kiosk's health report.
#include "launcher_restart.h"

#include "log.h"
#include "patch_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QTimer>

// Links a kiosk to its launcher through an environment variable, exit codes and a health file. The
// variable shows that a launcher is waiting; without it a restart is refused and the kiosk runs
// on, closing gives code 0 and no health is reported.
LauncherRestart::LauncherRestart(QuitLayer quit, std::optional<bool> startedByLauncher)
    : _quit(std::move(quit)), _startedByLauncher(startedByLauncher.value_or(launchedByLauncher()))
{
}

bool LauncherRestart::launchedByLauncher()
{
    return !qEnvironmentVariableIsEmpty(LauncherProtocol::storeEnv);
}

int LauncherRestart::closeExitCode()
{
    return launchedByLauncher() ? LauncherProtocol::closeExitCode : 0;
}

LauncherRestart::QuitLayer LauncherRestart::applicationQuit()
{
    return [](int exitCode) {
        QTimer::singleShot(0, QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); });
    };
}

QCoro::Task<RestartOutcome> LauncherRestart::restartApplication()
{
    if (!_startedByLauncher)
        co_return RestartOutcome{false, noLauncherCode, noLauncherMessage};
    qCInfo(lcUpdate) << "Ending the kiosk for the launcher to apply the staged patch";
    _quit(LauncherProtocol::restartExitCode);
    co_return RestartOutcome{true, std::nullopt, std::nullopt};
}

void KioskHealth::reportHealthy()
{
    if (!LauncherRestart::launchedByLauncher())
        return;
    const PatchStore store(PatchStore::defaultRoot());
    QDir().mkpath(store.root());
    // QSaveFile puts the file in place only on commit, so a launcher polling this path never reads
    // half a process id. If the report fails, a patch on trial is rolled back although its kiosk
    // runs.
    QSaveFile f(store.healthFile());
    if (f.open(QIODevice::WriteOnly)) {
        f.write(QByteArray::number(QCoreApplication::applicationPid()));
        if (f.commit())
            return;
    }
    qCWarning(lcUpdate) << "Could not tell the launcher that the kiosk runs";
}
