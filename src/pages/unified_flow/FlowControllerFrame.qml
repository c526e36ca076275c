// The body of a flow page: the step indicator over the step shown, on a very light grey to
// white gradient (in-gate and out-gate), or the step alone on plain white (yard move).
import QtQuick
import Kiosk

Rectangle {
    id: frame
    objectName: "flowControllerFrame"
    property FlowControllerState controller: null
    property bool showIndicator: true

    color: "white"

    Rectangle {
        anchors.fill: parent
        visible: frame.showIndicator
        gradient: Gradient {
            GradientStop { position: 0; color: "#F5F5F5" }
            GradientStop { position: 1; color: "white" }
        }
    }

    FlowStepIndicator {
        id: indicator
        visible: frame.showIndicator && !folded
        frameHeight: frame.height
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: visible ? implicitHeight : 0
        step: frame.controller ? frame.controller.currentStep : 0
        lastStep: frame.controller ? frame.controller.lastStep : 0
        onGoToStep: step => { if (frame.controller) frame.controller._goToStep(step) }
    }

    FlowStepHost {
        anchors { left: parent.left; right: parent.right; top: indicator.bottom; bottom: parent.bottom }
        host: frame.controller ? frame.controller.host : null
    }
}
