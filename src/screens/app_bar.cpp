// The top bar.
#include "app_bar.h"

#include "admin_menu.h"
#include "after_frame.h"
#include "app_state.h"
#include "build_settings.h"
#include "custom_alert.h"
#include "detached_task.h"
#include "dialog_host.h"
#include "icons.h"
#include "log.h"
#include "pin_dialog.h"
#include "translations.h"
#include "yard_positions.h"

#include <QVariantMap>

// Feeds the top bar from the application state and the update service, and runs the bar's actions.
// Changes in either source are passed on as itemsChanged or versionChanged, on which the bound
// properties are read again. Kiosk controls and terminal change each run as a detached coroutine
// that waits for the PIN dialog before going further. Since the bar or the state may be gone when
// a dialog closes, these paths hold QPointers and check them after waiting. Reset takes another
// route: an alert, then a page change, then the clearing of the state.
NavbarState::NavbarState(QObject *parent) : QObject(parent), _updateService(AppUpdateService::instance())
{
    setAppState(AppState::instance());
    if (_updateService)
        connect(_updateService, &AppUpdateService::changed, this, &NavbarState::versionChanged);
}

void NavbarState::setAppState(AppState *state)
{
    if (state == _appState)
        return;
    // Otherwise the former state would keep triggering itemsChanged. On the first call the
    // connection is still empty, and disconnecting it does nothing.
    QObject::disconnect(_stateConnection);
    _appState = state;
    if (_appState)
        _stateConnection = connect(_appState, &AppState::changed, this, &NavbarState::itemsChanged);
    Q_EMIT appStateChanged();
    Q_EMIT itemsChanged();
}

QString NavbarState::phaseText(AppUpdatePhase phase, const QString &currentPatchLabel, const QString &nextPatchLabel)
{
    // idle and upToDate share the running patch's label, while restartRequired names the patch
    // that is still to take effect. An empty label leaves the version standing alone.
    switch (phase) {
    case AppUpdatePhase::idle:
    case AppUpdatePhase::upToDate:
        return currentPatchLabel;
    case AppUpdatePhase::checking:
        return QStringLiteral("Checking updates");
    case AppUpdatePhase::downloading:
        return QStringLiteral("Downloading update");
    case AppUpdatePhase::restartRequired:
        return nextPatchLabel;
    case AppUpdatePhase::restarting:
        return QStringLiteral("Restarting");
    case AppUpdatePhase::unavailable:
        return unavailablePhaseText;
    case AppUpdatePhase::error:
        return QStringLiteral("Update check failed");
    }
    return QString();
}

QString NavbarState::versionValueFor(const QString &phaseText)
{
    const QString version = QString::fromUtf8(BuildSettings::versionText);
    // The phase "Restarting" gives the version followed by " - Restarting"; an empty phase adds no
    // dangling dash.
    return phaseText.isEmpty() ? version : version + QStringLiteral(" - ") + phaseText;
}

QString NavbarState::versionValue() const
{
    if (!_updateService)
        return versionValueFor(QString());
    return versionValueFor(
        phaseText(_updateService->phase(), _updateService->currentPatchLabel(), _updateService->nextPatchLabel()));
}

QVariantList NavbarState::terminalRows()
{
    // One icon per site, in the sites' order: city buildings, warehouse, office building.
    const QStringList icons{Icons::locationCity(), Icons::warehouse(), Icons::business()};
    QVariantList rows;
    const QList<YardSite> sites = YardLocation().locations();
    // Icons pair with sites by position, so reordering the sites moves the icons to other names. A
    // fourth site would get the general place icon.
    for (qsizetype i = 0; i < sites.size(); ++i)
        rows.append(QVariantMap{{"name", sites.at(i).name}, {"icon", i < icons.size() ? icons.at(i) : Icons::place()}});
    return rows;
}

bool NavbarState::equipmentShown() const
{
    // Needs both types: with only a movement type set, the service shows and the equipment does
    // not.
    return _appState && !_appState->movementType().isEmpty() && !_appState->equipmentType().isEmpty();
}

bool NavbarState::serviceShown() const
{
    return _appState && !_appState->movementType().isEmpty();
}

// The texts are taken by value because a coroutine's reference parameters could dangle once it is
// suspended.
QCoro::Task<bool> NavbarState::_showPinDialog(QString title, QString subtitle)
{
    const QVariantMap properties{{"title", title}, {"subtitle", subtitle}};
    const QVariant answer =
        co_await DialogHost::instance()->exec(PinDialogState::viewUrl, properties, DialogHost::PinLayer);
    // The type is checked as well, since toBool() alone would also accept a text such as "true" or
    // a non-zero number. A dialog closed without an answer counts as a wrong PIN.
    const bool right = answer.typeId() == QMetaType::Bool && answer.toBool();
    co_return right;
}

void NavbarState::openKioskControls()
{
    runDetached("Kiosk controls", runKioskControls(), lcUi());
}

QCoro::Task<> NavbarState::runKioskControls()
{
    // Taken before the wait, as the bar can be destroyed while the dialog is open; no member may
    // be touched afterwards until the guard is checked.
    QPointer guard(this);
    const bool ok =
        co_await _showPinDialog(QStringLiteral("Kiosk Controls"), QStringLiteral("Enter PIN to open kiosk controls"));
    if (!ok || !guard)
        co_return;
    co_await showAdminMenu(this);
}

void NavbarState::openTerminalChange()
{
    runDetached("Terminal change", runTerminalChange(), lcUi());
}

QCoro::Task<> NavbarState::runTerminalChange()
{
    QPointer guard(this);
    const bool ok = co_await _showPinDialog(QStringLiteral("Terminal Change"),
                                            QStringLiteral("Enter PIN to change terminal location"));
    if (!ok || !guard)
        co_return;
    co_await _showTerminalSelector();
}

QCoro::Task<> NavbarState::_showTerminalSelector()
{
    // Held locally so that the choice goes to the state whose terminal the selector showed, even
    // if appState is replaced meanwhile. Nothing after the wait uses the bar itself.
    QPointer<AppState> state = _appState;
    const QVariantMap properties{{"current", state ? state->terminal() : QString()}, {"locations", terminalRows()}};
    const QVariant chosen = co_await DialogHost::instance()->exec(terminalSelectorUrl, properties);
    // Cancel and a tap beside it give no name.
    if (!state || chosen.typeId() != QMetaType::QString || chosen.toString().isEmpty())
        co_return;
    qCInfo(lcUi).noquote() << "Terminal chosen by hand:" << chosen.toString();
    state->updateTerminal(chosen.toString());
}

void NavbarState::confirmReset()
{
    const QString language = _appState ? _appState->language() : QStringLiteral("English");
    // The alert can outlive the bar, so its callback checks the guard before calling back.
    QPointer guard(this);
    CustomAlert::open(AlertType::warning,
                      Translations::instance()->getTranslation(QStringLiteral("reset_warning"), language),
                      {QStringLiteral("Reset"), QStringLiteral("Cancel")},
                      {[guard] {
                           if (guard)
                               guard->resetVisit();
                       },
                       [] {}},
                      true);
}

void NavbarState::resetVisit()
{
    QPointer<AppState> state = _appState;
    if (!state)
        return;
    state->updatePageInfo(0);
    // Captures the state rather than reading the member later, so the state cleared is the one
    // whose page was just set, and nothing happens if it is gone by then.
    AfterFrame::runFor(this, [state] {
        if (state)
            state->resetState();
    });
}
