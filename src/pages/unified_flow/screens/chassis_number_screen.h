// Step 5 of the in-gate and out-gate flows for a container visit: the numbers of the one
// to three chassis the truck pulls, each required and no two alike. Continuing registers
// each new chassis and stores the list as the visit's chassis numbers.
// View: ChassisNumberScreen.qml.
#pragma once

#include "chassis_step.h"

class ChassisNumberScreenState : public ChassisStep
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A step is made by the step registry")

public:
    // The fields start from the visit's stored chassis numbers, all of them.
    explicit ChassisNumberScreenState(const StepContext &context, QObject *parent = nullptr);

    // Checks the fields; on a failure tells the driver and stores nothing, otherwise
    // stores the chassis and continues.
    void forward() override;
};
