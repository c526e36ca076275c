// The out-gate flow's page: its controller (OutgateFlowControllerState, every rule) and the frame
// that shows its steps. The router gives returningFromReview, onComplete and onBack.
import QtQuick
import Kiosk

Item {
    id: root
    objectName: "outgateFlowController"
    // Read once, when the page is made.
    property bool returningFromReview: false
    property var onComplete: null
    property var onBack: null
    readonly property alias state: flowState

    OutgateFlowControllerState {
        id: flowState
        returningFromReview: root.returningFromReview
        onCompleteRequested: if (root.onComplete) root.onComplete()
        onLeaveRequested: if (root.onBack) root.onBack()
    }

    FlowControllerFrame {
        anchors.fill: parent
        controller: flowState
        showIndicator: true
    }
}
