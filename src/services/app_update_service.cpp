// The kiosk's self-update service.
#include "app_update_service.h"

#include "detached_task.h"
#include "launcher_restart.h"
#include "log.h"
#include "signed_patch_updater.h"

#include <QMetaEnum>
#include <QPointer>
#include <QQmlEngine>

namespace {
// Turns an optional patch number into log text: a held 3 gives "3", an empty optional gives the
// caller's word, so the line in _readPatchState() can read "current base next none".
QString patchText(const std::optional<int> &patch, const char *none)
{
    return patch ? QString::number(*patch) : QString::fromLatin1(none);
}
} // namespace

// The switch has no default case, so a compiler with switch warnings on can point out an
// enumerator added later without a name.
QString updaterStatusName(UpdaterStatus status)
{
    switch (status) {
    case UpdaterStatus::upToDate:
        return QStringLiteral("upToDate");
    case UpdaterStatus::newerPatchAvailable:
        return QStringLiteral("newerPatchAvailable");
    case UpdaterStatus::restartRequired:
        return QStringLiteral("restartRequired");
    case UpdaterStatus::unavailable:
        return QStringLiteral("unavailable");
    }
    // Reached only by a value outside the enumerators above; the caller then gets a null string.
    return QString();
}

QString appUpdateResultName(AppUpdateResult result)
{
    switch (result) {
    case AppUpdateResult::alreadyRunningLatest:
        return QStringLiteral("alreadyRunningLatest");
    case AppUpdateResult::downloadedRestartRequired:
        return QStringLiteral("downloadedRestartRequired");
    case AppUpdateResult::restartAlreadyRequired:
        return QStringLiteral("restartAlreadyRequired");
    case AppUpdateResult::unavailable:
        return QStringLiteral("unavailable");
    case AppUpdateResult::failed:
        return QStringLiteral("failed");
    }
    return QString();
}

// Both pointers must be non-null: the methods call through them without a check.
AppUpdateService::AppUpdateService(std::unique_ptr<CodePatchUpdater> updater, std::unique_ptr<RestartFacility> restart)
    : _updater(std::move(updater)), _restart(std::move(restart))
{
}

// A check or restart suspended at this moment finds its QPointer guard null when it resumes, and
// touches no member after that.
AppUpdateService::~AppUpdateService() = default;

// The constructor is private, so std::make_unique cannot reach it and the object is built with new
// here.
std::unique_ptr<AppUpdateService> AppUpdateService::make(std::unique_ptr<CodePatchUpdater> updater,
                                                         std::unique_ptr<RestartFacility> restart)
{
    return std::unique_ptr<AppUpdateService>(new AppUpdateService(std::move(updater), std::move(restart)));
}

namespace {
// Not owned: whoever installs a service must call setInstance(nullptr) before destroying it, or
// instance() hands out a dangling pointer.
AppUpdateService *gInstalled = nullptr;
}

void AppUpdateService::setInstance(AppUpdateService *service)
{
    // create() hands this object to QML; without C++ ownership a QML engine could delete it
    // although C++ code still holds it.
    if (service)
        QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    gInstalled = service;
}

AppUpdateService *AppUpdateService::instance()
{
    // Tested on each call and before the static below, so a service installed early enough keeps
    // the kiosk's own from being built at all.
    if (gInstalled)
        return gInstalled;
    // Built once, on the first call that gets this far, and not deleted afterwards, so the pointer
    // stays valid until the process ends.
    static AppUpdateService *service = [] {
        auto *s = new AppUpdateService(std::make_unique<SignedPatchUpdater>(UpdaterConfig::fromBuildSettings()),
                                       std::make_unique<LauncherRestart>());
        QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
        return s;
    }();
    return service;
}

AppUpdateService *AppUpdateService::create(QQmlEngine *, QJSEngine *)
{
    return instance();
}

// changed() also announces the message and both patch labels, so callers store those first and
// call this last.
void AppUpdateService::setPhase(AppUpdatePhase phase)
{
    _phase = phase;
    Q_EMIT changed();
}

