// The head of an equipment card: a round badge with the card's position, the title, a
// small chip under it (such as "SCHEDULED"), and at the right an optional remove button.
import QtQuick
import Kiosk

Item {
    id: header
    objectName: "equipmentCardHeader"
    // The position shown in the badge, counting from 1.
    property int position: 1
    property string title
    // Green badge and chip (a scheduled container); otherwise dark red.
    property bool highlighted: false
    // Empty: no chip.
    property string chipText: ""
    // The remove button shows only when the card may go (the visit holds more than one).
    property bool removable: false
    property bool removeEnabled: true
    // What the remove button is called (for assistive technology; there is no hover).
    property string removeLabel: "Remove"
    readonly property color red: KioskPalette.brandRed
    readonly property color green: KioskPalette.success

    signal removeRequested()

    implicitHeight: Math.max(badge.height, titleColumn.implicitHeight, removeButton.height)

    Rectangle {
        id: badge
        objectName: "cardBadge"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: 48
        height: 48
        radius: 24
        color: header.highlighted ? header.green : header.red
        Text {
            objectName: "cardBadgeText"
            anchors.centerIn: parent
            text: header.position
            color: "white"
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }
    }

    Column {
        id: titleColumn
        anchors.left: badge.right
        anchors.leftMargin: 16
        anchors.right: removeButton.visible ? removeButton.left : parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Text {
            objectName: "cardTitle"
            width: parent.width
            text: header.title
            color: "black"
            elide: Text.ElideRight
            font.pixelSize: 22
            font.weight: Font.DemiBold
        }
        Rectangle {
            objectName: "cardChip"
            visible: header.chipText.length > 0
            width: chipLabel.implicitWidth + 20
            height: chipLabel.implicitHeight + 6
            radius: height / 2
            color: header.green
            Text {
                id: chipLabel
                anchors.centerIn: parent
                text: header.chipText
                color: "white"
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
        }
    }

    Rectangle {
        id: removeButton
        objectName: "cardRemove"
        visible: header.removable
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 56
        height: 56
        radius: 28
        color: removeArea.pressed ? "#F2D7DA" : "transparent"
        opacity: header.removeEnabled ? 1 : 0.4
        Accessible.role: Accessible.Button
        Accessible.name: header.removeLabel
        Text {
            anchors.centerIn: parent
            text: Icons.deleteItem
            font.family: Icons.family
            font.pixelSize: 28
            color: header.red
        }
        MouseArea {
            id: removeArea
            anchors.fill: parent
            enabled: header.removeEnabled
            onClicked: header.removeRequested()
        }
    }
}
