// The yard-move flow's page: its controller (YardMoveFlowControllerState, every rule) and the frame
// that shows its steps. The router gives returningFromReview, onComplete and onBack.
import QtQuick
import Kiosk

Item {
    id: root
    objectName: "yardMoveFlowController"
    // Read once, when the page is made.
    property bool returningFromReview: false
    property var onComplete: null
    property var onBack: null
    readonly property alias state: flowState

    YardMoveFlowControllerState {
        id: flowState
        returningFromReview: root.returningFromReview
        onCompleteRequested: if (root.onComplete) root.onComplete()
        onLeaveRequested: if (root.onBack) root.onBack()
    }

    FlowControllerFrame {
        anchors.fill: parent
        controller: flowState
        showIndicator: false
    }
}
