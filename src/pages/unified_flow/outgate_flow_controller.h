// The out-gate flow: like the in-gate one without the condition check; a passenger
// vehicle is first looked up by its plate, a straight truck by its plate on the yard.
#pragma once

#include "flow_controller.h"

#include <optional>

class OutgateFlowControllerState : public FlowControllerState
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit OutgateFlowControllerState(QObject *parent = nullptr);

    // At step 6 the visit goes to review.
    void _nextStep() override;
    void _submitToReview() override;
    // The passenger vehicle: found by plate (with the record), or entered by hand.
    void _submitPassengerVehicleOutgateToReview(bool found, const std::optional<QJsonObject> &foundData = std::nullopt);

protected:
    int _restoreStateFromAppState() override;
    void runAction(const FlowAction &action, const QJsonObject &record) override;
};
