// The driver form step's view: three rows of two fields, the company tip and the bar; the
// rules are DriverFormScreenState's.
import QtQuick
import Kiosk

Item {
    id: view
    objectName: "driverFormScreen"
    required property DriverFormScreenState step

    readonly property color red: KioskPalette.brandRed
    // Two fields and a gap fill a row.
    readonly property real gap: 32
    readonly property real fieldWidth: (content.width - gap) / 2

    // The label of a field, with the red mark of a required one.
    component FieldLabel: Row {
        property string label
        property bool required: false
        Text {
            text: parent.label
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: KioskPalette.textPrimary
        }
        Text {
            visible: parent.required
            text: " *"
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: view.red
        }
    }

    // A label over a text field of the driver map.
    component FormField: Column {
        id: formField
        property string label
        property bool required: false
        property TextController controller
        property string errorText
        property string fieldName
        property bool licence: false
        spacing: 8
        FieldLabel {
            label: formField.label
            required: formField.required
        }
        KioskTextField {
            objectName: formField.fieldName
            width: formField.width
            controller: formField.controller
            hint: formField.label
            decoration: view.step.company.fieldDecoration(formField.label)
            errorText: formField.errorText
            // The licence: the state's characters and length, with the digit pad.
            formatters: formField.licence ? [licenceDigits] : []
            maximumLength: formField.licence ? view.step.licenceLength : 32767
            inputMethodHints: formField.licence ? Qt.ImhDigitsOnly : Qt.ImhNone
        }
    }

    FilteringTextFormatter {
        id: licenceDigits
        allow: view.step.licenceCharacters
    }

    HeaderWidget {
        id: header
        title: "Driver Details"
        underlineWidth: 200
    }

    Flickable {
        id: scroller
        objectName: "driverFormScroller"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: bar.top }
        clip: true
        contentWidth: width
        contentHeight: content.height + 48
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        Column {
            id: content
            x: 24
            y: 24
            width: scroller.width - 48
            spacing: 20

            Row {
                spacing: view.gap
                FormField {
                    width: view.fieldWidth
                    label: "First Name"
                    required: true
                    fieldName: "firstNameField"
                    controller: view.step.firstNameController
                    errorText: view.step.firstNameError
                }
                FormField {
                    width: view.fieldWidth
                    label: "Last Name"
                    required: true
                    fieldName: "lastNameField"
                    controller: view.step.lastNameController
                    errorText: view.step.lastNameError
                }
            }

            Row {
                spacing: view.gap
                FormField {
                    width: view.fieldWidth
                    label: "Driver License"
                    required: true
                    licence: true
                    fieldName: "driverLicenseField"
                    controller: view.step.driverLicenseNumberController
                    errorText: view.step.driverLicenseError
                }
                TransportationCompanyField {
                    width: view.fieldWidth
                    company: view.step.company
                    labelSize: 15
                }
            }

            Row {
                spacing: view.gap
                FormField {
                    width: view.fieldWidth
                    label: "Phone Number"
                    fieldName: "phoneNumberField"
                    controller: view.step.driverPhoneNumberController
                }
                FormField {
                    width: view.fieldWidth
                    label: "Port Pass"
                    fieldName: "portPassField"
                    controller: view.step.portPassController
                }
            }

            TransportationCompanyTip {
                width: content.width
                company: view.step.company
            }
        }
    }

    FlowNavigationButtons {
        id: bar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        step: view.step
    }
}
