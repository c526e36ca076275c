// Gate scanning on the service chooser: routing of reads and the notices of the answers.
#include "gate_scan_listener.h"

#include "after_frame.h"
#include "build_settings.h"
#include "detached_task.h"
#include "gate_input_router.h"
#include "gate_log.h"
#include "gate_validation_api.h"
#include "kiosk_identity.h"
#include "log.h"

namespace {
// Carries each scanner read to the controller for its kind and turns the answer into a timed
// notice. start() begins following the app state; from then on onStateChanged() passes the
// terminal to the gate-pass controller and attaches or detaches the handlers as scanning becomes
// allowed or not. handleScan() submits a read, the controller answers through a handler, and
// show() puts up the notice that the timer or clearAck() takes down. The controllers are shared
// between listeners, so detaching has to check attachedListener first.
Clock *listenerClock = nullptr;

// The listener whose handlers the controllers hold. A chooser that goes after a newer one
// has connected must not cut the newer one off.
QPointer<GateScanListenerState> attachedListener;

QString welcomeTitle(GateDirection direction)
{
    switch (direction) {
    case GateDirection::entering:
        return QStringLiteral("Welcome");
    case GateDirection::leaving:
        return QStringLiteral("Thank you");
    case GateDirection::unknown:
        break;
    }
    return QStringLiteral("Verified");
}

GateNotice notice(QRgb color, GateNoticeIcon icon, const QString &title, const QString &message)
{
    return GateNotice(color, icon, title, message, GateScanListenerState::messageFontSize);
}

GateDirection roleDirection()
{
    // Read at each call, so a change of the kiosk's role shows in the next notice.
    return GateMessages::directionForRole(KioskIdentity::currentListenable()->value().role);
}
} // namespace

GateNotice noticeForGatePass(const GatePassOutcome &outcome, std::optional<GateDirection> direction)
{
    const GateDirection towards = direction.value_or(roleDirection());
    const GateValidationResult &r = outcome.result;
    // Tested before any status, so a valid pass is green whatever its status says. The branches
    // below see refused passes only.
    if (r.valid)
        return notice(GateNotice::green, GateNoticeIcon::checkCircle, welcomeTitle(towards),
                      GateMessages::verified(towards));
    if (r.status == QLatin1String("BarrierFailed"))
        return notice(GateNotice::amber, GateNoticeIcon::warning, QStringLiteral("Gate did not open"), r.message);
    if (r.alreadyUsed())
        return notice(GateNotice::amber, GateNoticeIcon::info, QStringLiteral("Already scanned"), r.message);
    if (r.status == QLatin1String("WrongKiosk"))
        return notice(GateNotice::amber, GateNoticeIcon::swapHoriz, QStringLiteral("Wrong kiosk"), r.message);
    if (r.status == QLatin1String("KioskNotCommissioned") || r.status == QLatin1String("BarrierNotInService") ||
        r.status == QLatin1String("NotSupportedHere"))
        return notice(GateNotice::amber, GateNoticeIcon::buildCircleOutlined, QStringLiteral("Gate unavailable"),
                      r.message);
    // A status not named above also ends here, and shows as red with the message it came with.
    return notice(GateNotice::red, GateNoticeIcon::cancel, QStringLiteral("Not verified"), r.message);
}

GateNotice noticeForPortPass(const PortPassGateOutcome &outcome, GateDirection direction)
{
    const QString &message = outcome.message;
    switch (outcome.status) {
    case PortPassGateStatus::opened:
        return notice(GateNotice::green, GateNoticeIcon::checkCircle, welcomeTitle(direction), message);
    case PortPassGateStatus::notEntitled:
        return notice(GateNotice::blue, GateNoticeIcon::badge, QStringLiteral("Port Pass read"), message);
    case PortPassGateStatus::blocked:
        return notice(GateNotice::red, GateNoticeIcon::cancel, QStringLiteral("Driver blocked"), message);
    case PortPassGateStatus::notFound:
        return notice(GateNotice::red, GateNoticeIcon::cancel, QStringLiteral("Card not recognized"), message);
    case PortPassGateStatus::lookupUnavailable:
        return notice(GateNotice::amber, GateNoticeIcon::warning, QStringLiteral("Cannot check card"), message);
    case PortPassGateStatus::barrierFailed:
        return notice(GateNotice::amber, GateNoticeIcon::warning, QStringLiteral("Gate did not open"), message);
    case PortPassGateStatus::notInService:
    case PortPassGateStatus::noRole:
        // Both share the notice after the switch. With no default case, a compiler can point out a
        // status that is not handled.
        break;
    }
    return notice(GateNotice::amber, GateNoticeIcon::buildCircleOutlined, QStringLiteral("Gate unavailable"), message);
}

