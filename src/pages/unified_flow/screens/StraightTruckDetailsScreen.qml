// The straight-truck details step's view, in-gate and out-gate alike: the title, the card
// with the truck's fields (the out-gate adds the "ON YARD" pill and the seal field) and the
// bar. Every rule is StraightTruckDetailsState's.
import QtQuick
import QtQuick.Controls
import Kiosk

Item {
    id: view
    objectName: "straightTruckDetailsScreen"
    required property StraightTruckDetailsState step
    readonly property color red: KioskPalette.brandRed
    readonly property color green: KioskPalette.success

    // A field's label; a required one ends in a red star.
    component FieldLabel: Text {
        property string label
        property bool required: true
        textFormat: Text.StyledText
        text: label + (required ? "<font color=\"" + view.red + "\"> *</font>" : "")
        color: KioskPalette.textSecondary
        font.pixelSize: 18
        font.weight: Font.Medium
    }

    HeaderWidget {
        id: title
        objectName: "straightTruckTitle"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.topMargin: 8
        title: view.step.title
        underlineWidth: view.step.underlineWidth
    }

    Flickable {
        id: scroller
        objectName: "straightTruckScroller"
        anchors.top: title.bottom
        anchors.topMargin: 16
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bar.top
        anchors.bottomMargin: 8
        contentHeight: card.visible ? card.height + 10 : 0
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Rectangle {
            id: card
            objectName: "straightTruckCard"
            visible: view.step.hasItem
            x: 2
            y: 2
            width: scroller.width - 18
            height: cardContent.implicitHeight + 48
            radius: 12
            color: "white"
            border.color: KioskPalette.divider
            border.width: 1

            Column {
                id: cardContent
                x: 24
                y: 24
                width: card.width - 48
                spacing: 16
                readonly property real half: (width - 16) / 2

                Item {
                    width: parent.width
                    height: 48

                    Rectangle {
                        id: truckIcon
                        width: 48
                        height: 48
                        radius: 10
                        color: KioskPalette.brandRedTint
                        Text {
                            anchors.centerIn: parent
                            text: Icons.localShipping
                            font.family: Icons.family
                            font.pixelSize: 28
                            color: view.red
                        }
                    }
                    Text {
                        anchors.left: truckIcon.right
                        anchors.leftMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Straight Truck Information"
                        color: KioskPalette.textPrimary
                        font.pixelSize: 22
                        font.weight: Font.DemiBold
                    }
                    Rectangle {
                        objectName: "onYardPill"
                        visible: view.step.showsOnYard
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: pillText.implicitWidth + 24
                        height: pillText.implicitHeight + 10
                        radius: height / 2
                        color: view.green
                        Text {
                            id: pillText
                            anchors.centerIn: parent
                            text: "ON YARD"
                            color: "white"
                            font.pixelSize: 14
                            font.bold: true
                        }
                    }
                }

                Rectangle {
                    width: parent.width
                    height: 1
                    color: KioskPalette.divider
                }

                Row {
                    spacing: 16
                    Column {
                        width: cardContent.half
                        spacing: 8
                        FieldLabel { label: "Truck Number" }
                        StepTextField {
                            objectName: "truckNumberField"
                            width: parent.width
                            preset: InputPreset.UpperText
                            hint: "Enter Truck Number"
                            errorText: ""
                            controller: view.step.numberController
                            inputAction: Qt.EnterKeyNext
                        }
                    }
                    Column {
                        width: cardContent.half
                        spacing: 8
                        FieldLabel { label: "License Plate" }
                        StepTextField {
                            objectName: "licensePlateField"
                            width: parent.width
                            preset: InputPreset.UpperText
                            hint: "Enter License Plate"
                            errorText: ""
                            controller: view.step.plateController
                            inputAction: Qt.EnterKeyNext
                        }
                    }
                }

                Row {
                    spacing: 16
                    Column {
                        width: cardContent.half
                        spacing: 8
                        FieldLabel { label: "Customer Name" }
                        TypeAheadField {
                            objectName: "customerField"
                            width: parent.width
                            controller: view.step.customerController
                            hint: "Enter or Select Customer"
                            suggest: text => view.step.customerSuggestions(text)
                            clearable: view.step.customerClearable
                            onEdited: text => view.step.customerEdited(text)
                            onPicked: (value, label) => view.step.pickCustomer(value)
                            onCleared: view.step.clearCustomer()
                        }
                    }
                    Column {
                        width: cardContent.half
                        spacing: 8
                        FieldLabel {
                            label: "Reference Number"
                            required: false
                        }
                        StepTextField {
                            objectName: "referenceField"
                            width: parent.width
                            preset: InputPreset.UpperText
                            hint: "Enter Reference (Optional)"
                            errorText: ""
                            controller: view.step.referenceController
                        }
                    }
                }

                Row {
                    spacing: 16
                    Column {
                        width: cardContent.half
                        spacing: 8
                        FieldLabel { label: "Equipment Status" }
                        StatusToggle {
                            status: view.step.status
                            onChosen: status => view.step.chooseStatus(status)
                        }
                    }
                    Column {
                        objectName: "sealColumn"
                        visible: view.step.showsSealField
                        width: cardContent.half
                        spacing: 8
                        Row {
                            spacing: 0
                            FieldLabel {
                                label: "Seal Number"
                                required: false
                            }
                            Text {
                                anchors.bottom: parent.bottom
                                anchors.bottomMargin: 1
                                text: " (Optional)"
                                color: KioskPalette.textHint
                                font.pixelSize: 14
                            }
                        }
                        StepTextField {
                            objectName: "sealField"
                            width: parent.width
                            preset: InputPreset.LettersDigitsComma
                            hint: "Enter Seal Numbers (comma separated)"
                            errorText: ""
                            controller: view.step.sealController
                        }
                    }
                }
            }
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
