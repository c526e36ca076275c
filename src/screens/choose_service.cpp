// The service chooser.
#include "choose_service.h"

#include "after_frame.h"
#include "app_state.h"
#include "app_update_service.h"
#include "config_api_service.h"
#include "detached_task.h"
#include "loading_overlay.h"
#include "log.h"
#include "one_shot.h"
#include "position_provider.h"
#include "translations.h"
#include "yard_positions.h"

#include <QJsonArray>
#include <QJsonValue>
#include <memory>
#include <optional>

namespace {
Clock *gClock = nullptr;

// The answer as a list of entries; nullopt (with the reason logged) when it is not a list.
std::optional<QJsonArray> listAnswer(const QJsonValue &answer, const char *what)
{
    if (answer.isArray())
        return answer.toArray();
    qCWarning(lcApi).noquote()
        << QStringLiteral("Reference lists: the %1 answer is not a list; refresh stopped").arg(QLatin1String(what));
    return std::nullopt;
}

template <typename T> std::optional<QList<T>> entries(const QJsonArray &list, const char *what)
{
    auto parsed = T::listFromJson(list);
    if (!parsed) {
        qCWarning(lcApi).noquote() << QStringLiteral("Reference lists: a %1 entry was refused (%2); refresh stopped")
                                          .arg(QLatin1String(what), parsed.error());
        return std::nullopt;
    }
    return std::move(parsed).value();
}

// Waits ms on clock.
QCoro::Task<> wait(Clock *clock, int ms)
{
    auto shot = std::make_unique<OneShot>();
    OneShot *raw = shot.get();
    clock->singleShot(ms, raw, [raw] { raw->finish(true); });
    co_await raw->wait();
}
} // namespace

QCoro::Task<> refreshReferenceLists(QPointer<AppState> state)
{
    // Each call starts when the one before has answered.
    const QJsonValue customers = co_await ConfigApiService::getAllCustomers();
    const QJsonValue drayage = co_await ConfigApiService::getAllDrayageProviders();
    const QJsonValue terminals = co_await ConfigApiService::getAllContainerTerminals();
    const QJsonValue lines = co_await ConfigApiService::getAllSteamshipLines();
    const QJsonValue railRoads = co_await ConfigApiService::getAllRailRoads();
    const QJsonValue sizes = co_await ConfigApiService::getContainerSizes();
    const QJsonValue yard = co_await ConfigApiService::getYardLocations();
    if (!state)
        co_return;

    // One company list: stored when the answer has entries; false ends the run.
    const auto companies = [&state](const QJsonValue &answer, const char *what,
                                    void (AppState::*store)(const QList<CrmModal> &)) {
        const auto list = listAnswer(answer, what);
        if (!list)
            return false;
        if (list->isEmpty())
            return true;
        const auto parsed = entries<CrmModal>(*list, what);
        if (!parsed)
            return false;
        (state.data()->*store)(*parsed);
        return true;
    };
    if (!companies(customers, "customer", &AppState::updateCustomers) ||
        !companies(drayage, "drayage provider", &AppState::updateDrayageProviders) ||
        !companies(terminals, "container terminal", &AppState::updateContainerTerminals))
        co_return;

    // Rail roads stand in front of the steamship lines, and come only with them.
    const auto lineList = listAnswer(lines, "steamship line");
    if (!lineList)
        co_return;
    if (!lineList->isEmpty()) {
        auto parsedLines = entries<CrmModal>(*lineList, "steamship line");
        if (!parsedLines)
            co_return;
        const auto railList = listAnswer(railRoads, "rail road");
        if (!railList)
            co_return;
        QList<CrmModal> combined;
        if (!railList->isEmpty()) {
            const auto parsedRail = entries<CrmModal>(*railList, "rail road");
            if (!parsedRail)
                co_return;
            combined = *parsedRail;
        }
        combined.append(*parsedLines);
        state->updateSteamshipLines(combined);
    }

    const auto sizeList = listAnswer(sizes, "container size");
    if (!sizeList)
        co_return;
    if (!sizeList->isEmpty()) {
        const auto parsed = entries<ConfigModal>(*sizeList, "container size");
        if (!parsed)
            co_return;
        state->updateContainerSizes(*parsed);
    }

    // The yard locations are checked but not kept; the observers hear of them.
    const auto yardList = listAnswer(yard, "yard location");
    if (!yardList)
        co_return;
    if (!yardList->isEmpty()) {
        if (!entries<ConfigModal>(*yardList, "yard location"))
            co_return;
        state->notify();
    }
}