GateScanListenerState::GateScanListenerState(QObject *parent)
    : QObject(parent), _gatePass(&GatePassController::instance()), _portPass(&PortPassGateController::instance())
{
    // _started is still false, so this only connects to the state. The controllers are left alone
    // until start().
    setAppState(AppState::instance());
    connect(_portPass, &PortPassGateController::armChanged, this, &GateScanListenerState::armLabelChanged);
    connect(KioskIdentity::currentListenable(), &KioskIdentityListenable::changed, this,
            &GateScanListenerState::identityChanged);
}

GateScanListenerState::~GateScanListenerState()
{
    // Set first, so that whatever still calls in during the teardown returns early.
    _ended = true;
    // Emits no signals, since bindings would then read an object that is half destroyed.
    detach(false);
    if (_noticeTimer)
        clock()->cancel(_noticeTimer);
}

void GateScanListenerState::setClock(Clock *clock)
{
    // One clock serves all listeners. Swap it only while no notice timer runs, because a timer is
    // cancelled on whichever clock is in force at that moment.
    listenerClock = clock;
}

Clock *GateScanListenerState::clock() const
{
    return listenerClock ? listenerClock : Clock::system();
}

QStringList GateScanListenerState::scanningTerminals()
{
    QStringList out;
    // Blank parts are dropped: "North; ;SOUTH " gives "north" and "south".
    for (const QString &name : QString::fromUtf8(BuildSettings::scanningTerminals).split(u';'))
        if (!name.trimmed().isEmpty())
            out << name.trimmed().toLower();
    return out;
}

bool GateScanListenerState::isScanningTerminal(const QString &terminal)
{
    const QString name = terminal.trimmed().toLower();
    return !name.isEmpty() && scanningTerminals().contains(name);
}

void GateScanListenerState::setAppState(AppState *state)
{
    // Setting the same state again must not connect to it a second time.
    if (state == _appState)
        return;
    if (_stateConnection)
        disconnect(_stateConnection);
    _appState = state;
    if (state)
        _stateConnection = connect(state, &AppState::changed, this, &GateScanListenerState::onStateChanged);
    Q_EMIT appStateChanged();
    // Before start() the new state is only remembered; start() applies it.
    if (_started)
        onStateChanged();
}

QString GateScanListenerState::armLabel() const
{
    return _portPass && _portPass->arm() ? _portPass->arm()->label() : QStringLiteral("none");
}

QString GateScanListenerState::identity() const
{
    const KioskIdentity id = KioskIdentity::currentListenable()->value();
    return kioskRoleLabel(id.role) + QStringLiteral(" - ") + id.reason;
}

void GateScanListenerState::start(QQuickItem *listener)
{
    if (_started)
        return;
    _started = true;
    _listener = listener;
    // Scanning does not wait for the first frame; only the search for the overlay does.
    onStateChanged();
    if (!listener)
        return;
    // The frame may come after this object is gone, and the guard is null by then.
    QPointer guard(this);
    AfterFrame::runFor(listener, [guard] {
        if (guard)
            guard->insertOverlay();
    });
}

void GateScanListenerState::insertOverlay()
{
    // An overlay once found is kept. A listener without a window is not on screen, so there is
    // nothing to search.
    if (_ended || _overlay || !_listener || !_listener->window())
        return;
    // The nearest item above the listener that offers an overlay for the whole screen.
    for (QQuickItem *item = _listener->parentItem(); item; item = item->parentItem()) {
        // An item without such a property yields null here, and the walk goes on to its parent.
        if (auto *overlay = item->property("overlay").value<QQuickItem *>()) {
            _overlay = overlay;
            Q_EMIT overlayChanged();
            return;
        }
    }
}

void GateScanListenerState::onStateChanged()
{
    if (_ended || !_gatePass)
        return;
    // A terminal that is no text counts as none.
    const QString terminal = _appState ? _appState->terminal() : QString();
    const bool allowed = isScanningTerminal(terminal);
    // Compared with the controller's own value, not a copy kept here, because another listener may
    // have set it. It is passed on before attach(), so the first read already goes out under the
    // right terminal.
    if (terminal != _gatePass->terminal()) {
        _gatePass->setTerminal(terminal);
        Q_EMIT terminalChanged();
    }
    // Acts only when the permission flips. Other state changes leave the handlers and a notice on
    // screen as they are.
    if (allowed && !_scanning)
        attach();
    else if (!allowed && _scanning)
        detach();
}

