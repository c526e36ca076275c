// The container in-gate step's view: the title, one card per container, the add button
// and the bar at the foot. Every rule is ContainerIngateScreenState's.
import QtQuick
import QtQuick.Controls
import Kiosk

Item {
    id: view
    objectName: "containerIngateScreen"
    required property ContainerIngateScreenState step
    readonly property color red: KioskPalette.brandRed

    // A field's label, with a red " *" when the field is required.
    component FieldLabel: Text {
        property string label
        property bool required: false
        text: label + (required ? "<font color=\"" + view.red + "\"> *</font>" : "")
        textFormat: Text.StyledText
        color: KioskPalette.textSecondary
        font.pixelSize: 18
        font.weight: Font.Medium
    }

    HeaderWidget {
        id: title
        objectName: "containerTitle"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.topMargin: 8
        title: "Container Details"
        underlineWidth: 200
    }

    Flickable {
        id: scroller
        objectName: "containerCards"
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
                    required property TextController line
                    required property TextController reference
                    required property TextController maxWeight
                    required property TextController tare
                    required property TextController fromLocation
                    required property TextController seal
                    readonly property string lineCode: item.line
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
                            highlighted: card.item.isScheduled
                            chipText: card.item.isScheduled ? "SCHEDULED" : ""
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

                        // The number row, always shown.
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
                                    id: numberField
                                    objectName: "containerNumber_" + card.index
                                    width: Math.max(260, cardContent.width * 0.3)
                                    anchors.verticalCenter: parent.verticalCenter
                                    preset: InputPreset.LettersDigits
                                    hint: "Enter Container Number"
                                    // The required mark is on the label.
                                    errorText: ""
                                    controller: card.number
                                    inputAction: Qt.EnterKeyGo
                                    onAccepted: view.step.validateContainerNumber(card.index)
                                    onTextEdited: view.step.numberEdited(card.index)
                                }
                                KioskButton {
                                    id: validateButton
                                    objectName: "validate_" + card.index
                                    anchors.verticalCenter: parent.verticalCenter
                                    height: 56
                                    text: "Validate"
                                    enabled: !view.step.isValidating
                                    onClicked: view.step.validateContainerNumber(card.index)
                                }
                            }
                        }

                        // Once looked up: the status row, then the card's detail fields.
                        Column {
                            objectName: "containerDetails_" + card.index
                            visible: card.item.isLookedUp
                            width: parent.width
                            spacing: 8
                            Text {
                                text: "Equipment Status" + "<font color=\"" + view.red + "\"> *</font>"
                                textFormat: Text.StyledText
                                color: KioskPalette.textSecondary
                                font.pixelSize: 18
                                font.weight: Font.Medium
                            }
                            StatusToggle {
                                objectName: "containerStatus_" + card.index
                                status: card.item.equipmentStatus
                                onChosen: status => view.step.setStatus(card.index, status)
                            }
                            Item { width: 1; height: 8 }

                            // Shipping line, reference and size.
                            Row {
                                id: pickRow
                                objectName: "containerPickRow_" + card.index
                                width: parent.width
                                spacing: 16
                                readonly property real cell: (width - 2 * spacing) / 3

                                Column {
                                    width: pickRow.cell
                                    spacing: 8
                                    FieldLabel { label: "Shipping Line"; required: true }
                                    TypeAheadField {
                                        id: lineField
                                        objectName: "containerLine_" + card.index
                                        width: parent.width
                                        controller: card.line
                                        hint: "Select Shipping Line"
                                        noSuggestionsText: "No items found!"
                                        clearable: card.item.line.length > 0
                                        suggest: text => Array.from(view.step.lineSuggestionsFor(text))
                                        onPicked: (value, label) => view.step.pickLine(card.index, value)
                                        onCleared: {
                                            view.step.clearLine(card.index)
                                            // An open list follows the emptied field.
                                            lineField.state.refresh()
                                        }
                                    }
                                }
                                Column {
                                    width: pickRow.cell
                                    spacing: 8
                                    FieldLabel { label: "Reference Number"; required: card.item && view.step.fieldRequired(card.index, ContainerIngateScreenState.ReferenceField) }
                                    TypeAheadField {
                                        id: referenceField
                                        objectName: "containerReference_" + card.index
                                        readonly property bool allowed: card.item && view.step.referenceEnabled(card.index)
                                        width: parent.width
                                        enabled: allowed
                                        readOnly: !allowed
                                        controller: card.reference
                                        upperCase: true
                                        hint: card.item ? view.step.referenceHint(card.index) : ""
                                        noSuggestionsText: card.item && view.step.referenceRevision >= 0
                                                           ? view.step.referenceEmptyText(card.index) : ""
                                        suggest: text => Array.from(view.step.referenceSuggestionsFor(card.index, text))
                                        onPicked: (value, label) => view.step.pickReference(card.index, label)
                                        onEdited: view.step.textEdited(card.index, ContainerIngateScreenState.ReferenceField)
                                    }
                                }
                                Column {
                                    width: pickRow.cell
                                    spacing: 8
                                    FieldLabel { label: "Container Size"; required: true }
                                    ChoiceDropDown {
                                        objectName: "containerSize_" + card.index
                                        width: parent.width
                                        height: lineField.height
                                        hint: "Select Size"
                                        choices: Array.from(view.step.sizeChoices)
                                        value: view.step.shownSize(card.item.equipmentSize, view.step.sizeChoices)
                                        onChosen: value => view.step.setSize(card.index, value)
                                    }
                                }
                            }

                            Item { width: 1; height: 8 }

                            // Seal (loaded), weights, from location (not loaded).
                            Row {
                                id: weightRow
                                objectName: "containerWeightRow_" + card.index
                                width: parent.width
                                spacing: 16
                                readonly property real cell: (width - 2 * spacing) / 3

                                Column {
                                    visible: card.item && view.step.fieldShown(card.index, ContainerIngateScreenState.SealField)
                                    width: weightRow.cell
                                    spacing: 8
                                    FieldLabel { label: "Seal Number" }
                                    StepTextField {
                                        objectName: "containerSeal_" + card.index
                                        width: parent.width
                                        preset: InputPreset.UpperText
                                        hint: "Enter Seal Number (Optional)"
                                        errorText: ""
                                        controller: card.seal
                                        onTextEdited: view.step.textEdited(card.index, ContainerIngateScreenState.SealField)
                                    }
                                }
                                Column {
                                    width: weightRow.cell
                                    spacing: 8
                                    FieldLabel { label: "Max Weight"; required: card.item && view.step.fieldRequired(card.index, ContainerIngateScreenState.MaxWeightField) }
                                    StepTextField {
                                        objectName: "containerMaxWeight_" + card.index
                                        width: parent.width
                                        preset: InputPreset.Digits
                                        hint: "Max Weight (KG)"
                                        errorText: ""
                                        controller: card.maxWeight
                                        onTextEdited: view.step.textEdited(card.index, ContainerIngateScreenState.MaxWeightField)
                                    }
                                }
                                Column {
                                    width: weightRow.cell
                                    spacing: 8
                                    FieldLabel { label: "Tare"; required: card.item && view.step.fieldRequired(card.index, ContainerIngateScreenState.TareField) }
                                    StepTextField {
                                        objectName: "containerTare_" + card.index
                                        width: parent.width
                                        preset: InputPreset.Digits
                                        hint: "Tare Weight (KG)"
                                        errorText: ""
                                        controller: card.tare
                                        onTextEdited: view.step.textEdited(card.index, ContainerIngateScreenState.TareField)
                                    }
                                }
                                Column {
                                    visible: card.item && view.step.fieldShown(card.index, ContainerIngateScreenState.FromLocationField)
                                    width: weightRow.cell
                                    spacing: 8
                                    FieldLabel { label: "From Location" }
                                    TypeAheadField {
                                        id: fromField
                                        objectName: "containerFromLocation_" + card.index
                                        width: parent.width
                                        controller: card.fromLocation
                                        hint: "Select From Location"
                                        clearable: true
                                        suggest: text => Array.from(view.step.fromLocationSuggestionsFor(text))
                                        onPicked: (value, label) => view.step.pickFromLocation(card.index, value)
                                        onEdited: view.step.textEdited(card.index, ContainerIngateScreenState.FromLocationField)
                                        onCleared: {
                                            view.step.clearFromLocation(card.index)
                                            fromField.state.refresh()
                                        }
                                    }
                                }
                            }

                            // A new line drops what the reference list showed for the old one.
                            Connections {
                                target: card
                                function onLineCodeChanged() { referenceField.state.dismiss() }
                            }
                            // A fetch began or ended: an open reference list looks again.
                            Connections {
                                target: view.step
                                function onReferencesChanged() {
                                    if (referenceField.state.active)
                                        referenceField.state.refresh()
                                }
                            }
                        }
                    }
                }
            }

            KioskButton {
                objectName: "addContainer"
                height: 56
                text: "Add Another Container"
                leadingIcon: Icons.addCircleOutline
                buttonStyle: ButtonStyles.actionButton
                enabled: !view.step.isValidating
                onClicked: view.step.addContainer()
            }
        }
    }

    FlowNavigationButtons {
        id: bar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        step: view.step
    }
}
