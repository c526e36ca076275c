// What the movement-arm failure host shows.
#include "movement_arm_failure_host.h"

// Passes the last arm failure kept by GateArmOnMovementComplete on to QML as a notice. The object
// stores no failure itself: showing() and notice() read the shared value on each call, and the
// listenable's signal is forwarded as changed() so that bindings read them again. dismiss()
// likewise acts on the shared value, not on anything held here.
MovementArmFailureHostState::MovementArmFailureHostState(QObject *parent) : QObject(parent)
{
    connect(GateArmOnMovementComplete::lastFailure(), &MovementArmFailureListenable::changed, this,
            &MovementArmFailureHostState::changed);
}

bool MovementArmFailureHostState::showing() const
{
    return GateArmOnMovementComplete::lastFailure()->value().has_value();
}

GateNotice MovementArmFailureHostState::notice() const
{
    const auto failure = GateArmOnMovementComplete::lastFailure()->value();
    return failure ? noticeFor(*failure) : GateNotice();
}

GateNotice MovementArmFailureHostState::noticeFor(const MovementArmFailure &failure)
{
    QString message;
    // There is no default case: a new direction needs its own text here, or the notice would go
    // out with an empty message.
    switch (failure.direction) {
    case GateDirection::entering:
        message = QStringLiteral(
            "Your in-gate is recorded, but the entrance gate did not open. Please see the gate attendant.");
        break;
    case GateDirection::leaving:
        message =
            QStringLiteral("Your out-gate is recorded, but the exit gate did not open. Please see the gate attendant.");
        break;
    case GateDirection::unknown:
        message =
            QStringLiteral("Your movement is recorded, but the gate did not open. Please see the gate attendant.");
        break;
    }
    return GateNotice(GateNotice::amber, GateNoticeIcon::warning, QStringLiteral("Movement recorded"), message,
                      messageFontSize);
}

void MovementArmFailureHostState::dismiss()
{
    GateArmOnMovementComplete::clearFailure();
}
