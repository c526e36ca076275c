// Step 5 of the in-gate and out-gate flows for a bobtail visit, its last: the chassis the
// truck pulls, if any (up to three, optional, no two alike, none left empty among several).
// Continuing makes the first number the bobtail's chassis, registers the chassis and
// stores them as the visit's chassis numbers. View: BobtailIngateScreen.qml.
#pragma once

#include "chassis_step.h"

class BobtailIngateScreenState : public ChassisStep
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A step is made by the step registry")

public:
    // The fields start from the visit's stored chassis numbers, all of them; without
    // any, from the bobtail's chassis.
    explicit BobtailIngateScreenState(const StepContext &context, QObject *parent = nullptr);

    void forward() override;

private:
    void showLabel();
};
