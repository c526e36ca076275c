// The equipment status choice of a card: one button per offered status ("LOADED",
// "EMPTY"). The status shown selected follows EquipmentStatus.selectedChoice: "LOADED"
// for LOADED or FULL, "EMPTY" for EMPTY, in any case and with blanks around.
import QtQuick
import Kiosk

Row {
    id: toggle
    objectName: "statusToggle"
    // The item's status as stored.
    property string status
    property var choices: EquipmentStatus.choices
    readonly property string selected: EquipmentStatus.selectedChoice(status)
    readonly property color red: KioskPalette.brandRed

    // A button was tapped: the status it stands for.
    signal chosen(string status)

    spacing: 12

    Repeater {
        model: toggle.choices
        delegate: Rectangle {
            id: choice
            required property string modelData
            readonly property bool isSelected: toggle.selected === modelData
            objectName: "status_" + modelData
            width: Math.max(140, label.implicitWidth + 48)
            height: 56
            radius: 10
            color: isSelected ? toggle.red : "#F0F0F0"
            border.width: isSelected ? 2 : 1
            border.color: isSelected ? toggle.red : KioskPalette.border
            opacity: toggle.enabled ? 1 : 0.6

            Text {
                id: label
                anchors.centerIn: parent
                text: choice.modelData
                color: choice.isSelected ? "white" : KioskPalette.textSecondary
                font.pixelSize: 18
                font.weight: Font.DemiBold
            }
            MouseArea {
                anchors.fill: parent
                onClicked: toggle.chosen(choice.modelData)
            }
        }
    }
}
