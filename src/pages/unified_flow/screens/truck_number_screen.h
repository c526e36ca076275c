// The truck number step of the in-gate and out-gate flows: the driver types the number of
// his tractor; it goes into the visit as its truck number and into the driver map. View:
// TruckNumberScreen.qml.
#pragma once

#include "flow_step.h"
#include "text_controller.h"

#include <QString>
#include <qqmlintegration.h>

class TruckNumberScreenState : public FlowStep
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A step is made by the step registry")
    Q_PROPERTY(TextController *numberController READ numberController CONSTANT)

public:
    static inline const QString titleKey = QStringLiteral("truck_number");
    static inline const QString hintKey = QStringLiteral("enter_truck_number");

    explicit TruckNumberScreenState(const StepContext &context, QObject *parent = nullptr);

    TextController *numberController() { return &_number; }

    // Shows the number the visit holds (the driver came back to the step).
    void start() override;

    // The bar's forward button and Enter in the field: stores the trimmed number and
    // continues; a blank field gives the toast and stores nothing.
    Q_INVOKABLE void _onSubmit();
    void forward() override { _onSubmit(); }

private:
    TextController _number;
};
