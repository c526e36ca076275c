// The straight-truck details of an in-gate (in-gate step 6): truck number, plate, customer,
// reference and status, then on to review. The rules are StraightTruckDetailsState's.
#pragma once

#include "straight_truck_details.h"

#include <qqmlintegration.h>

class StraightTruckIngateScreenState : public StraightTruckDetailsState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A step is made by its flow's step host")

public:
    explicit StraightTruckIngateScreenState(const StepContext &context, QObject *parent = nullptr);
};
