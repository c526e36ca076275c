// The hidden field that catches a port-pass card reader, which types the card's id and
// Enter like a keyboard: 1 by 1 pixel, fully transparent, and marked so the on-screen
// keyboard never comes up for it. Enter first gives up the focus (so nothing more is
// caught while the read is handled), then reports the read.
import QtQuick
import Kiosk

TextInput {
    id: field
    objectName: "cardReaderField"
    // When set, the field shows and edits the controller's text (the state clears it).
    property TextController controller: null

    // Enter: the text as read, after the focus left the field.
    signal read(string text)
    // Every keystroke's change (for a screen that debounces the reader).
    signal edited(string text)

    width: 1
    height: 1
    opacity: 0
    cursorVisible: false
    KioskKeyboardControl.noKeyboard: true

    // Takes the focus back for the next read.
    function refocus() {
        field.forceActiveFocus()
    }

    onAccepted: {
        const text = field.text
        field.focus = false
        field.read(text)
    }
    onTextEdited: field.edited(field.text)
    onTextChanged: {
        if (field.controller && field.controller.text !== text)
            field.controller.text = text
    }

    function _syncFromController() {
        if (field.controller && field.text !== field.controller.text)
            field.text = field.controller.text
    }
    onControllerChanged: _syncFromController()
    Connections {
        target: field.controller
        function onTextChanged() { field._syncFromController() }
    }
}
