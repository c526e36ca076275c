// Opens this kiosk's arm after an accepted movement of its own gate.
#include "gate_arm_on_movement_complete.h"

#include "barrier_controller.h"
#include "detached_task.h"
#include "gate_arm_policy.h"
#include "gate_log.h"
#include "kiosk_identity.h"
#include "log.h"

#include <exception>

namespace {
// Turns a movement the backend has accepted into an attempt to raise this kiosk's arm, without
// holding up the caller. notify() builds a CompletedMovement, asks GateArmPolicy for a decision
// and, when it is allowed, hands _raise() to runDetached; a refused decision is only logged.
// _raise() awaits the barrier controller and puts a MovementArmFailure in the one shared holder
// unless the command was sent. A later success leaves that failure standing: it goes only through
// clearFailure() or a newer failure.
const QString prefix = QStringLiteral("Movement arm: ");
} // namespace

void MovementArmFailureListenable::setValue(std::optional<MovementArmFailure> failure)
{
    // Every failure is news, even one like the last; clearing nothing is not.
    if (!failure && !_value)
        return;
    _value = failure;
    // Emitted after the store, so a slot that calls value() reads the new state.
    Q_EMIT changed();
}

MovementArmFailureListenable *GateArmOnMovementComplete::lastFailure()
{
    // Made on the first call and never deleted, so connections to it hold for the rest of the
    // process.
    static MovementArmFailureListenable *holder = new MovementArmFailureListenable;
    return holder;
}

void GateArmOnMovementComplete::clearFailure()
{
    lastFailure()->setValue(std::nullopt);
}

void GateArmOnMovementComplete::notify(const QString &movementType, const QString &yard, const MovementPlaces &places)
{
    try {
        const CompletedMovement movement(movementType, places.fromLocation, places.toLocation, places.isInTransit);
        // The role is read afresh for each movement, so a changed role counts from the next one
        // on.
        const KioskRole role = KioskIdentity::currentListenable()->value().role;
        const ArmDecision decision = GateArmPolicy::forCompletedMovement(movement, role, yard);
        // notInService carries an arm too, so the verdict has to be tested as well as the arm.
        if (decision.verdict == ArmVerdict::allowed && decision.arm) {
            GateLog::log(prefix + decision.logReason + QStringLiteral(" - raising it"));
            // Nobody awaits the raise: it reports everything itself, and the review page
            // goes on with its own calls meanwhile.
            runDetached("Arm on completed movement", _raise(*decision.arm), lcGate());
            return;
        }
        GateLog::log(prefix + QStringLiteral("not opening - ") + decision.logReason);
    } catch (const std::exception &e) {
        GateLog::log(prefix + QStringLiteral("unhandled error: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        GateLog::log(prefix + QStringLiteral("unhandled error: unknown error"));
    }
}

QCoro::Task<> GateArmOnMovementComplete::_raise(BarrierArm arm)
{
    const QString label = arm.label();
    // Label and direction are worked out before the try, since the catch blocks and the last line
    // need them.
    const GateDirection direction = GateMessages::directionFor(arm);
    try {
        const BarrierResult result = co_await BarrierController::instance().open(arm);
        if (result.outcome == BarrierOutcome::commandSent) {
            GateLog::log(prefix + label + QStringLiteral(" open command sent"));
            co_return;
        }
        GateLog::log(prefix + label + QStringLiteral(": ") + barrierOutcomeName(result.outcome) +
                     (result.message ? QStringLiteral(" - ") + *result.message : QString()));
    } catch (const std::exception &e) {
        GateLog::log(prefix + label + QStringLiteral(" failed: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        GateLog::log(prefix + label + QStringLiteral(" failed: unknown error"));
    }
    // Reached from a refused outcome and from both catch blocks; only commandSent returns earlier.
    lastFailure()->setValue(MovementArmFailure{direction});
}
