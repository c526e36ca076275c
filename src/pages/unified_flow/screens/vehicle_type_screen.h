// Step 0 of the in-gate and out-gate flows: the driver says whether the visit is made
// with a semi truck, a straight truck or a passenger vehicle. View: VehicleTypeScreen.qml.
#pragma once

#include "type_choice_step.h"

class VehicleTypeScreenState : public TypeChoiceStep
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A step is made by the step registry")

public:
    explicit VehicleTypeScreenState(const StepContext &context, QObject *parent = nullptr);

protected:
    std::optional<int> storedChoice() const override;
    // Also clears the found driver and the passenger-vehicle fields of the visit.
    void store(int choice) override;
};
