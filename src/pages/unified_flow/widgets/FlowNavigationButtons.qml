// The Back and forward bar at the foot of every flow step. Give it the step
// (FlowNavigationButtons { step: view.step }) and it follows the step's bar fields and
// calls its forward() and back(); or set the fields and the two actions by hand.
import QtQuick
import QtQuick.Controls
import Kiosk

Rectangle {
    id: bar
    objectName: "flowNavigationButtons"
    property FlowStep step: null
    // Run by the Back and the forward button; unset: the step's back() and forward().
    property var onBack: null
    property var onContinue: null
    property string continueLabel: step ? step.continueLabel : ""
    property string continueIcon: step ? step.continueIcon : ""
    property bool canProceed: step ? step.canProceed : false
    property bool isLoading: step ? step.isLoading : false

    readonly property bool forwardEnabled: canProceed && !isLoading
    readonly property string shownLabel: continueLabel.length > 0 ? continueLabel : "Continue"
    readonly property string shownIcon: continueIcon.length > 0 ? continueIcon : Icons.arrowForward

    readonly property color red: KioskPalette.brandRed

    color: "white"
    implicitHeight: buttons.implicitHeight + 48

    // The faint shadow above the panel.
    Rectangle {
        anchors.bottom: parent.top
        width: parent.width
        height: 6
        gradient: Gradient {
            GradientStop { position: 0; color: "#00000000" }
            GradientStop { position: 1; color: "#12000000" }
        }
    }

    Row {
        id: buttons
        anchors.centerIn: parent
        spacing: 24

        Button {
            id: backButton
            objectName: "flowBack"
            width: 150
            height: 56
            focusPolicy: Qt.NoFocus
            onClicked: bar.onBack ? bar.onBack() : (bar.step ? bar.step.back() : undefined)
            contentItem: Item {
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Icons.arrowBack
                        font.family: Icons.family
                        font.pixelSize: 18
                        color: KioskPalette.textSecondary
                    }
                    Text {
                        objectName: "flowBackLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Back"
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: KioskPalette.textSecondary
                    }
                }
            }
            background: Rectangle {
                radius: 12
                color: backButton.down ? "#F2F2F2" : "white"
                border.width: 2
                border.color: KioskPalette.divider
            }
        }

        Button {
            id: forwardButton
            objectName: "flowForward"
            // Wider for a long label (a translated one), so the label is never cut.
            width: Math.max(200, forwardContent.implicitWidth + 40)
            height: 56
            focusPolicy: Qt.NoFocus
            enabled: bar.forwardEnabled
            onClicked: bar.onContinue ? bar.onContinue() : (bar.step ? bar.step.forward() : undefined)
            readonly property color content: enabled ? "white" : "#B3FFFFFF"
            contentItem: Item {
                Row {
                    id: forwardContent
                    objectName: "flowForwardContent"
                    anchors.centerIn: parent
                    spacing: 8
                    visible: !bar.isLoading
                    Text {
                        objectName: "flowForwardLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        text: bar.shownLabel
                        font.pixelSize: 16
                        font.bold: true
                        color: forwardButton.content
                    }
                    Text {
                        objectName: "flowForwardIcon"
                        anchors.verticalCenter: parent.verticalCenter
                        text: bar.shownIcon
                        font.family: Icons.family
                        font.pixelSize: 18
                        color: forwardButton.content
                    }
                }
                // The busy ring in place of the label.
                Item {
                    id: ring
                    objectName: "flowForwardBusy"
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    visible: bar.isLoading
                    Canvas {
                        anchors.fill: parent
                        onPaint: {
                            const ctx = getContext("2d")
                            ctx.reset()
                            ctx.lineWidth = 2
                            ctx.strokeStyle = "white"
                            ctx.beginPath()
                            ctx.arc(width / 2, height / 2, width / 2 - 1, 0, Math.PI * 1.5)
                            ctx.stroke()
                        }
                    }
                    RotationAnimator on rotation {
                        from: 0
                        to: 360
                        duration: 900
                        loops: Animation.Infinite
                        running: ring.visible
                    }
                }
            }
            background: Item {
                // The raised look: a red shadow under the face.
                Rectangle {
                    anchors.fill: parent
                    anchors.topMargin: 4
                    anchors.bottomMargin: -4
                    radius: 12
                    color: Qt.alpha(KioskPalette.brandRed, 0.4)
                    visible: forwardButton.enabled
                }
                Rectangle {
                    objectName: "flowForwardFace"
                    anchors.fill: parent
                    radius: 12
                    color: !forwardButton.enabled ? KioskPalette.divider : (forwardButton.down ? Qt.darker(bar.red, 1.15) : bar.red)
                }
            }
        }
    }
}