QCoro::Task<> detectTerminal(QPointer<AppState> state)
{
    const PositionReading reading = co_await PositionProvider::current()->currentPosition();
    if (!state)
        co_return;
    if (!reading.hasPosition()) {
        // Once per cause: the chooser asks again after every reset.
        static QString lastCause;
        if (reading.error != lastCause)
            qCInfo(lcApp).noquote() << "No position for the terminal:" << reading.error;
        lastCause = reading.error;
        co_return;
    }
    const QString name = YardLocation().findNearestStoreWithDetails(reading.latitude, reading.longitude).name;
    // A position that gives no site (not a number, no sites set) keeps the terminal.
    if (name.isEmpty()) {
        qCInfo(lcApp) << "The position gives no terminal site; the terminal stays";
        co_return;
    }
    qCInfo(lcApp).noquote() << "Terminal from the PC's position:" << name;
    state->updateTerminal(name);
}

ChooseServiceState::ChooseServiceState(QObject *parent) : QObject(parent)
{
    setAppState(AppState::instance());
}

ChooseServiceState::~ChooseServiceState()
{
    if (_allowingRestart && _updateService)
        _updateService->setRestartAllowed(false);
}

void ChooseServiceState::setClock(Clock *clock)
{
    gClock = clock;
}

Clock *ChooseServiceState::clock() const
{
    return gClock ? gClock : Clock::system();
}

void ChooseServiceState::setAppState(AppState *state)
{
    if (state == _appState)
        return;
    QObject::disconnect(_resetConnection);
    _appState = state;
    if (_appState)
        _resetConnection = connect(_appState, &AppState::stateReset, this, &ChooseServiceState::onStateReset);
    Q_EMIT appStateChanged();
}

ChooseServiceState::View ChooseServiceState::view() const
{
    if (_registration)
        return View::Registration;
    if (_reprint)
        return View::Reprint;
    return View::Tiles;
}

void ChooseServiceState::start()
{
    if (_started)
        return;
    _started = true;
    _updateService = AppUpdateService::instance();
    updateRestartAllowed();
    // After the first frame: the first request's TLS set-up and the position source are
    // not worth a later first sight of the chooser.
    QPointer guard(this);
    AfterFrame::runFor(this, [guard] {
        if (!guard)
            return;
        runDetached("Terminal detection", guard->_getCurrentLocation(), lcApp());
        if (guard) {
            guard->_firstFetchBegun = true;
            runDetached("Reference list refresh", guard->fetchAllConfigData(), lcApp());
        }
        if (guard)
            runDetached("Update check", guard->_checkForAppUpdate(), lcApp());
    });
}

void ChooseServiceState::chooseService(const QString &label)
{
    if (_chosenLabel != label) {
        _chosenLabel = label;
        Q_EMIT chosenLabelChanged();
        updateRestartAllowed();
    }
    // Never cancelled: a second tap in the meantime only changes the label it submits.
    clock()->singleShot(submitDelayMs, this, [this] { handleSubmit(); });
}

void ChooseServiceState::handleSubmit()
{
    // A chooser hands over once: a late tile timer must not move the flow on a second page.
    if (_continued || !_appState)
        return;
    if (_chosenLabel.isEmpty()) {
        LoadingOverlay::instance()->toast(
            Translations::instance()->getTranslation(QStringLiteral("select_a_service"), _appState->language()));
        return;
    }
    _continued = true;
    updateRestartAllowed();
    // A new visit: what was started for an earlier one may no longer write.
    _appState->advanceVisitGeneration();
    // A new visit: one driver's chassis must never pre-fill the next driver's.
    _appState->updateChassisNumbers({});
    _appState->updateChassisDataIngate({});
    _appState->updateMovementType(_chosenLabel);
    Q_EMIT continueRequested();
}

