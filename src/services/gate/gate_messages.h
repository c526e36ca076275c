// The driver-facing gate sentences that depend on the direction of travel.
#pragma once

#include "barrier_config.h"
#include "kiosk_identity.h"

#include <QString>
#include <optional>

enum class GateDirection { entering, leaving, unknown };

class GateMessages
{
public:
    // The exit arm leaves, the entrance arm enters, anything else (or no arm) is unknown.
    static GateDirection directionFor(const std::optional<BarrierArm> &arm);
    // The direction of the role's arm.
    static GateDirection directionForRole(KioskRole role);

    // "entrance gate", "exit gate" or "gate".
    static QString gateNoun(GateDirection direction);

    // The sentence shown when a verified pass opens the arm of that direction.
    static QString verified(GateDirection direction);
    // The sentence shown when a card opens the arm of that direction.
    static QString opening(GateDirection direction);
    static QString notInService(GateDirection direction);
    static QString portPassGateFailed(GateDirection direction);
    static QString passAcceptedGateFailed(GateDirection direction);
    // A pass that belongs to the kiosk of owner.
    static QString wrongKiosk(KioskRole owner);
};
