// The passenger plate lookup step's view: the title, the card with the plate field and the
// bar with "Search"; the rules are PassengerVehiclePlateLookupState's.
import QtQuick
import Kiosk

Item {
    id: view
    objectName: "passengerPlateLookup"
    required property PassengerVehiclePlateLookupState step

    readonly property color red: KioskPalette.brandRed

    HeaderWidget {
        id: header
        title: "Passenger Vehicle Out-Gate"
        underlineWidth: 280
    }

    Flickable {
        id: scroller
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: bar.top }
        clip: true
        contentWidth: width
        contentHeight: card.height + 48 + 20
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        Rectangle {
            id: card
            objectName: "plateCard"
            x: 24
            y: 24 + 20
            width: scroller.width - 48
            height: cardColumn.height + 48
            radius: 12
            color: "white"
            border.width: 1
            border.color: KioskPalette.divider

            Column {
                id: cardColumn
                x: 24
                y: 24
                width: parent.width - 48
                spacing: 12

                Row {
                    spacing: 12
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Icons.search
                        font.family: Icons.family
                        font.pixelSize: 28
                        color: view.red
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Look Up Passenger Vehicle"
                        color: KioskPalette.textPrimary
                        font.pixelSize: 20
                        font.weight: Font.Bold
                    }
                }

                Rectangle { width: parent.width; height: 1; color: KioskPalette.divider }

                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "Enter the license plate to find an ingated passenger vehicle."
                    color: KioskPalette.textTertiary
                    font.pixelSize: 15
                }

                Column {
                    width: parent.width * 5 / 12
                    spacing: 8

                    Text {
                        objectName: "plateLabel"
                        textFormat: Text.StyledText
                        text: "License Plate<font color=\"#BD1826\"> *</font>"
                        color: KioskPalette.textPrimary
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                    }

                    KioskTextField {
                        id: plateField
                        objectName: "plateField"
                        width: parent.width
                        hint: "Enter License Plate"
                        decoration: {
                            const d = InputStyles.inputField(hint)
                            // Tall enough to tap on the smallest screen.
                            d.paddingTop = 18
                            d.paddingBottom = 18
                            return d
                        }
                        font.pixelSize: 16
                        controller: view.step.plateController
                        upperCase: true
                        inputAction: Qt.EnterKeySearch
                        onAccepted: view.step._lookupPlate()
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
