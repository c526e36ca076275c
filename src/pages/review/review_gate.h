// The gate hook of the review pages: what they call right after the backend accepted a
// movement. It goes to GateArmOnMovementComplete::notify; tests put a recorder in its place.
#pragma once

#include "gate_arm_on_movement_complete.h"

#include <QString>
#include <functional>

// One call of the gate hook.
struct GateCall
{
    QString movementType;
    QString yard;
    MovementPlaces places;
};

class ReviewGate
{
public:
    using Hook = std::function<void(const GateCall &call)>;

    // Tells the gate of an accepted movement; returns at once and never throws.
    static void notify(const GateCall &call);

    // Replaces the hook; an empty one restores GateArmOnMovementComplete::notify.
    static void setHook(Hook hook);
};