QString AppUpdateService::phaseName() const
{
    return QString::fromLatin1(QMetaEnum::fromType<AppUpdatePhase>().valueToKey(int(_phase)));
}

bool AppUpdateService::isAvailable() const
{
    return _updater->isPresent();
}

QString AppUpdateService::currentPatchLabel() const
{
    return _currentPatch ? QStringLiteral("Patch %1").arg(*_currentPatch) : QString();
}

QString AppUpdateService::nextPatchLabel() const
{
    // With current 4 and next 5 the label is "Patch 5 pending"; with both at 4 it is "Patch 4";
    // with no current patch and next 1 it is "Patch 1 pending".
    if (_nextPatch && (!_currentPatch || *_nextPatch != *_currentPatch))
        return QStringLiteral("Patch %1 pending").arg(*_nextPatch);
    return currentPatchLabel();
}

// Stores both numbers without a signal of its own; the labels reach QML with the caller's next
// setPhase().
QCoro::Task<> AppUpdateService::_readPatchState()
{
    // The service may be destroyed while a read is awaited, so the guard is tested after each
    // co_await before a member is touched.
    QPointer guard(this);
    const std::optional<int> current = co_await _updater->readCurrentPatch();
    if (!guard)
        co_return;
    _currentPatch = current;
    const std::optional<int> next = co_await _updater->readNextPatch();
    if (!guard)
        co_return;
    _nextPatch = next;
    qCDebug(lcUpdate).noquote() << "Patch state: current" << patchText(_currentPatch, "base") << "next"
                                << patchText(_nextPatch, "none");
}

QCoro::Task<AppUpdateResult> AppUpdateService::checkAndInstallLatest()
{
    // A second call during a check returns at once and leaves phase and message to the check that
    // is running.
    if (_busy)
        co_return AppUpdateResult::alreadyRunningLatest;
    _busy = true;
    // A new check drops a restart that was waiting; it must be asked for again once the check has
    // ended.
    _restartDeferred = false;
    _message.reset();
    setPhase(AppUpdatePhase::checking);

    if (!_updater->isPresent()) {
        // Cleared before setPhase(), whose signal runs connected handlers on the spot: one that
        // starts another check must not be turned away as busy.
        _busy = false;
        _message = notInstalledMessage;
        setPhase(AppUpdatePhase::unavailable);
        co_return AppUpdateResult::unavailable;
    }

    QPointer guard(this);
    // Names the stage for the log lines in the catch blocks, so it is updated before the awaits it
    // describes.
    const char *step = "reading the patch state";
    try {
        co_await _readPatchState();
        if (!guard)
            co_return AppUpdateResult::failed;
        step = "asking for the status";
        const UpdaterStatus status = co_await _updater->checkStatus();
        if (!guard)
            co_return AppUpdateResult::failed;
        qCDebug(lcUpdate).noquote() << "Updater status:" << updaterStatusName(status);

        switch (status) {
        case UpdaterStatus::upToDate:
            _busy = false;
            setPhase(AppUpdatePhase::upToDate);
            co_return AppUpdateResult::alreadyRunningLatest;
        case UpdaterStatus::newerPatchAvailable:
            setPhase(AppUpdatePhase::downloading);
            step = "downloading and installing the patch";
            co_await _updater->downloadAndInstall();
            if (!guard)
                co_return AppUpdateResult::failed;
            step = "reading the patch state after the download";
            // Read again so that nextPatchLabel() can show the patch just installed.
            co_await _readPatchState();
            if (!guard)
                co_return AppUpdateResult::failed;
            step = "asking for the status after the download";
            // The answer is not used: restartRequired follows whatever it is, and only an
            // exception changes the outcome, to error.
            co_await _updater->checkStatus();
            if (!guard)
                co_return AppUpdateResult::failed;
            _busy = false;
            setPhase(AppUpdatePhase::restartRequired);
            co_return AppUpdateResult::downloadedRestartRequired;
        case UpdaterStatus::restartRequired:
            co_await _readPatchState();
            if (!guard)
                co_return AppUpdateResult::failed;
            _busy = false;
            setPhase(AppUpdatePhase::restartRequired);
            co_return AppUpdateResult::restartAlreadyRequired;
        case UpdaterStatus::unavailable:
            _busy = false;
            _message = serverUnavailableMessage;
            setPhase(AppUpdatePhase::unavailable);
            co_return AppUpdateResult::unavailable;
        }
        // Caught just below, so an unknown status takes the same path as any failed step.
        throw UpdateError("the updater answered an unknown status");
    } catch (const std::exception &e) {
        qCWarning(lcUpdate).noquote()
            << QStringLiteral("Update check failed while %1: %2").arg(QLatin1String(step), QString::fromUtf8(e.what()));
    } catch (...) {
        qCWarning(lcUpdate).noquote()
            << QStringLiteral("Update check failed while %1: unknown error").arg(QLatin1String(step));
    }
    if (!guard)
        co_return AppUpdateResult::failed;
    _busy = false;
    // _message was reset at the start, so the error phase carries no text; the detail is in the
    // log alone.
    setPhase(AppUpdatePhase::error);
    co_return AppUpdateResult::failed;
}

