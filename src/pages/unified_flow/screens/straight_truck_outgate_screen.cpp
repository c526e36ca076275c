// The straight-truck details of an out-gate.
#include "straight_truck_outgate_screen.h"

// The bar's own "Continue".
StraightTruckOutgateScreenState::StraightTruckOutgateScreenState(const StepContext &context, QObject *parent)
    : StraightTruckDetailsState(context, true, parent)
{
}
