// The straight-truck details of an out-gate (out-gate step 6): the truck the plate lookup
// found, to confirm or correct, with its seals while loaded. The rules are
// StraightTruckDetailsState's.
#pragma once

#include "straight_truck_details.h"

#include <qqmlintegration.h>

class StraightTruckOutgateScreenState : public StraightTruckDetailsState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A step is made by its flow's step host")

public:
    explicit StraightTruckOutgateScreenState(const StepContext &context, QObject *parent = nullptr);
};
