// The in-gate flow: vehicle, driver, truck and equipment steps, the equipment entry and,
// when a container is empty, its condition check; then the hand-over to review.
#pragma once

#include "flow_controller.h"

class IngateFlowControllerState : public FlowControllerState
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit IngateFlowControllerState(QObject *parent = nullptr);

    // At step 6 without an empty container, and at step 7, the visit goes to review.
    void _nextStep() override;
    void _submitToReview() override;
    // The passenger vehicle's step 1.
    void _submitPassengerVehicleToReview();

protected:
    int _restoreStateFromAppState() override;
    void runAction(const FlowAction &action, const QJsonObject &record) override;
};
