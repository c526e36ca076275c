// The driver registration screen's view: the card panel with its hidden reader field, the
// driver form, its buttons, error box and tip; the rules are DriverRegistrationState's.
import QtQuick
import Kiosk

Item {
    id: view
    objectName: "driverRegistration"
    // The chooser's action that brings its tiles back.
    property var onBack: null
    readonly property alias state: regState

    readonly property color red: KioskPalette.brandRed
    readonly property color orange: "#FF9800"
    readonly property color grey: KioskPalette.textMuted
    readonly property color darkGrey: KioskPalette.textTertiary
    readonly property color green: KioskPalette.success

    DriverRegistrationState {
        id: regState
        onBackRequested: if (view.onBack) view.onBack()
        onFocusRequested: cardField.refocus()
    }
    Component.onCompleted: regState.start()

    // A field's label, with the red mark of a required one.
    component FieldLabel: Row {
        property string label
        property bool required: false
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
            color: view.red
        }
    }

    // A label over an entry field; the hint is "Enter " and the label.
    component FormField: Column {
        id: formField
        property string label
        property bool required: false
        property string fieldName
        property TextController controller
        property string errorText: ""
        property alias field: entry
        spacing: 8
        FieldLabel {
            label: formField.label
            required: formField.required
        }
        KioskTextField {
            id: entry
            objectName: formField.fieldName
            width: formField.width
            controller: formField.controller
            hint: "Enter " + formField.label
            decoration: regState.company.fieldDecoration(hint)
            errorText: formField.errorText
        }
    }

    HeaderWidget {
        id: header
        title: "Driver Registration"
        underlineWidth: 200
    }

    Flickable {
        id: scroller
        objectName: "registrationScroller"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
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
            spacing: 16

            // The card panel: red while the hidden field listens.
            Rectangle {
                id: cardPanel
                objectName: "registrationCardPanel"
                width: parent.width
                height: Math.max(cardRow.implicitHeight, resumeButton.visible ? resumeButton.height : 0) + 32
                radius: 12
                color: KioskPalette.surface
                border.width: 2
                border.color: regState.hasFocus ? view.red : view.darkGrey

                CardReaderField {
                    id: cardField
                    x: 12
                    y: 12
                    controller: regState.rfidController
                    onActiveFocusChanged: regState.hasFocus = activeFocus
                    onEdited: text => regState._handleRFIDChange(text)
                    onRead: text => regState._handleRFIDInput(text)
                }

                Row {
                    id: cardRow
                    x: 24
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 16

                    // An hourglass while a read is looked up, else the contactless card,
                    // filled while the field listens and outlined when it does not.
                    Item {
                        objectName: "registrationCardIcon"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 48
                        height: 48
                        readonly property bool outlined: regState.cardLook === DriverRegistrationState.Inactive
                        Repeater {
                            model: parent.outlined ? [[-1.5, -1.5], [0, -1.5], [1.5, -1.5], [-1.5, 0], [1.5, 0], [-1.5, 1.5], [0, 1.5], [1.5, 1.5]] : []
                            delegate: Text {
                                required property var modelData
                                anchors.centerIn: parent
                                anchors.horizontalCenterOffset: modelData[0]
                                anchors.verticalCenterOffset: modelData[1]
                                text: Icons.contactless
                                font.family: Icons.family
                                font.pixelSize: 44
                                color: view.grey
                            }
                        }
                        Text {
                            anchors.centerIn: parent
                            text: regState.cardLook === DriverRegistrationState.Processing ? Icons.hourglassEmpty : Icons.contactless
                            font.family: Icons.family
                            font.pixelSize: 44
                            color: regState.cardLook === DriverRegistrationState.Processing ? view.orange
                                 : parent.outlined ? KioskPalette.surface : view.red
                        }
                    }

                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Text {
                            objectName: "registrationCardStatus"
                            width: Math.min(implicitWidth, cardPanel.width - 48 - 64 - (resumeButton.visible ? resumeButton.width + 24 : 0))
                            wrapMode: Text.Wrap
                            text: regState.cardStatusText
                            font.pixelSize: 18
                            font.weight: Font.DemiBold
                            color: regState.cardLook === DriverRegistrationState.Processing ? view.orange
                                 : regState.cardLook === DriverRegistrationState.Listening ? KioskPalette.textSecondary : view.grey
                        }
                        // The id read last.
                        Rectangle {
                            objectName: "scannedBadge"
                            visible: regState.lastScannedId.length > 0
                            width: badgeText.implicitWidth + 24
                            height: badgeText.implicitHeight + 10
                            radius: height / 2
                            color: KioskPalette.successTint
                            border.width: 1
                            border.color: view.green
                            Text {
                                id: badgeText
                                objectName: "scannedBadgeText"
                                anchors.centerIn: parent
                                text: "Scanned: " + regState.lastScannedId
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                                color: view.green
                            }
                        }
                    }
                }

                KioskButton {
                    id: resumeButton
                    objectName: "resumeScanning"
                    anchors.right: parent.right
                    anchors.rightMargin: 24
                    anchors.verticalCenter: parent.verticalCenter
                    visible: regState.canResumeScanning
                    focusPolicy: Qt.NoFocus
                    height: 56
                    buttonStyle: ButtonStyles.mainButton
                    leadingIcon: Icons.contactless
                    text: "Resume Scanning"
                    onClicked: regState._refocusRFID()
                }
            }

            Row {
                objectName: "scannedInfoLine"
                visible: regState.lastScannedId.length > 0
                width: parent.width
                spacing: 8
                Text {
                    id: infoIcon
                    text: Icons.info
                    font.family: Icons.family
                    font.pixelSize: 20
                    color: "#1565C0"
                }
                Text {
                    anchors.verticalCenter: infoIcon.verticalCenter
                    width: parent.width - infoIcon.width - 8
                    wrapMode: Text.WordWrap
                    text: "Driver details loaded from scanned Port Pass. You can modify any field below if needed."
                    font.pixelSize: 14
                    color: "#0D47A1"
                }
            }

            // The form.
            Rectangle {
                objectName: "driverInformationCard"
                width: parent.width
                height: form.implicitHeight + 48
                radius: 14
                color: "white"
                border.width: 1
                border.color: KioskPalette.divider

                Column {
                    id: form
                    x: 24
                    y: 24
                    width: parent.width - 48
                    spacing: 18
                    readonly property real fieldWidth: (width - 32) / 2

                    Text {
                        text: "Driver Information"
                        font.pixelSize: 20
                        font.weight: Font.DemiBold
                        color: KioskPalette.textPrimary
                    }

                    Row {
                        spacing: 32
                        FormField {
                            width: form.fieldWidth
                            label: "First Name"
                            required: true
                            fieldName: "firstNameField"
                            controller: regState.firstNameController
                            errorText: regState.firstNameError
                        }
                        FormField {
                            width: form.fieldWidth
                            label: "Last Name"
                            required: true
                            fieldName: "lastNameField"
                            controller: regState.lastNameController
                            errorText: regState.lastNameError
                        }
                    }

                    Row {
                        spacing: 32
                        FormField {
                            width: form.fieldWidth
                            label: "Driver License Number"
                            required: true
                            fieldName: "driverLicenseField"
                            controller: regState.driverLicenseController
                            errorText: regState.driverLicenseError
                            field.inputMethodHints: Qt.ImhDigitsOnly
                            field.maximumLength: regState.licenceLength
                            field.formatters: [
                                FilteringTextFormatter { allow: regState.licenceCharacters }
                            ]
                        }
                        TransportationCompanyField {
                            width: form.fieldWidth
                            company: regState.company
                        }
                    }

                    Row {
                        spacing: 32
                        FormField {
                            width: form.fieldWidth
                            label: "Phone Number"
                            fieldName: "phoneField"
                            controller: regState.phoneController
                            field.inputMethodHints: Qt.ImhDialableCharactersOnly
                        }
                        FormField {
                            width: form.fieldWidth
                            label: "Port Pass (Manual Entry)"
                            fieldName: "portPassNumberField"
                            controller: regState.portPassController
                        }
                    }

                    Row {
                        spacing: 24
                        KioskButton {
                            objectName: "backToMain"
                            height: 56
                            focusPolicy: Qt.NoFocus
                            buttonStyle: ButtonStyles.getCustomOutlineButton()
                            leadingIcon: Icons.arrowBack
                            text: "Back to Main"
                            onClicked: regState._clearAndGoBack()
                        }
                        KioskButton {
                            objectName: "registerDriver"
                            height: 56
                            focusPolicy: Qt.NoFocus
                            buttonStyle: ButtonStyles.mainButton
                            leadingIcon: Icons.personAdd
                            text: "Register Driver"
                            onClicked: regState._submitForm()
                        }
                    }

                    Rectangle {
                        objectName: "requiredFieldsBox"
                        visible: regState.showErrors
                        width: parent.width
                        height: errorRow.implicitHeight + 24
                        radius: 8
                        color: "#FFEBEE"
                        border.width: 1
                        border.color: "#E57373"
                        Row {
                            id: errorRow
                            x: 12
                            y: 12
                            spacing: 8
                            Text {
                                text: Icons.error
                                font.family: Icons.family
                                font.pixelSize: 20
                                color: "#C62828"
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Please fill in all required fields marked with *"
                                font.pixelSize: 14
                                color: "#C62828"
                            }
                        }
                    }

                    TransportationCompanyTip {
                        width: parent.width
                        company: regState.company
                    }
                }
            }
        }
    }
}
