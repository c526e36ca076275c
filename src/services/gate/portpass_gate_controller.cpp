// Handles port-pass card taps.
#include "portpass_gate_controller.h"

#include "barrier_controller.h"
#include "clock.h"
#include "detached_task.h"
#include "gate_input_router.h"
#include "gate_log.h"
#include "gate_messages.h"
#include "kiosk_identity.h"

#include <QPointer>
#include <exception>

namespace {
// Takes a tap from the reader to one announced outcome. submit() trims the text and hands it to
// _handle(), which drops repeats, looks the card up and lets _decide() choose the outcome and open
// the arm; _announce() then starts the quiet period and tells the handler. Two hashes keyed by the
// trimmed card text hold back repeated taps: _inFlight while a tap is being handled, _quietUntil
// for a while after its answer. The coroutines may outlive the controller, so members are touched
// after a wait only once a guard has shown it still exists.
const QString prefix = QStringLiteral("PortPass: ");
const QString seeAttendant = QStringLiteral("Please see the gate attendant.");

QString armText(const BarrierArm &arm)
{
    return arm.label() + QStringLiteral(" (") + arm.endpoint() + QLatin1Char(')');
}
} // namespace

PortPassGateController &PortPassGateController::instance()
{
    // Never deleted and without a parent, so no destructor runs during static teardown, when other
    // Qt objects may already be gone.
    static PortPassGateController *controller = new PortPassGateController;
    return *controller;
}

PortPassGateController::PortPassGateController(Clock *clock, QObject *parent)
    : QObject(parent), _clock(clock ? clock : Clock::system())
{
    _followIdentity();
}

void PortPassGateController::_followIdentity()
{
    KioskIdentityListenable *identity = KioskIdentity::currentListenable();
    // Set directly, not through setArm(): nobody can be connected to armChanged while the
    // constructor runs. Later changes go through setArm() and are signalled.
    _arm = KioskRoleArm::arm(identity->value().role);
    connect(identity, &KioskIdentityListenable::changed, this,
            [this, identity] { setArm(KioskRoleArm::arm(identity->value().role)); });
}

void PortPassGateController::setArm(const std::optional<BarrierArm> &arm)
{
    // Two absent arms count as the same, and so do two equal ones. The first test and "!arm" keep
    // either optional from being dereferenced while empty.
    const bool same = arm.has_value() == _arm.has_value() && (!arm || *arm == *_arm);
    _arm = arm;
    if (!same)
        Q_EMIT armChanged();
}

QCoro::Task<> PortPassGateController::submit(QString text)
{
    const QString card = text.trimmed();
    if (card.isEmpty())
        co_return;
    std::exception_ptr error;
    try {
        co_await _handle(card);
    } catch (...) {
        error = std::current_exception();
    }
    // Only locals and the log are used after the wait, so this also holds when the controller was
    // destroyed meanwhile.
    if (error)
        GateLog::log(prefix + QStringLiteral("unhandled error while processing a tap: ") + errorText(error));
}

QCoro::Task<> PortPassGateController::_handle(QString card)
{
    const qint64 now = _clock->monotonicMs();
    const auto quiet = _quietUntil.constFind(card);
    // The end itself is no longer quiet. A card opened at 100000 ms is quiet until 115000: a tap
    // at 110500 is logged with 4 s left (4500 / 1000, rounded down), one at 115000 is handled
    // again.
    if (quiet != _quietUntil.constEnd() && now < quiet.value()) {
        GateLog::log(prefix + QStringLiteral("already answered, quiet for another ") +
                     QString::number((quiet.value() - now) / 1000) + QStringLiteral("s - ignoring this tap"));
        co_return;
    }
    const auto running = _inFlight.constFind(card);
    if (running != _inFlight.constEnd()) {
        GateLog::log(prefix + (running.value() == Phase::lookingUp
                                   ? QStringLiteral("this card is being looked up right now - ignoring this tap")
                                   : QStringLiteral("this card is opening the arm right now - ignoring this tap")));
        co_return;
    }
    // The card stays in hand until its outcome is announced, the arm call included: a
    // second tap meanwhile would only be refused by the busy barrier and shown as a gate
    // that did not open while it is opening.
    _inFlight.insert(card, Phase::lookingUp);

    // Checked after each wait in this method, before any member is touched.
    QPointer guard(this);
    PortPassGateOutcome outcome;
    std::exception_ptr failure;
    try {
        PortPassLookup answer = co_await lookupPortPass(card);
        if (!guard)
            co_return;
        const QString core = GateInputRouter::core(card);
        // Only a clear "not found" is asked again, and only when stripping the framing gives a
        // different, non-empty text. The hashes stay keyed by the card as tapped, whichever form
        // was found.
        if (!answer.found && !answer.unavailable && core != card && !core.isEmpty()) {
            GateLog::log(prefix + maskedCard(card) + QStringLiteral(" matched no driver - asking again as ") +
                         maskedCard(core) + QStringLiteral(", without the reader framing"));
            const PortPassLookup second = co_await lookupPortPass(core);
            if (!guard)
                co_return;
            if (second.found) {
                GateLog::log(prefix + QStringLiteral("the backend holds this card UNFRAMED. Q2 answered: send ") +
                             maskedCard(core) + QStringLiteral(", not ") + maskedCard(card));
                answer = second;
            }
        }
        outcome = co_await _decide(card, answer);
        if (!guard)
            co_return;
    } catch (...) {
        // Kept until after the try block, so the card leaves _inFlight before submit() logs the
        // error. Left in there, it would have every later tap refused. No quiet period starts, so
        // the driver can tap again at once.
        failure = std::current_exception();
    }
    if (!guard)
        co_return;
    if (failure) {
        _inFlight.remove(card);
        std::rethrow_exception(failure);
    }
    _announce(card, outcome);
    _inFlight.remove(card);
}