QCoro::Task<> ChooseServiceState::fetchAllConfigData()
{
    QPointer guard(this);
    if (++_fetchRuns == 1)
        Q_EMIT fetchingChanged();
    co_await refreshReferenceLists(_appState);
    if (!guard)
        co_return;
    if (--_fetchRuns == 0)
        Q_EMIT fetchingChanged();
}

QCoro::Task<> ChooseServiceState::_getCurrentLocation()
{
    co_await detectTerminal(_appState);
}

QCoro::Task<> ChooseServiceState::_checkForAppUpdate()
{
    QPointer<AppUpdateService> service = _updateService ? _updateService.data() : AppUpdateService::instance();
    if (!service)
        co_return;
    QPointer guard(this);
    const AppUpdateResult result = co_await service->checkAndInstallLatest();
    if (!guard || !service)
        co_return;
    qCInfo(lcUpdate).noquote() << "Update check:" << appUpdateResultName(result);
    switch (result) {
    case AppUpdateResult::alreadyRunningLatest:
        co_return;
    case AppUpdateResult::downloadedRestartRequired:
    case AppUpdateResult::restartAlreadyRequired: {
        _showUpdateSnackBar(restartingText + service->nextPatchLabel() + QLatin1Char('.'), restartNoticeMs);
        co_await wait(clock(), restartWaitMs);
        if (!guard || !service)
            co_return;
        const AppRestartResult restart = co_await service->restartToApplyUpdate();
        // A deferred restart waits for the tiles; nothing failed.
        if (guard && !restart.success && !restart.deferred)
            _showUpdateSnackBar(restartFailedText, restartFailedMs);
        co_return;
    }
    case AppUpdateResult::unavailable: {
        const QString message = service->messageText();
        _showUpdateSnackBar(message.isEmpty() ? AppUpdateService::notInstalledMessage : message, unavailableMs);
        co_return;
    }
    case AppUpdateResult::failed:
        _showUpdateSnackBar(checkFailedText, checkFailedMs);
        co_return;
    }
}

void ChooseServiceState::_showUpdateSnackBar(const QString &text, int durationMs)
{
    if (_snackTimer)
        clock()->cancel(_snackTimer);
    _snackText = text;
    _snackVisible = true;
    Q_EMIT snackChanged();
    _snackTimer = clock()->singleShot(durationMs > 0 ? durationMs : defaultSnackMs, this, [this] { hideSnackBar(); });
}

void ChooseServiceState::hideSnackBar()
{
    _snackTimer = 0;
    _snackVisible = false;
    _snackText.clear();
    Q_EMIT snackChanged();
}

void ChooseServiceState::_showDriverRegistration()
{
    setView(true, _reprint);
}

void ChooseServiceState::_hideDriverRegistration()
{
    setView(false, _reprint);
}

void ChooseServiceState::_showPrintReceipts()
{
    setView(_registration, true);
}

void ChooseServiceState::_hidePrintReceipts()
{
    setView(_registration, false);
    runDetached("Terminal detection", _getCurrentLocation(), lcApp());
}

void ChooseServiceState::setView(bool registration, bool reprint)
{
    const View before = view();
    _registration = registration;
    _reprint = reprint;
    if (view() != before)
        Q_EMIT viewChanged();
    updateRestartAllowed();
}

void ChooseServiceState::onStateReset()
{
    // The reset emptied the lists while this chooser stays on screen. A run whose calls are
    // still under way stores its answers after the reset anyway, and so does the start's
    // own fetch that still waits for the first frame (a reset right after the chooser came).
    if (_started && _firstFetchBegun && _fetchRuns == 0)
        runDetached("Reference list refresh", fetchAllConfigData(), lcApp());
}

void ChooseServiceState::updateRestartAllowed()
{
    if (!_started)
        return;
    if (!_updateService)
        return;
    const bool allow = tilesShown() && _chosenLabel.isEmpty() && !_continued;
    if (allow == _allowingRestart)
        return;
    _allowingRestart = allow;
    _updateService->setRestartAllowed(allow);
}
