// The administrator PIN dialog in the PIN layer: lock, title, subtitle, the obscured PIN
// field with the digit pad, Cancel and Submit. It closes with true only for the right PIN;
// a tap beside it closes it like Cancel. After too many wrong entries it refuses every
// entry for a while and says so.
import QtQuick
import QtQuick.Layouts
import Kiosk

DialogLayer {
    id: dialog
    objectName: "pinDialog"
    partName: "pin"
    cardWidth: 420
    cardPadding: 28
    dismissResult: false
    property string title
    property string subtitle

    PinDialogState {
        id: pinState
    }

    function submit() {
        if (answered)
            return
        if (pinState.submit(field.text)) {
            close(true)
            return
        }
        // The flag first, then the empty field: emptying it keeps the error shown.
        field.text = ""
        field.textInput.forceActiveFocus()
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        spacing: 14

        Text {
            objectName: "pinLockIcon"
            Layout.alignment: Qt.AlignHCenter
            text: Icons.lock
            font.family: Icons.family
            font.pixelSize: 44
            color: KioskPalette.brandRed
        }
        Text {
            objectName: "pinTitle"
            Layout.alignment: Qt.AlignHCenter
            text: dialog.title
            color: "black"
            font.pixelSize: 24
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "pinSubtitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: dialog.subtitle
            color: "#555555"
            font.pixelSize: 16
        }
        Text {
            Layout.topMargin: 6
            text: "PIN"
            color: "#333333"
            font.pixelSize: 14
            font.weight: Font.Medium
        }
        KioskTextField {
            id: field
            objectName: "pinField"
            Layout.fillWidth: true
            focus: true
            // The dialog is there to type the PIN: its digit pad comes up with it.
            showsKeyboardOnFocus: true
            hint: "• • • • •"
            errorText: pinState.errorText
            maximumLength: 5
            echoMode: TextInput.Password
            horizontalAlignment: TextInput.AlignHCenter
            font.pixelSize: 28
            font.letterSpacing: 12
            inputMethodHints: Qt.ImhDigitsOnly
            Component.onCompleted: {
                textInput.passwordCharacter = "•"
                textInput.passwordMaskDelay = 0
            }
            onTextEdited: pinState.edited()
            onAccepted: dialog.submit()
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 16
            KioskButton {
                objectName: "pinCancel"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                buttonStyle: ButtonStyles.actionButton
                text: "Cancel"
                onClicked: dialog.close(false)
            }
            KioskButton {
                objectName: "pinSubmit"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                buttonStyle: ButtonStyles.mainButton
                text: "Submit"
                onClicked: dialog.submit()
            }
        }
    }
}
