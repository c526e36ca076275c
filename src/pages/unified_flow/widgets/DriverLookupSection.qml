// The driver-lookup section's view; the rules are DriverLookupSectionState's.
import QtQuick
import QtQuick.Controls
import Kiosk

Column {
    id: root
    objectName: "driverLookupSection"
    required property DriverLookupSectionState section

    readonly property color red: KioskPalette.brandRed

    spacing: 16

    // A section heading: a shaded bar with an icon square and a title.
    component SectionHeader: Rectangle {
        id: header
        property string title
        property string icon
        property bool isActive: true
        width: root.width
        height: 60
        radius: 12
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: header.isActive ? Qt.alpha(KioskPalette.brandRed, 0.1) : "#F5F5F5" }
            GradientStop { position: 1; color: header.isActive ? Qt.alpha(KioskPalette.brandRed, 0.05) : "#EEEEEE" }
        }
        Row {
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            Rectangle {
                width: 36
                height: 36
                radius: 8
                color: header.isActive ? root.red : KioskPalette.textHint
                Text {
                    anchors.centerIn: parent
                    text: header.icon
                    font.family: Icons.family
                    font.pixelSize: 20
                    color: "white"
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: header.title
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: header.isActive ? root.red : KioskPalette.textTertiary
            }
        }
    }

    // A text field with an icon in front, outlined in light grey and red while focused.
    component IconField: KioskTextField {
        id: iconField
        property string icon
        decoration: {
            const d = InputStyles.inputField(hint)
            d.paddingLeft = 48
            d.paddingTop = 18
            d.paddingBottom = 18
            d.borderRadius = 12
            d.borderWidth = 1.5
            d.borderColor = KioskPalette.divider
            return d
        }
        errorText: ""
        upperCase: true
        Text {
            x: 14
            y: (iconField.textInput.height - height) / 2
            text: iconField.icon
            font.family: Icons.family
            font.pixelSize: 22
            color: KioskPalette.textMuted
        }
    }

    SectionHeader {
        title: "Truck Details"
        icon: Icons.localShipping
    }

    Column {
        width: root.width
        spacing: 8
        Text {
            text: "Truck Number"
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: KioskPalette.textPrimary
        }
        IconField {
            objectName: "truckNumberField"
            width: root.width
            icon: Icons.localShipping
            hint: "Enter truck number"
            controller: root.section.truckController
            formatters: [
                FilteringTextFormatter { allow: "[A-Za-z0-9]" }
            ]
        }
    }

    Item { width: 1; height: 8 }

    SectionHeader {
        objectName: "driverVerificationHeader"
        title: "Driver Verification"
        icon: Icons.personSearch
        isActive: root.section.hasFoundDriver
    }

    Row {
        spacing: 12
        IconField {
            objectName: "driverLookupField"
            width: root.width - lookupButton.width - 12
            icon: Icons.creditCard
            hint: "Enter Port Pass or Driver License"
            controller: root.section.lookupController
            enabled: !root.section.isLoading
            inputAction: Qt.EnterKeySearch
            onAccepted: root.section.lookupDriver()
            actionItem: lookupButton
        }
        Button {
            id: lookupButton
            objectName: "driverLookupButton"
            width: 160
            height: 58
            enabled: !root.section.isLoading
            focusPolicy: Qt.NoFocus
            onClicked: root.section.lookupDriver()
            contentItem: Item {
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !root.section.isLoading
                        text: Icons.search
                        font.family: Icons.family
                        font.pixelSize: 20
                        color: "white"
                    }
                    BusyIndicator {
                        objectName: "driverLookupBusy"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.section.isLoading
                        running: visible
                        width: 20
                        height: 20
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Lookup"
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                }
            }
            background: Rectangle {
                radius: 12
                color: lookupButton.enabled ? (lookupButton.down ? Qt.darker(root.red, 1.15) : root.red) : KioskPalette.divider
            }
        }
    }

    // The driver found.
    Rectangle {
        objectName: "driverCard"
        visible: root.section.hasFoundDriver
        width: root.width
        height: cardContent.implicitHeight + 32
        radius: 12
        border.width: 1.5
        border.color: "#66BB6A"
        gradient: Gradient {
            GradientStop { position: 0; color: KioskPalette.successTint }
            GradientStop { position: 1; color: "#F1F8E9" }
        }
        Column {
            id: cardContent
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 10
            Row {
                spacing: 8
                Text {
                    text: Icons.checkCircle
                    font.family: Icons.family
                    font.pixelSize: 22
                    color: KioskPalette.success
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Driver Found"
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: "#1B5E20"
                }
            }
            Rectangle {
                width: parent.width
                height: 1
                color: "#A5D6A7"
            }
            Repeater {
                model: root.section.driverRows
                delegate: Row {
                    required property var modelData
                    objectName: "driverRow_" + modelData.label
                    spacing: 8
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.icon
                        font.family: Icons.family
                        font.pixelSize: 18
                        color: KioskPalette.textMuted
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.label + ": "
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: KioskPalette.textSecondary
                    }
                    Text {
                        objectName: "driverRowValue_" + modelData.label
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.value
                        font.pixelSize: 14
                        color: KioskPalette.textPrimary
                    }
                }
            }
        }
    }
}
