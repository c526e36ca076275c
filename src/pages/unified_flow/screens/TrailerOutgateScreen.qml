// The trailer out-gate step's view: the title, then inside the scrolling area one card per
// trailer, and the bar fixed below. Every rule is TrailerOutgateScreenState's.
import QtQuick
import QtQuick.Controls
import Kiosk

Item {
    id: view
    objectName: "trailerOutgateScreen"
    required property TrailerOutgateScreenState step
    readonly property color red: KioskPalette.brandRed
    readonly property color green: KioskPalette.success

    HeaderWidget {
        id: title
        objectName: "outgateTitle"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.topMargin: 8
        title: "Trailer Details - Outgate"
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
                    required property TextController plate
                    required property TextController seal
                    objectName: "trailer-card-" + index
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
                            title: "Trailer " + (card.index + 1)
                            highlighted: card.item.isOnYard
                            chipText: card.item.isOnYard ? "ON YARD" : ""
                        }

                        Rectangle {
                            width: parent.width
                            height: 1
                            color: KioskPalette.divider
                        }

                        Column {
                            spacing: 8
                            Text {
                                text: "License Plate" + "<font color=\"" + view.red + "\"> *</font>"
                                textFormat: Text.StyledText
                                color: KioskPalette.textSecondary
                                font.pixelSize: 18
                                font.weight: Font.Medium
                            }
                            Row {
                                spacing: 16
                                StepTextField {
                                    actionItem: validateButton
                                    objectName: "license-plate-field-" + card.index
                                    width: Math.max(260, cardContent.width * 0.3)
                                    anchors.verticalCenter: parent.verticalCenter
                                    preset: InputPreset.LettersDigitsHyphen
                                    hint: "Enter License Plate"
                                    errorText: ""
                                    controller: card.plate
                                    inputAction: Qt.EnterKeyGo
                                    onAccepted: view.step.validateTrailer(card.index)
                                }
                                KioskButton {
                                    id: validateButton
                                    objectName: "validate_" + card.index
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 160
                                    height: 56
                                    text: "Validate"
                                    enabled: !view.step.isValidating
                                    onClicked: view.step.validateTrailer(card.index)
                                }
                            }
                        }

                        // Once found: status, the seal of a loaded trailer, the yard record.
                        Column {
                            objectName: "trailerFound_" + card.index
                            visible: card.item.isOnYard
                            width: parent.width
                            spacing: 16

                            Column {
                                spacing: 8
                                Text {
                                    text: "Equipment Status" + "<font color=\"" + view.red + "\"> *</font>"
                                    textFormat: Text.StyledText
                                    color: KioskPalette.textSecondary
                                    font.pixelSize: 18
                                    font.weight: Font.Medium
                                }
                                StatusToggle {
                                    objectName: "trailerStatus_" + card.index
                                    status: card.item.equipmentStatus
                                    onChosen: status => view.step.setStatus(card.index, status)
                                }
                            }

                            Column {
                                objectName: "sealRow_" + card.index
                                visible: card.item && view.step.sealShown(card.index)
                                width: parent.width
                                spacing: 8
                                Text {
                                    text: "Seal Number" + "<font color=\"#9E9E9E\" size=\"2\"> (Optional)</font>"
                                    textFormat: Text.StyledText
                                    color: KioskPalette.textSecondary
                                    font.pixelSize: 18
                                    font.weight: Font.Medium
                                }
                                StepTextField {
                                    objectName: "seal-field-" + card.index
                                    width: parent.width
                                    preset: InputPreset.LettersDigits
                                    hint: "Enter Seal Number"
                                    errorText: ""
                                    controller: card.seal
                                    onTextEdited: view.step.sealEdited(card.index)
                                }
                            }

                            Rectangle {
                                objectName: "yardBox_" + card.index
                                width: parent.width
                                height: yardColumn.implicitHeight + 32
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
                                            text: "Trailer Found on Yard"
                                            font.pixelSize: 18
                                            font.bold: true
                                            color: view.green
                                        }
                                    }
                                    Repeater {
                                        model: [
                                            { label: "Trailer #", value: card.item.equipmentNumber, always: false },
                                            { label: "Status", value: card.item.equipmentStatus, always: true },
                                            { label: "Customer", value: card.item.customerName, always: false },
                                            { label: "Reference", value: card.item.referenceNumber, always: false },
                                            { label: "Seal #", value: card.item.sealNumber, always: false }
                                        ]
                                        delegate: Row {
                                            required property var modelData
                                            objectName: "yardRow_" + modelData.label
                                            visible: modelData.always || modelData.value !== ""
                                            spacing: 8
                                            Text {
                                                width: 100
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
