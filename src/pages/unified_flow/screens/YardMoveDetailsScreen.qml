// The yard-move details step's view: the title, the truck card and the chassis and
// container cards side by side in one scrolling area, and the bar fixed below. Every rule
// is YardMoveDetailsScreenState's.
import QtQuick
import QtQuick.Controls
import Kiosk

Item {
    id: view
    objectName: "yardMoveDetailsScreen"
    required property YardMoveDetailsScreenState step
    readonly property color red: KioskPalette.brandRed
    readonly property color green: KioskPalette.success

    component Label: Text {
        property string label
        text: label + "<font color=\"" + view.red + "\"> *</font>"
        textFormat: Text.StyledText
        color: KioskPalette.textSecondary
        font.pixelSize: 18
        font.weight: Font.Medium
    }

    component Card: Rectangle {
        default property alias content: inner.data
        property alias spacing: inner.spacing
        radius: 12
        color: "white"
        border.color: KioskPalette.divider
        border.width: 1
        height: inner.implicitHeight + 40
        Column {
            id: inner
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 16
        }
    }

    component CardTitle: Row {
        property alias title: titleText.text
        property alias buttonText: addButton.text
        property alias buttonName: addButton.objectName
        signal add()
        width: parent ? parent.width : 0
        height: Math.max(titleText.implicitHeight, addButton.implicitHeight)
        Text {
            id: titleText
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - addButton.width
            color: KioskPalette.textPrimary
            font.pixelSize: 20
            font.weight: Font.Bold
            elide: Text.ElideRight
        }
        KioskButton {
            id: addButton
            anchors.verticalCenter: parent.verticalCenter
            height: 56
            leadingIcon: Icons.addCircleOutline
            buttonStyle: ButtonStyles.actionButton
            enabled: !view.step.isValidating
            onClicked: parent.add()
        }
    }

    Flickable {
        id: scroller
        objectName: "yardMoveScroller"
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: bar.top }
        contentHeight: content.implicitHeight + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content
            x: 2
            y: 8
            width: scroller.width - 18
            spacing: 16

            HeaderWidget {
                objectName: "yardMoveTitle"
                title: "Yard Move Details"
                underlineWidth: 200
            }

            Card {
                objectName: "truckCard"
                width: content.width
                Text {
                    text: "Truck Information"
                    color: KioskPalette.textPrimary
                    font.pixelSize: 20
                    font.weight: Font.Bold
                }
                Row {
                    width: parent.width
                    spacing: parent.width * 0.04
                    Column {
                        width: parent.width * 0.48
                        spacing: 8
                        Label { label: "Truck Number" }
                        StepTextField {
                            objectName: "truckNumber"
                            width: parent.width
                            preset: InputPreset.LettersDigitsHyphen
                            hint: "Enter Truck Number"
                            errorText: ""
                            controller: view.step.truck
                        }
                    }
                    Column {
                        width: parent.width * 0.48
                        spacing: 8
                        Label { label: "To Location" }
                        SearchableDropdown {
                            id: destination
                            objectName: "toLocation"
                            width: parent.width
                            items: view.step.destinations
                            hintText: "Select Destination Yard"
                            upperCase: true
                            // As tall as the step's other fields, a comfortable target at 1280 x 720.
                            field.decoration: {
                                const d = InputStyles.inputField(hintText)
                                d.paddingTop = 16
                                d.paddingBottom = 16
                                return d
                            }
                            onSelected: item => view.step.selectDestination(item)
                            onClear: {
                                destination.field.text = ""
                                view.step.selectDestination("")
                            }
                        }
                        Connections {
                            target: destination.field
                            // A typed text is no choice: the destination is chosen from the list.
                            function onTextEdited() { view.step.selectDestination("") }
                        }
                        Connections {
                            target: view.step
                            // A choice made elsewhere shows in the field.
                            function onDestinationChanged() {
                                if (view.step.selectedDestination.length > 0)
                                    destination.field.text = view.step.selectedDestination
                            }
                        }
                    }
                }
            }

            Row {
                width: content.width
                spacing: 16

                Card {
                    objectName: "chassisCard"
                    width: (content.width - 16) / 2
                    CardTitle {
                        title: "Chassis"
                        buttonText: "Add Chassis"
                        buttonName: "addChassis"
                        onAdd: view.step.addPair()
                    }
                    Repeater {
                        model: view.step.pairs
                        delegate: Column {
                            id: chassisRow
                            required property int index
                            required property TextController chassis
                            width: parent ? parent.width : 0
                            spacing: 8
                            Label { label: "Chassis Number " + (chassisRow.index + 1) }
                            Row {
                                spacing: 12
                                StepTextField {
                                    objectName: "chassisNumber_" + chassisRow.index
                                    width: chassisRow.width * 0.6
                                    preset: InputPreset.LettersDigitsHyphen
                                    hint: "Enter Chassis Number"
                                    errorText: ""
                                    controller: chassisRow.chassis
                                }
                                Rectangle {
                                    objectName: "removeChassis_" + chassisRow.index
                                    visible: view.step.canRemove
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 56
                                    height: 56
                                    radius: 28
                                    color: removeTap.pressed ? "#FDECEA" : "transparent"
                                    opacity: view.step.isValidating ? 0.4 : 1
                                    Accessible.name: "Remove Chassis"
                                    Text {
                                        anchors.centerIn: parent
                                        text: Icons.deleteItem
                                        font.family: Icons.family
                                        font.pixelSize: 28
                                        color: view.red
                                    }
                                    TapHandler {
                                        id: removeTap
                                        enabled: !view.step.isValidating
                                        onTapped: view.step.removePair(chassisRow.index)
                                    }
                                }
                            }
                        }
                    }
                }

                Card {
                    objectName: "containersCard"
                    width: (content.width - 16) / 2
                    CardTitle {
                        title: "Containers"
                        buttonText: "Add Container"
                        buttonName: "addContainer"
                        onAdd: view.step.addPair()
                    }
                    Repeater {
                        model: view.step.pairs
                        delegate: Column {
                            id: containerRow
                            required property int index
                            required property var item
                            required property TextController container
                            readonly property bool onYard: item.isOnYard
                            readonly property bool looking: view.step.validatingIndex === index
                            width: parent ? parent.width : 0
                            spacing: 8
                            Label { label: "Container Number " + (containerRow.index + 1) }
                            Row {
                                spacing: 12
                                StepTextField {
                                    objectName: "containerNumber_" + containerRow.index
                                    width: Math.min(300, containerRow.width - validateButton.width - 12)
                                    actionItem: validateButton
                                    preset: InputPreset.LettersDigits
                                    hint: "Enter Container Number"
                                    errorText: ""
                                    controller: containerRow.container
                                    inputAction: Qt.EnterKeyGo
                                    onAccepted: view.step.validateContainer(containerRow.index)
                                    onTextEdited: view.step.containerEdited(containerRow.index)
                                    trailing: containerRow.onYard ? checkMark : null
                                    Component {
                                        id: checkMark
                                        Text {
                                            text: Icons.checkCircle
                                            font.family: Icons.family
                                            font.pixelSize: 24
                                            color: view.green
                                        }
                                    }
                                }
                                Rectangle {
                                    id: validateButton
                                    objectName: "validate_" + containerRow.index
                                    readonly property bool active: !containerRow.onYard && !view.step.isValidating
                                    property string text: containerRow.onYard ? "Validated" : "Validate"
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: validateRow.implicitWidth + 32
                                    height: 56
                                    radius: 8
                                    color: containerRow.onYard ? view.green
                                         : active ? (validateTap.pressed ? "#9E1420" : view.red) : KioskPalette.border
                                    Row {
                                        id: validateRow
                                        anchors.centerIn: parent
                                        spacing: 8
                                        Item {
                                            width: 20
                                            height: 20
                                            anchors.verticalCenter: parent.verticalCenter
                                            Text {
                                                anchors.centerIn: parent
                                                visible: !containerRow.looking
                                                text: containerRow.onYard ? Icons.check : Icons.search
                                                font.family: Icons.family
                                                font.pixelSize: 20
                                                color: "white"
                                            }
                                            BusyIndicator {
                                                objectName: "validateBusy_" + containerRow.index
                                                anchors.fill: parent
                                                visible: containerRow.looking
                                                running: visible
                                            }
                                        }
                                        Text {
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: validateButton.text
                                            color: "white"
                                            font.pixelSize: 16
                                            font.weight: Font.DemiBold
                                        }
                                    }
                                    TapHandler {
                                        id: validateTap
                                        enabled: validateButton.active
                                        onTapped: view.step.validateContainer(containerRow.index)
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
