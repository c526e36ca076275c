// The one text field of the kiosk's screens: the shared decoration, the input formatters
// run in order on every change, and the input hints the on-screen keyboard follows.
import QtQuick
import QtQuick.Controls
import Kiosk

FocusScope {
    id: root

    // The hint of the empty field; an empty hint shows the field as required.
    property string hint
    property var decoration: InputStyles.inputField(hint)
    // Shown under the box; a screen may give its own.
    property string errorText: decoration.errorText
    property alias text: input.text
    // When set, the field shows and edits the controller's text.
    property TextController controller: null
    // Run in order on every change; with upperCase the text is upper-cased after them.
    property alias formatters: chain.formatters
    property alias upperCase: chain.upperCase
    // Hints for the on-screen keyboard (Qt.ImhDigitsOnly gives the digit pad...); an
    // upper-case field also asks for capitals only.
    property int inputMethodHints: Qt.ImhNone
    // The keyboard's action key: Qt.EnterKeyNext, Qt.EnterKeySearch, Qt.EnterKeyGo,
    // Qt.EnterKeySend, else "Done".
    property int inputAction: Qt.EnterKeyDefault
    property alias maximumLength: input.maximumLength
    property alias echoMode: input.echoMode
    property alias readOnly: input.readOnly
    property alias cursorPosition: input.cursorPosition
    property alias horizontalAlignment: input.horizontalAlignment
    property alias font: input.font
    // An item at the end of the box, such as a clear button.
    property Component trailing: null
    // What the driver taps next for this field (its lookup button, the next field): the
    // on-screen keyboard keeps it in view with the field.
    property Item actionItem: null
    // The keyboard comes up when the field takes the focus, not only for a press on it.
    property bool showsKeyboardOnFocus: false
    readonly property alias textInput: input
    readonly property bool inError: errorText.length > 0

    signal accepted()
    signal textEdited()

    implicitWidth: 400
    implicitHeight: input.implicitHeight + (errorLabel.visible ? errorLabel.implicitHeight + 4 : 0)

    TextFormatterChain {
        id: chain
    }

    TextField {
        id: input
        objectName: "kioskTextInput"
        width: root.width
        focus: true
        validator: chain
        font.pixelSize: 18
        color: "black"
        placeholderText: root.decoration.hintText
        placeholderTextColor: root.decoration.hintColor
        leftPadding: root.decoration.paddingLeft
        rightPadding: root.decoration.paddingRight + (trailingLoader.item ? trailingLoader.width + 8 : 0)
        topPadding: root.decoration.paddingTop
        bottomPadding: root.decoration.paddingBottom
        inputMethodHints: root.inputMethodHints | (root.upperCase ? Qt.ImhUppercaseOnly : Qt.ImhNone)
        EnterKey.type: root.inputAction
        KioskKeyboardControl.actionItem: root.actionItem
        KioskKeyboardControl.showOnFocus: root.showsKeyboardOnFocus
        selectByMouse: true

        background: Rectangle {
            objectName: "kioskTextFieldBox"
            implicitHeight: 48
            radius: root.decoration.borderRadius
            color: input.readOnly ? "#F5F5F5" : "white"
            border.width: root.decoration.borderWidth
            border.color: root.inError ? root.decoration.errorColor
                        : input.activeFocus ? root.decoration.focusedBorderColor
                        : root.decoration.borderColor
        }

        onAccepted: root.accepted()
        // textEdited comes before textChanged: the controller takes the text first, so a
        // handler of the edit reads what was typed.
        onTextEdited: {
            if (root.controller && root.controller.text !== text)
                root.controller.text = text
            root.textEdited()
        }
        onTextChanged: {
            if (root.controller && root.controller.text !== text)
                root.controller.text = text
        }
    }

    Loader {
        id: trailingLoader
        sourceComponent: root.trailing
        anchors.right: input.right
        anchors.rightMargin: 8
        anchors.verticalCenter: input.verticalCenter
    }

    Text {
        id: errorLabel
        objectName: "kioskTextFieldError"
        visible: root.inError
        anchors.top: input.bottom
        anchors.topMargin: 4
        leftPadding: 12
        text: root.errorText
        color: root.decoration.errorColor
        font.pixelSize: 12
    }

    function syncFromController() {
        if (root.controller && input.text !== root.controller.text)
            input.text = root.controller.text
    }
    onControllerChanged: syncFromController()
    Connections {
        target: root.controller
        function onTextChanged() { root.syncFromController() }
    }
}
