// The yard-move flow: driver lookup, driver form and the yard-move details; a driver whose
// open yard move the form found goes to review straight from the form.
#pragma once

#include "flow_controller.h"

class YardMoveFlowControllerState : public FlowControllerState
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit YardMoveFlowControllerState(QObject *parent = nullptr);

    // From the driver form with an open yard move, and from the details, to review.
    void _nextStep() override;
    void _submitToReview() override;
    // The driver holder's "isLastYardMove" is "YES" (absent counts as "NO").
    bool isLastYardMove() const;

protected:
    // A semi truck with one blank container, and "YARD-MOVE" in AppState.
    void _initializeDefaults() override;
    int _restoreStateFromAppState() override;
};
