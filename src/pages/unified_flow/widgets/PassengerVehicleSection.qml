// The passenger-vehicle form's view; the rules are PassengerVehicleSectionState's.
import QtQuick
import Kiosk

Rectangle {
    id: card
    objectName: "passengerVehicleSection"
    required property PassengerVehicleSectionState section

    readonly property color red: KioskPalette.brandRed
    // Two fields and a gap of two fifths of a field fill a row.
    readonly property real fieldWidth: content.width / 2.4
    readonly property real gap: fieldWidth * 0.4

    implicitHeight: content.implicitHeight + 40
    radius: 14
    border.width: 1
    border.color: KioskPalette.divider
    gradient: Gradient {
        GradientStop { position: 0; color: "white" }
        GradientStop { position: 1; color: KioskPalette.surface }
    }

    // The label of a field, with the red mark of a required one.
    component FieldLabel: Row {
        property string label
        property bool required: true
        Text {
            text: parent.label
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: KioskPalette.textPrimary
        }
        Text {
            visible: parent.required
            text: " *"
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: card.red
        }
    }

    // A label over an upper-casing text field.
    component FormField: Column {
        id: formField
        property string label
        property string hint
        property TextController controller
        property bool required: true
        property string fieldName
        spacing: 8
        FieldLabel {
            label: formField.label
            required: formField.required
        }
        KioskTextField {
            objectName: formField.fieldName
            width: formField.width
            controller: formField.controller
            hint: formField.hint
            decoration: card.section.fieldDecoration(formField.hint)
            errorText: ""
            upperCase: true
        }
    }

    Column {
        id: content
        x: 20
        y: 20
        width: card.width - 40
        spacing: 16

        Row {
            spacing: 12
            Rectangle {
                width: 32
                height: 32
                radius: 8
                color: Qt.alpha(KioskPalette.brandRed, 0.1)
                Text {
                    anchors.centerIn: parent
                    text: Icons.directionsCar
                    font.family: Icons.family
                    font.pixelSize: 20
                    color: card.red
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Passenger Vehicle Information"
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: KioskPalette.textPrimary
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: KioskPalette.divider
        }

        Row {
            spacing: card.gap
            FormField {
                width: card.fieldWidth
                label: "License Plate"
                hint: "Enter License Plate"
                fieldName: "licensePlateField"
                controller: card.section.licensePlateController
            }
            FormField {
                width: card.fieldWidth
                label: "Driver License"
                hint: "Enter Driver License"
                fieldName: "driverLicenseField"
                controller: card.section.driverLicenseController
            }
        }

        Row {
            spacing: card.gap
            FormField {
                width: card.fieldWidth
                label: "First Name"
                hint: "Enter First Name"
                fieldName: "firstNameField"
                controller: card.section.firstNameController
            }
            FormField {
                width: card.fieldWidth
                label: "Last Name"
                hint: "Enter Last Name"
                fieldName: "lastNameField"
                controller: card.section.lastNameController
            }
        }

        Column {
            width: card.fieldWidth
            spacing: 8
            Row {
                spacing: 8
                FieldLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    label: "Company"
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    objectName: "companyModeIcon"
                    text: card.section.freeTextCompany ? Icons.list : Icons.edit
                    font.family: Icons.family
                    font.pixelSize: 20
                    color: KioskPalette.textTertiary
                    // A finger-sized target around the small icon.
                    MouseArea {
                        objectName: "companyModeToggle"
                        anchors.centerIn: parent
                        width: 56
                        height: 56
                        onClicked: card.section.toggleCompanyMode()
                    }
                }
            }
            // One field at a time: both on one text would let the free-text field's
            // capitals reach the pick list's search.
            Loader {
                id: companyLoader
                width: parent.width
                sourceComponent: card.section.freeTextCompany ? freeTextCompany : pickListCompany
            }
        }

        FormField {
            width: content.width
            label: "Note"
            hint: "Add a note if needed"
            required: false
            fieldName: "noteField"
            controller: card.section.noteController
        }
    }

    Component {
        id: pickListCompany
        SearchableDropdown {
            objectName: "companyDropdown"
            controller: card.section.companyController
            items: card.section.companyEntries
            itemLabel: entry => entry ? entry.label : ""
            itemSearchText: entry => entry ? entry.name : ""
            hintText: "Select Company"
            field.decoration: card.section.fieldDecoration("Select Company")
            onSelected: entry => card.section.chooseCompany(entry.index)
            onClear: card.section.clearCompany()
        }
    }

    Component {
        id: freeTextCompany
        KioskTextField {
            objectName: "companyFreeText"
            controller: card.section.companyController
            hint: "Enter Company Name"
            decoration: card.section.fieldDecoration("Enter Company Name")
            errorText: ""
            upperCase: true
        }
    }
}
