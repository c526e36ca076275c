// The view of a placeholder step (PlaceholderStep): its name, one button per outcome,
// and the flow's bar.
import QtQuick
import Kiosk

Item {
    id: view
    objectName: "placeholderStep"
    required property PlaceholderStep step

    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: bar.top; bottomMargin: 24 }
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
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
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
        }
    }

    FlowNavigationButtons {
        id: bar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        step: view.step
    }
}