QCoro::Task<PortPassGateOutcome> PortPassGateController::_decide(QString card, PortPassLookup answer)
{
    using S = PortPassGateStatus;
    // The order of the checks matters: an unavailable answer need not have found set, and would
    // otherwise be told as an unknown card.
    if (answer.unavailable)
        co_return PortPassGateOutcome{S::lookupUnavailable,
                                      QStringLiteral("Could not check this card. ") + seeAttendant};
    if (!answer.found) {
        GateLog::log(prefix + QStringLiteral("no driver holds card ") + maskedCard(card));
        co_return PortPassGateOutcome{S::notFound, QStringLiteral("Card not recognized. ") + seeAttendant};
    }
    if (answer.blocked) {
        GateLog::log(prefix + answer.driverName + QStringLiteral(" is blocked"));
        co_return PortPassGateOutcome{S::blocked, QStringLiteral("This driver is blocked. ") + seeAttendant};
    }
    if (!answer.worksFor()) {
        GateLog::log(prefix + answer.company + QStringLiteral(" is not entitled to open an arm by tapping"));
        co_return PortPassGateOutcome{S::notEntitled, QStringLiteral("Please choose a service to continue.")};
    }
    if (!_arm) {
        GateLog::log(prefix + answer.company + QStringLiteral(" is entitled, but no kiosk role: ") +
                     KioskIdentity::currentListenable()->value().reason);
        co_return PortPassGateOutcome{S::noRole, QStringLiteral("This kiosk cannot open the gate. ") + seeAttendant};
    }
    // A copy, because setArm() may replace _arm during the wait below; the message and log then
    // still speak of the arm that was asked to open.
    const BarrierArm arm = *_arm;
    const GateDirection direction = GateMessages::directionFor(arm);
    if (!arm.hasStation()) {
        GateLog::log(prefix + answer.company + QStringLiteral(" is entitled, but ") + armText(arm) +
                     QStringLiteral(" has no working station yet"));
        co_return PortPassGateOutcome{S::notInService, GateMessages::notInService(direction)};
    }

    GateLog::log(prefix + answer.driverName + QStringLiteral(" of ") + answer.company + QStringLiteral(" may open ") +
                 arm.label() + QStringLiteral(" - raising it"));
    // Replaces the phase stored by _handle(), so a second tap is logged as "opening the arm". No
    // member is used after the wait that follows.
    _inFlight.insert(card, Phase::opening);
    const BarrierResult result = co_await BarrierController::instance().open(arm);
    if (result.outcome == BarrierOutcome::commandSent)
        co_return PortPassGateOutcome{S::opened, GateMessages::opening(direction)};
    GateLog::log(prefix + armText(arm) + QStringLiteral(": ") + barrierOutcomeName(result.outcome) +
                 (result.message ? QStringLiteral(" - ") + *result.message : QString()));
    co_return PortPassGateOutcome{S::barrierFailed, GateMessages::portPassGateFailed(direction)};
}

void PortPassGateController::_announce(const QString &card, const PortPassGateOutcome &outcome)
{
    // Read anew, since the lookup and the arm call took time: the quiet period counts from the
    // answer, not from the tap.
    const qint64 now = _clock->monotonicMs();
    _quietUntil.insert(card,
                       now + (outcome.status == PortPassGateStatus::opened ? quietAfterOpenedMs : quietOtherwiseMs));
    _pruneQuietPeriods(now);
    if (!_onResult)
        return;
    // An exception stops here, so _handle() still takes the card out of _inFlight.
    try {
        _onResult(outcome);
    } catch (...) {
        GateLog::log(prefix + QStringLiteral("result handler threw: ") + errorText(std::current_exception()));
    }
}

void PortPassGateController::_pruneQuietPeriods(qint64 now)
{
    if (_quietUntil.size() <= cacheLimit)
        return;
    // An end equal to now has passed, as in _handle(). Periods still running are kept, so the hash
    // can stay above the limit for a while.
    _quietUntil.removeIf([&](QHash<QString, qint64>::iterator it) { return it.value() <= now; });
}
