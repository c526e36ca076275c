// The driver-facing gate sentences.
#include "gate_messages.h"

namespace {
// Builds the driver's sentences from a direction of travel, which directionFor() finds by
// comparing an arm's endpoint with the two configured ones. The failure sentences are put together
// around gateNoun(), while the success sentences are written out per direction. An unknown
// direction still gives a complete sentence that names no particular gate.
const QString seeAttendant = QStringLiteral("Please see the gate attendant.");
}

GateDirection GateMessages::directionFor(const std::optional<BarrierArm> &arm)
{
    // Tested first because the comparisons below dereference the arm.
    if (!arm)
        return GateDirection::unknown;
    // The exit first: should both arms ever share an endpoint, a driver is told to leave.
    if (arm->endpoint() == BarrierConfig::exit().endpoint())
        return GateDirection::leaving;
    if (arm->endpoint() == BarrierConfig::entrance().endpoint())
        return GateDirection::entering;
    // An arm at neither configured endpoint gets the neutral wording instead of a guess.
    return GateDirection::unknown;
}

GateDirection GateMessages::directionForRole(KioskRole role)
{
    // A role for which there is no arm comes out as unknown.
    return directionFor(KioskRoleArm::arm(role));
}

QString GateMessages::gateNoun(GateDirection direction)
{
    // With no default label, a compiler can warn when a new direction is not handled; unknown
    // leaves the switch for the plain noun.
    switch (direction) {
    case GateDirection::entering:
        return QStringLiteral("entrance gate");
    case GateDirection::leaving:
        return QStringLiteral("exit gate");
    case GateDirection::unknown:
        break;
    }
    return QStringLiteral("gate");
}

QString GateMessages::verified(GateDirection direction)
{
    switch (direction) {
    case GateDirection::entering:
        return QStringLiteral("Your pass is verified. The entrance gate is opening - please drive in.");
    case GateDirection::leaving:
        return QStringLiteral("Your pass is verified. The exit gate is opening - please drive out safely.");
    case GateDirection::unknown:
        break;
    }
    // Without a direction nothing is said about a gate opening, unlike in opening().
    return QStringLiteral("Your pass is verified.");
}

QString GateMessages::opening(GateDirection direction)
{
    switch (direction) {
    case GateDirection::entering:
        return QStringLiteral("The entrance gate is opening - please drive in.");
    case GateDirection::leaving:
        return QStringLiteral("The exit gate is opening - please drive out safely.");
    case GateDirection::unknown:
        break;
    }
    return QStringLiteral("The gate is opening.");
}

QString GateMessages::notInService(GateDirection direction)
{
    // For leaving this reads "The exit gate is not in service right now. Please see the gate
    // attendant."
    return QStringLiteral("The ") + gateNoun(direction) + QStringLiteral(" is not in service right now. ") +
           seeAttendant;
}

QString GateMessages::portPassGateFailed(GateDirection direction)
{
    // Says nothing about a pass, so it also suits an arm that failed without one.
    return QStringLiteral("The ") + gateNoun(direction) + QStringLiteral(" did not open. ") + seeAttendant;
}

QString GateMessages::passAcceptedGateFailed(GateDirection direction)
{
    // Tells the driver first that the pass was accepted, so the failure is not taken for a
    // refusal.
    return QStringLiteral("Your pass is verified, but the ") + gateNoun(direction) + QStringLiteral(" did not open. ") +
           seeAttendant;
}

QString GateMessages::wrongKiosk(KioskRole owner)
{
    QString kiosk;
    switch (owner) {
    case KioskRole::ingate:
        kiosk = QStringLiteral("IN-GATE");
        break;
    case KioskRole::outgate:
        kiosk = QStringLiteral("OUT-GATE");
        break;
    // GateArmPolicy names only the in-gate or the out-gate as owner, so this wording is for other
    // callers.
    case KioskRole::none:
        kiosk = QStringLiteral("other");
        break;
    }
    return QStringLiteral("This pass is for the ") + kiosk + QStringLiteral(" kiosk. Please scan it there.");
}
