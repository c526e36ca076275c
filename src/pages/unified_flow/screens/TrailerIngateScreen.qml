// The trailer in-gate step's view: the title, one card per trailer and the bar at the
// foot. Every rule is TrailerIngateScreenState's.
import QtQuick
import QtQuick.Controls
import Kiosk

Item {
    id: view
    objectName: "trailerIngateScreen"
    required property TrailerIngateScreenState step
    readonly property color red: KioskPalette.brandRed

    component FieldLabel: Text {
        property string label
        property bool mandatory: true
        text: label + (mandatory ? "<font color=\"" + view.red + "\"> *</font>" : "")
        textFormat: Text.StyledText
        color: KioskPalette.textSecondary
        font.pixelSize: 18
        font.weight: Font.Medium
    }

    HeaderWidget {
        id: title
        objectName: "trailerTitle"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.topMargin: 8
        title: "Trailer Details"
        underlineWidth: 200
    }

    Flickable {
        id: scroller
        objectName: "trailerCards"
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
            // Clear of the scroll bar, and of the clip for the cards' borders.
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
                    required property TextController plate
                    required property TextController customer
                    required property TextController reference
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
                            highlighted: card.item.isScheduled
                            chipText: card.item.isScheduled ? "SCHEDULED" : ""
                        }

                        Rectangle {
                            width: parent.width
                            height: 1
                            color: KioskPalette.divider
                        }

                        // The number row, always shown.
                        Column {
                            spacing: 8
                            FieldLabel { label: "Trailer Number" }
                            Row {
                                spacing: 16
                                StepTextField {
                                    actionItem: validateButton
                                    objectName: "trailer-number-field-" + card.index
                                    width: Math.max(260, cardContent.width * 0.3)
                                    anchors.verticalCenter: parent.verticalCenter
                                    preset: InputPreset.LettersDigitsHyphen
                                    hint: "Enter Trailer Number"
                                    // The required mark is on the label.
                                    errorText: ""
                                    controller: card.number
                                    inputAction: Qt.EnterKeyGo
                                    onAccepted: view.step.validateTrailerNumber(card.index)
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
                                    onClicked: view.step.validateTrailerNumber(card.index)
                                }
                            }
                        }

                        // Once looked up: the status, then plate, customer and reference.
                        Column {
                            objectName: "trailerDetails_" + card.index
                            visible: card.item.isLookedUp
                            width: parent.width
                            spacing: 16

                            Column {
                                spacing: 8
                                FieldLabel { label: "Equipment Status" }
                                StatusToggle {
                                    objectName: "trailerStatus_" + card.index
                                    status: card.item.equipmentStatus
                                    onChosen: status => view.step.setStatus(card.index, status)
                                }
                            }

                            Row {
                                id: fieldRow
                                width: parent.width
                                spacing: 16
                                readonly property real cellWidth: (width - 2 * spacing) / 3

                                Column {
                                    width: fieldRow.cellWidth
                                    spacing: 8
                                    FieldLabel { label: "License Plate" }
                                    StepTextField {
                                        objectName: "license-plate-field-" + card.index
                                        width: parent.width
                                        preset: InputPreset.LettersDigitsHyphen
                                        hint: "Enter License Plate"
                                        errorText: ""
                                        controller: card.plate
                                        onTextEdited: view.step.plateEdited(card.index)
                                    }
                                }
                                Column {
                                    width: fieldRow.cellWidth
                                    spacing: 8
                                    FieldLabel { label: "Customer Name" }
                                    TypeAheadField {
                                        objectName: "customer-field-" + card.index
                                        width: parent.width
                                        hint: "Enter or Select Customer"
                                        controller: card.customer
                                        clearable: card.item.customerName !== ""
                                        suggest: text => view.step.customerSuggestionsFor(text)
                                        onEdited: view.step.customerEdited(card.index)
                                        onPicked: (value, label) => view.step.pickCustomer(card.index, value)
                                        onCleared: view.step.clearCustomer(card.index)
                                    }
                                }
                                Column {
                                    width: fieldRow.cellWidth
                                    spacing: 8
                                    FieldLabel { label: "Reference Number"; mandatory: false }
                                    StepTextField {
                                        objectName: "reference-field-" + card.index
                                        width: parent.width
                                        preset: InputPreset.UpperText
                                        hint: "Enter Reference (Optional)"
                                        errorText: ""
                                        controller: card.reference
                                        onTextEdited: view.step.referenceEdited(card.index)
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
