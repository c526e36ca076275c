// The straight-truck plate lookup step's view: the heading, the plate field and the bar;
// the rules are StraightTruckPlateLookupScreenState's.
import QtQuick
import Kiosk

Item {
    id: view
    objectName: "straightTruckPlateLookup"
    required property StraightTruckPlateLookupScreenState step
    readonly property color red: KioskPalette.brandRed

    Row {
        id: heading
        objectName: "plateHeading"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.topMargin: 8
        spacing: 20

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 64
            height: 64
            radius: 12
            color: KioskPalette.brandRedTint
            Text {
                anchors.centerIn: parent
                text: Icons.directionsCar
                font.family: Icons.family
                font.pixelSize: 36
                color: view.red
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text {
                text: "License Plate Number"
                color: KioskPalette.textPrimary
                font.pixelSize: 32
                font.bold: true
            }
            Text {
                text: "Enter the license plate number to find equipment on yard"
                color: KioskPalette.textMuted
                font.pixelSize: 18
            }
        }
    }

    Column {
        anchors.left: parent.left
        anchors.top: heading.bottom
        anchors.topMargin: 40
        spacing: 8

        Text {
            objectName: "plateLabel"
            textFormat: Text.StyledText
            text: "License Plate Number<font color=\"" + view.red + "\"> *</font>"
            color: KioskPalette.textSecondary
            font.pixelSize: 18
            font.weight: Font.Medium
        }
        StepTextField {
            id: plateField
            objectName: "plateField"
            width: 400
            preset: InputPreset.UpperText
            hint: "Enter License Plate Number"
            errorText: ""
            font.pixelSize: 16
            controller: view.step.plateController
            inputAction: Qt.EnterKeySearch
            onAccepted: view.step._onSubmit()
        }
    }

    FlowNavigationButtons {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        step: view.step
    }
}