void GateScanListenerState::attach()
{
    _scanning = true;
    // Takes over from a listener attached earlier, whose own detach() then leaves these handlers
    // in place.
    attachedListener = this;
    // The handlers stay with the controllers and hold only a weak pointer, so an answer that comes
    // after this listener has gone is dropped.
    QPointer guard(this);
    _gatePass->setOnResult([guard](const GatePassOutcome &outcome) {
        if (guard)
            guard->handleResult(outcome);
    });
    _gatePass->setOnBarrierFailure([guard](const BarrierResult &result) {
        if (guard)
            guard->showBarrierFailure(result);
    });
    _portPass->setOnResult([guard](const PortPassGateOutcome &outcome) {
        if (guard)
            guard->handlePortPassResult(outcome);
    });
    Q_EMIT scanningChanged();
}

void GateScanListenerState::detach(bool refresh)
{
    if (!_scanning)
        return;
    _scanning = false;
    // Say chooser A attached first and B later: when A goes, attachedListener is B and the
    // handlers stay.
    if (attachedListener == this) {
        attachedListener = nullptr;
        if (_gatePass) {
            _gatePass->setOnResult(nullptr);
            _gatePass->setOnBarrierFailure(nullptr);
        }
        if (_portPass)
            _portPass->setOnResult(nullptr);
    }
    if (_noticeTimer)
        clock()->cancel(_noticeTimer);
    _noticeTimer = 0;
    // A notice still on screen goes too, as its timer has just been cancelled and would never
    // clear it.
    _notice.reset();
    // Emitted once all fields are settled, since handlers may read them straight away.
    if (refresh) {
        Q_EMIT scanningChanged();
        Q_EMIT noticeChanged();
    }
}

void GateScanListenerState::handleScan(const QString &text)
{
    if (_ended || !_gatePass || !_portPass)
        return;
    // Checked before the read is classified, so at any other terminal nothing reaches a
    // controller.
    if (!_scanning) {
        GateLog::log(QStringLiteral("Gate: yard \"") + _gatePass->terminal() +
                     QStringLiteral("\" is not a scanning yard - read only, nothing sent, no token consumed and no "
                                    "arm moved"));
        return;
    }
    // Started, not awaited: each controller reports its own answer and catches its own errors.
    switch (GateInputRouter::classify(text)) {
    case GateInputKind::gatePass:
        runDetached("Gate pass scan", _gatePass->submit(text), lcGate());
        break;
    case GateInputKind::portPass:
        runDetached("Card tap", _portPass->submit(text), lcGate());
        break;
    case GateInputKind::unknown:
        GateLog::log(QStringLiteral("Gate: read is neither a gate pass nor a card id, ignoring"));
        break;
    }
}

void GateScanListenerState::handleResult(const GatePassOutcome &outcome)
{
    // Scans are not awaited, so an answer can arrive after scanning has stopped. It is dropped
    // then.
    if (_ended || !_scanning)
        return;
    show(noticeForGatePass(outcome));
}

void GateScanListenerState::handlePortPassResult(const PortPassGateOutcome &outcome)
{
    if (_ended || !_scanning || !_portPass)
        return;
    // The direction comes from the arm that serves the card, while a gate pass goes by the kiosk's
    // role.
    show(noticeForPortPass(outcome, GateMessages::directionFor(_portPass->arm())));
}

void GateScanListenerState::showBarrierFailure(const BarrierResult &)
{
    if (_ended || !_scanning)
        return;
    // The barrier's own details are for the log, not for the driver.
    const GateDirection direction = roleDirection();
    // Made up here so that noticeForGatePass() takes its "Gate did not open" branch. valid must be
    // false, as it is tested before the status.
    GateValidationResult failed;
    failed.valid = false;
    failed.status = QStringLiteral("BarrierFailed");
    failed.message = GateMessages::passAcceptedGateFailed(direction);
    show(noticeForGatePass(GatePassOutcome{QString(), failed}, direction));
}

void GateScanListenerState::show(const GateNotice &notice)
{
    // The newest notice replaces the one shown and gets its full time: with one at 0 s and another
    // at 6 s, the second stays until 16 s.
    _notice = notice;
    if (_noticeTimer)
        clock()->cancel(_noticeTimer);
    QPointer guard(this);
    _noticeTimer = clock()->singleShot(noticeMs, this, [guard] {
        if (!guard)
            return;
        // This timer has already fired, so its id is cleared to keep clearAck() from cancelling
        // it.
        guard->_noticeTimer = 0;
        guard->clearAck();
    });
    Q_EMIT noticeChanged();
}

void GateScanListenerState::clearAck()
{
    // Without this, an "OK" after 4 s would leave the old timer running, and it would cut short a
    // notice shown after that.
    if (_noticeTimer)
        clock()->cancel(_noticeTimer);
    _noticeTimer = 0;
    // With no notice up there is nothing to announce, so a second "OK" does nothing.
    if (_ended || !_notice)
        return;
    _notice.reset();
    Q_EMIT noticeChanged();
}
