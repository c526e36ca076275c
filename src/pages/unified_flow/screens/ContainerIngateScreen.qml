// The container in-gate step's view: the title, one card per container, the add button
// and the bar at the foot. Every rule is ContainerIngateScreenState's.
import QtQuick
import QtQuick.Controls
import Kiosk

Item {
    id: view
    objectName: "containerIngateScreen"
    required property ContainerIngateScreenState step
    readonly property color red: "#BD1826"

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
                    objectName: "containerCard_" + index
                    width: cardColumn.width
                    height: cardContent.implicitHeight + 40
                    radius: 12
                    color: "white"
                    border.color: "#E0E0E0"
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
                            color: "#E0E0E0"
                        }

                        // The number row, always shown.
                        Column {
                            spacing: 8
                            Text {
                                text: "Container Number" + "<font color=\"" + view.red + "\"> *</font>"
                                textFormat: Text.StyledText
                                color: "#424242"
                                font.pixelSize: 18
                                font.weight: Font.Medium
                            }
                            Row {
                                spacing: 16
                                StepTextField {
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
                                color: "#424242"
                                font.pixelSize: 18
                                font.weight: Font.Medium
                            }
                            StatusToggle {
                                objectName: "containerStatus_" + card.index
                                status: card.item.equipmentStatus
                                onChosen: status => view.step.setStatus(card.index, status)
                            }
                            // The rows of line, reference and size, and of seal, weights and
                            // from location, come here (over the card's texts in the model).
                            Item {
                                objectName: "containerFieldsSpot_" + card.index
                                width: parent.width
                                height: 0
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
