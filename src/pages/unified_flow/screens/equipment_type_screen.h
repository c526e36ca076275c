// Step 4 of the in-gate and out-gate flows: the driver of a semi truck says whether it
// comes or goes with a container, a trailer, or as a bobtail. Straight trucks and
// passenger vehicles are never offered here. View: EquipmentTypeScreen.qml.
#pragma once

#include "type_choice_step.h"

class EquipmentTypeScreenState : public TypeChoiceStep
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A step is made by the step registry")

public:
    explicit EquipmentTypeScreenState(const StepContext &context, QObject *parent = nullptr);

protected:
    std::optional<int> storedChoice() const override;
    // Also starts the equipment list afresh with one blank item of the kind, and resets
    // the bobtail details.
    void store(int choice) override;
};
