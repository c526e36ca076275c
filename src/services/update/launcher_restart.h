// The restart facility of a kiosk started by its launcher: the kiosk ends with the
// launcher's restart code and the launcher applies the staged patch and starts it again.
#pragma once

#include "code_patch_updater.h"

#include <functional>

class LauncherRestart : public RestartFacility
{
public:
    // Ends the application with an exit code; tests put a recorder in its place.
    using QuitLayer = std::function<void(int exitCode)>;

    static inline const QString noLauncherCode = QStringLiteral("no-launcher");
    static inline const QString noLauncherMessage = QStringLiteral("The kiosk was not started by its launcher.");

    // startedByLauncher: whether a launcher waits for our exit; by default read from the
    // environment the launcher gives the kiosk.
    explicit LauncherRestart(QuitLayer quit = applicationQuit(), std::optional<bool> startedByLauncher = std::nullopt);

    QCoro::Task<RestartOutcome> restartApplication() override;

    // Leaves the event loop on its next turn, so the caller still gets its answer.
    static QuitLayer applicationQuit();
    static bool launchedByLauncher();
    // The exit code of a kiosk that staff close: the launcher's close code when a launcher
    // waits for it (so that it is not started again), else 0.
    static int closeExitCode();

private:
    QuitLayer _quit;
    bool _startedByLauncher;
};

namespace KioskHealth {
// Tells the launcher that this kiosk runs (call it once the first frame is drawn). A new
// patch that does not say so in time is rolled back. Does nothing without a launcher.
void reportHealthy();
} // namespace KioskHealth
