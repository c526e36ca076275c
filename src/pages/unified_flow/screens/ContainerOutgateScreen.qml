// The container out-gate step's view: the title, then inside the scrolling area one card
// per container and the add button, and the bar fixed below. Every rule is
// ContainerOutgateScreenState's.
import QtQuick
import QtQuick.Controls
import Kiosk

Item {
    id: view
    objectName: "containerOutgateScreen"
    required property ContainerOutgateScreenState step
    readonly property color red: KioskPalette.brandRed
    readonly property color green: KioskPalette.success

    HeaderWidget {
        id: title
        objectName: "outgateTitle"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.topMargin: 8
        title: "Container Details - Outgate"
        underlineWidth: 230
    }

    Flickable {
        id: scroller
        objectName: "outgateCards"
        anchors.top: title.bottom
        anchors.topMargin: 16
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bar.top
        contentHeight: cardColumn.implicitHeight + 16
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
                    required property int index
                    required property var item
                    required property TextController number
                    objectName: "containerCard_" + index
                    width: cardColumn.width
                    height: cardContent.implicitHeight + 40
                    radius: 12
                    color: "white"
                    border.color: KioskPalette.divider
                    border.width: 1

                    Column {
                        id: cardContent
                        x: 20
                        y: 20
                        width: card.width - 40
                        spacing: 16

                        EquipmentCardHeader {
                            width: parent.width
                            position: card.index + 1
                            title: "Container " + (card.index + 1)
                            highlighted: card.item.isOnYard
                            chipText: card.item.isOnYard ? "ON YARD" : ""
                            removable: view.step.canRemove
                            removeEnabled: !view.step.isValidating
                            removeLabel: "Remove Container"
                            onRemoveRequested: view.step.removeContainer(card.index)
                        }

                        Rectangle {
                            width: parent.width
                            height: 1
                            color: KioskPalette.divider
                        }

                        Column {
                            spacing: 8
                            Text {
                                text: "Container Number" + "<font color=\"" + view.red + "\"> *</font>"
                                textFormat: Text.StyledText
                                color: KioskPalette.textSecondary
                                font.pixelSize: 18
                                font.weight: Font.Medium
                            }
                            Row {
                                spacing: 16
                                StepTextField {
                                    actionItem: validateButton
                                    objectName: "containerNumber_" + card.index
                                    width: Math.max(260, cardContent.width * 0.3)
                                    anchors.verticalCenter: parent.verticalCenter
                                    preset: InputPreset.LettersDigits
                                    hint: "Enter Container Number"
                                    errorText: ""
                                    controller: card.number
                                    inputAction: Qt.EnterKeyGo
                                    onAccepted: view.step.validateContainer(card.index)
                                    onTextEdited: view.step.numberEdited(card.index)
                                }
                                KioskButton {
                                    id: validateButton
                                    objectName: "validate_" + card.index
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 160
                                    height: 56
                                    text: "Validate"
                                    enabled: !view.step.isValidating
                                    onClicked: view.step.validateContainer(card.index)
                                }
                            }
                        }

                        // The yard record of a validated card (a row restored from review has none).
                        Rectangle {
                            objectName: "yardBox_" + card.index
                            visible: card.item.isOnYard && card.item.hasYardData
                            width: parent.width
                            height: visible ? yardColumn.implicitHeight + 32 : 0
                            radius: 8
                            color: KioskPalette.successTint
                            border.color: "#A5D6A7"

                            Column {
                                id: yardColumn
                                x: 16
                                y: 16
                                width: parent.width - 32
                                spacing: 8
                                Row {
                                    spacing: 8
                                    Text {
                                        text: Icons.checkCircle
                                        font.family: Icons.family
                                        font.pixelSize: 22
                                        color: view.green
                                    }
                                    Text {
                                        text: "Container Found on Yard"
                                        font.pixelSize: 18
                                        font.bold: true
                                        color: view.green
                                    }
                                }
                                Repeater {
                                    model: [
                                        { label: "Status", value: card.item.equipmentStatus, always: true },
                                        { label: "Line", value: card.item.line, always: false },
                                        { label: "Size", value: card.item.equipmentSize, always: false },
                                        { label: "Customer", value: card.item.customerName, always: false }
                                    ]
                                    delegate: Row {
                                        required property var modelData
                                        objectName: "yardRow_" + modelData.label
                                        visible: modelData.always || modelData.value !== ""
                                        spacing: 8
                                        Text {
                                            width: 80
                                            text: modelData.label + ":"
                                            font.pixelSize: 16
                                            color: KioskPalette.textTertiary
                                        }
                                        Text {
                                            text: modelData.value
                                            font.pixelSize: 16
                                            font.bold: true
                                            color: KioskPalette.textPrimary
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            KioskButton {
                objectName: "addContainer"
                anchors.horizontalCenter: parent.horizontalCenter
                height: 56
                text: "Add Another Container"
                leadingIcon: Icons.addCircleOutline
                buttonStyle: ButtonStyles.actionButton
                enabled: !view.step.isValidating
                onClicked: view.step.addContainer()
            }
        }
    }

    // Fixed at the foot, so Back and Continue stay on screen however tall the cards grow.
    FlowNavigationButtons {
        id: bar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        step: view.step
    }
}
