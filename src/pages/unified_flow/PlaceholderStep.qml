// The view of a placeholder step: its name, one button per outcome, and Back.
import QtQuick
import Kiosk

Rectangle {
    id: view
    objectName: "placeholderStep"
    required property PlaceholderStep step
    color: "#F4F4F4"
    radius: 12

    Column {
        anchors.centerIn: parent
        width: parent.width - 80
        spacing: 24

        Text {
            objectName: "placeholderTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: view.step.title
            font.pixelSize: 32
            font.bold: true
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "This step is a stand-in: choose how it ends."
            color: "#666666"
            font.pixelSize: 18
        }
        Flow {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, implicitWidth)
            spacing: 16
            Repeater {
                model: view.step.outcomes
                delegate: KioskButton {
                    required property var modelData
                    objectName: "outcome_" + modelData.id
                    buttonStyle: ButtonStyles.mainButton
                    text: modelData.label
                    onClicked: view.step.choose(modelData.id)
                }
            }
        }
        KioskButton {
            objectName: "placeholderBack"
            anchors.horizontalCenter: parent.horizontalCenter
            buttonStyle: ButtonStyles.actionButton
            text: "Back"
            onClicked: view.step.back()
        }
    }
}
