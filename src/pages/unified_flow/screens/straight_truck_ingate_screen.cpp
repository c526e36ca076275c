// The straight-truck details of an in-gate.
#include "straight_truck_ingate_screen.h"

StraightTruckIngateScreenState::StraightTruckIngateScreenState(const StepContext &context, QObject *parent)
    : StraightTruckDetailsState(context, false, parent)
{
    setContinueLabel(QStringLiteral("Continue to Review"));
}