QCoro::Task<AppRestartResult> AppUpdateService::restartToApplyUpdate()
{
    // The default result, without success, message or deferral, means nothing was tried. A call
    // while a restart is already running ends here too, as the phase is then restarting.
    if (_phase != AppUpdatePhase::restartRequired)
        co_return AppRestartResult{};
    if (!_restartAllowed) {
        _restartDeferred = true;
        qCInfo(lcUpdate) << "Restart deferred: the kiosk is in use";
        co_return AppRestartResult{false, restartDeferredMessage, true};
    }
    co_return co_await performRestart();
}

QCoro::Task<AppRestartResult> AppUpdateService::performRestart()
{
    _restartDeferred = false;
    setPhase(AppUpdatePhase::restarting);
    QPointer guard(this);
    QString reason;
    try {
        const RestartOutcome outcome = co_await _restart->restartApplication();
        if (!guard)
            co_return AppRestartResult{outcome.success, outcome.message};
        // The phase stays at restarting, which keeps restartToApplyUpdate() from starting a second
        // restart.
        if (outcome.success)
            co_return AppRestartResult{true, std::nullopt};
        // The message is preferred, then the code, then a fixed text; an empty string counts as
        // missing, so message "" with code "E5" gives "E5".
        if (outcome.message && !outcome.message->isEmpty())
            reason = *outcome.message;
        else if (outcome.code && !outcome.code->isEmpty())
            reason = *outcome.code;
        else
            reason = unknownRestartError;
        qCWarning(lcUpdate).noquote() << "App restart failed: " + reason;
    } catch (const std::exception &e) {
        reason = QString::fromUtf8(e.what());
        qCWarning(lcUpdate).noquote() << "App restart failed: " + reason << "(thrown by the restart facility)";
    } catch (...) {
        reason = unknownRestartError;
        qCWarning(lcUpdate).noquote() << "App restart failed: " + reason << "(thrown by the restart facility)";
    }
    // Going back to restartRequired lets the restart be asked for again.
    if (guard)
        setPhase(AppUpdatePhase::restartRequired);
    co_return AppRestartResult{false, reason};
}

void AppUpdateService::setRestartAllowed(bool allowed)
{
    if (allowed == _restartAllowed)
        return;
    _restartAllowed = allowed;
    Q_EMIT restartAllowedChanged();
    if (allowed && _restartDeferred) {
        _restartDeferred = false;
        // The request may be older than the present state, so it runs only if a patch still waits.
        // It is detached because a property setter cannot await.
        if (_phase == AppUpdatePhase::restartRequired && !_busy)
            runDetached("Deferred restart", runDeferredRestart(), lcUpdate());
    }
}

QCoro::Task<> AppUpdateService::runDeferredRestart()
{
    qCInfo(lcUpdate) << "The kiosk is free: running the deferred restart";
    co_await performRestart(); // never throws; a failure is logged and leaves restartRequired
}
