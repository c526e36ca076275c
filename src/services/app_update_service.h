// The kiosk's one self-update service: runs one update check at a time over the
// code-patch updater, keeps the update phase observable and restarts onto a new patch.
#pragma once

#include "code_patch_updater.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <qqmlintegration.h>

class QQmlEngine;
class QJSEngine;

enum class AppUpdateResult {
    alreadyRunningLatest,
    downloadedRestartRequired,
    restartAlreadyRequired,
    unavailable,
    failed
};

struct AppRestartResult
{
    bool success = false;
    // Why the restart failed, when known.
    std::optional<QString> message;
    // The restart waits until the kiosk is free (see setRestartAllowed); nothing failed.
    bool deferred = false;
};

class AppUpdateService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(AppUpdatePhase phase READ phase NOTIFY changed)
    // The phase's member name ("restartRequired"): QML cannot reach lower-case enum keys.
    Q_PROPERTY(QString phaseName READ phaseName NOTIFY changed)
    Q_PROPERTY(QString message READ messageText NOTIFY changed)
    Q_PROPERTY(QString currentPatchLabel READ currentPatchLabel NOTIFY changed)
    Q_PROPERTY(QString nextPatchLabel READ nextPatchLabel NOTIFY changed)
    Q_PROPERTY(bool isAvailable READ isAvailable CONSTANT)
    Q_PROPERTY(bool restartAllowed READ restartAllowed WRITE setRestartAllowed NOTIFY restartAllowedChanged)

public:
    enum class AppUpdatePhase {
        idle,
        checking,
        downloading,
        restartRequired,
        restarting,
        upToDate,
        unavailable,
        error
    };
    Q_ENUM(AppUpdatePhase)

    static inline const QString notInstalledMessage =
        QStringLiteral("The code-patch updater is not part of this installation.");
    static inline const QString serverUnavailableMessage = QStringLiteral("The update server is unavailable.");
    static inline const QString unknownRestartError = QStringLiteral("Unknown restart error");
    static inline const QString restartDeferredMessage = QStringLiteral("The restart waits until the kiosk is free.");

    // The single service of the running kiosk, over the signed code-patch updater and
    // the launcher's restart.
    static AppUpdateService *instance();
    static AppUpdateService *create(QQmlEngine *, QJSEngine *);
    // Puts another service in the place of the kiosk's own (tests; not owned); nullptr
    // restores it. QML engines made afterwards see it too.
    static void setInstance(AppUpdateService *service);

    // A service over the given updater and restart facility (tests, and instance()).
    static std::unique_ptr<AppUpdateService> make(std::unique_ptr<CodePatchUpdater> updater,
                                                  std::unique_ptr<RestartFacility> restart);
    ~AppUpdateService() override;

    // One update check; never throws.
    QCoro::Task<AppUpdateResult> checkAndInstallLatest();
    // The restart that applies a downloaded patch; never throws.
    QCoro::Task<AppRestartResult> restartToApplyUpdate();

    AppUpdatePhase phase() const { return _phase; }
    QString phaseName() const;
    std::optional<QString> message() const { return _message; }
    QString messageText() const { return _message.value_or(QString()); }
    bool isAvailable() const;
    QString currentPatchLabel() const;
    QString nextPatchLabel() const;
    bool isBusy() const { return _busy; }

    // Whether a restart may end the kiosk now: the service chooser sets it while its
    // tiles show with no visit, registration or reprint under way, and clears it
    // otherwise. A restart asked for while it is false waits and runs as soon as it is
    // set again. False until someone says otherwise, so no driver's work is cut off.
    bool restartAllowed() const { return _restartAllowed; }
    void setRestartAllowed(bool allowed);

Q_SIGNALS:
    // Every phase change, also to the same phase.
    void changed();
    void restartAllowedChanged();

private:
    AppUpdateService(std::unique_ptr<CodePatchUpdater> updater, std::unique_ptr<RestartFacility> restart);

    void setPhase(AppUpdatePhase phase);
    QCoro::Task<> _readPatchState();
    QCoro::Task<AppRestartResult> performRestart();
    QCoro::Task<> runDeferredRestart();

    AppUpdatePhase _phase = AppUpdatePhase::idle;
    std::optional<QString> _message;
    std::optional<int> _currentPatch;
    std::optional<int> _nextPatch;
    bool _busy = false;
    bool _restartAllowed = false;
    bool _restartDeferred = false;
    std::unique_ptr<CodePatchUpdater> _updater;
    std::unique_ptr<RestartFacility> _restart;
};

using AppUpdatePhase = AppUpdateService::AppUpdatePhase;

QString appUpdateResultName(AppUpdateResult result);
