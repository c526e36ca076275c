// The container condition check's view: the title, one card per empty container with its
// two condition tiles, and the bar. Every rule is ContainerDamageCheckScreenState's.
import QtQuick
import QtQuick.Controls
import Kiosk

Item {
    id: view
    objectName: "containerDamageCheckScreen"
    required property ContainerDamageCheckScreenState step
    readonly property color green: "#28A745"
    readonly property color red: KioskPalette.brandRed
    readonly property color grey: KioskPalette.textHint

    HeaderWidget {
        id: title
        objectName: "damageCheckTitle"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.topMargin: 8
        title: "Container Condition Check"
        underlineWidth: 340
    }

    Flickable {
        id: scroller
        objectName: "damageCheckCards"
        anchors.top: title.bottom
        anchors.topMargin: 16
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bar.top
        contentHeight: cardColumn.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: cardColumn
            x: 2
            width: scroller.width - 18
            spacing: 16

            Repeater {
                model: view.step.cards
                delegate: Rectangle {
                    id: card
                    required property var modelData
                    readonly property bool damaged: modelData.isDamaged
                    readonly property color tint: damaged ? view.red : view.green
                    objectName: "damageCard_" + modelData.position
                    width: cardColumn.width
                    height: cardContent.implicitHeight + 40
                    radius: 12
                    color: "white"
                    border.color: Qt.lighter(tint, 1.6)
                    border.width: 1.5

                    Column {
                        id: cardContent
                        x: 20
                        y: 20
                        width: card.width - 40
                        spacing: 16

                        // The strip: position, number, and the chosen condition as a chip.
                        Item {
                            width: parent.width
                            height: 56
                            Rectangle {
                                id: badge
                                width: 48
                                height: 48
                                radius: 8
                                anchors.verticalCenter: parent.verticalCenter
                                color: card.tint
                                Text {
                                    objectName: "damagePosition"
                                    anchors.centerIn: parent
                                    text: card.modelData.position
                                    color: "white"
                                    font.pixelSize: 22
                                    font.bold: true
                                }
                            }
                            Column {
                                anchors.left: badge.right
                                anchors.leftMargin: 16
                                anchors.right: chip.left
                                anchors.rightMargin: 16
                                anchors.verticalCenter: parent.verticalCenter
                                Text {
                                    objectName: "damageNumber"
                                    width: parent.width
                                    elide: Text.ElideRight
                                    text: card.modelData.number
                                    color: KioskPalette.textPrimary
                                    font.pixelSize: 22
                                    font.bold: true
                                    font.letterSpacing: 1.2
                                }
                                Text {
                                    text: "Empty Container"
                                    color: KioskPalette.textTertiary
                                    font.pixelSize: 16
                                }
                            }
                            Rectangle {
                                id: chip
                                objectName: "damageChip"
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                width: chipRow.implicitWidth + 24
                                height: 36
                                radius: 18
                                color: Qt.rgba(card.tint.r, card.tint.g, card.tint.b, 0.1)
                                border.color: card.tint
                                Row {
                                    id: chipRow
                                    anchors.centerIn: parent
                                    spacing: 6
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: card.damaged ? Icons.warning : Icons.check
                                        font.family: Icons.family
                                        font.pixelSize: 18
                                        color: card.tint
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: card.damaged ? "Damaged" : "Good"
                                        font.pixelSize: 16
                                        font.bold: true
                                        color: card.tint
                                    }
                                }
                            }
                        }

                        Row {
                            id: tiles
                            width: parent.width
                            spacing: 16
                            Repeater {
                                model: [
                                    { label: "Good Condition", icon: Icons.thumbUp, color: view.green, damaged: false, name: "good" },
                                    { label: "Damaged", icon: Icons.thumbDown, color: view.red, damaged: true, name: "damaged" }
                                ]
                                delegate: Rectangle {
                                    id: tile
                                    required property var modelData
                                    readonly property bool isSelected: card.damaged === modelData.damaged
                                    readonly property color ink: isSelected ? modelData.color : view.grey
                                    objectName: "tile_" + modelData.name + "_" + card.modelData.position
                                    width: (tiles.width - tiles.spacing) / 2
                                    height: 96
                                    radius: 10
                                    color: isSelected ? Qt.rgba(modelData.color.r, modelData.color.g, modelData.color.b, 0.1) : "white"
                                    border.color: ink
                                    border.width: isSelected ? 2.5 : 1.5
                                    Behavior on color { ColorAnimation { duration: 250; easing.type: Easing.OutCubic } }
                                    Behavior on border.color { ColorAnimation { duration: 250; easing.type: Easing.OutCubic } }
                                    Behavior on border.width { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
                                    Column {
                                        anchors.centerIn: parent
                                        spacing: 4
                                        Text {
                                            anchors.horizontalCenter: parent.horizontalCenter
                                            text: tile.modelData.icon
                                            font.family: Icons.family
                                            font.pixelSize: 34
                                            color: tile.ink
                                        }
                                        Text {
                                            anchors.horizontalCenter: parent.horizontalCenter
                                            text: tile.modelData.label
                                            font.pixelSize: 20
                                            font.bold: tile.isSelected
                                            color: tile.ink
                                        }
                                    }
                                    TapHandler {
                                        onTapped: view.step.setDamaged(card.modelData.index, tile.modelData.damaged)
                                    }
                                }
                            }
                        }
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
