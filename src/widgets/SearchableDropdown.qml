// A text field that offers the matching entries of a list as the driver types; the
// matching and the choosing live in SearchableDropdownState.
import QtQuick
import Kiosk

FocusScope {
    id: root
    objectName: "searchableDropdown"

    // The field's text, owned by the caller; the drop-down keeps its own when none is given.
    property TextController controller: null
    property var items: []
    // The text shown for an entry, also searched; and a second searched text (a code).
    property var itemLabel: item => item === undefined || item === null ? "" : String(item)
    property var itemSearchText: item => ""
    property string hintText
    property alias upperCase: field.upperCase
    property alias formatters: field.formatters
    property alias inputMethodHints: field.inputMethodHints
    property alias inputAction: field.inputAction
    property alias errorText: field.errorText
    property alias actionItem: field.actionItem
    readonly property alias field: field
    readonly property alias state: dropdown
    readonly property bool listOpen: listSlot.isOpen

    // An entry was chosen; the field already shows its label.
    signal selected(var item)
    // The clear button was pressed: the caller clears the text and its choice.
    signal clear()

    implicitWidth: field.implicitWidth
    implicitHeight: field.implicitHeight

    function textOf(fn, item) {
        const t = fn(item)
        return t === undefined || t === null ? "" : String(t)
    }

    SearchableDropdownState {
        id: dropdown
        controller: root.controller
        labels: root.items.map(item => root.textOf(root.itemLabel, item))
        searchTexts: root.items.map(item => root.textOf(root.itemSearchText, item))
        active: field.textInput.activeFocus
        onChosen: itemIndex => root.selected(root.items[itemIndex])
        onOpenChanged: root.syncList()
    }

    KioskTextField {
        id: field
        width: root.width
        focus: true
        controller: dropdown.controller
        hint: root.hintText
        // The decoration's required mark is for the screen to give; the hint is just a hint.
        errorText: ""
        onTextEdited: dropdown.edited()
        trailing: field.text.length > 0 ? clearButton : null
    }

    Component {
        id: clearButton
        Text {
            objectName: "dropdownClear"
            text: Icons.cancel
            font.family: Icons.family
            font.pixelSize: 24
            color: KioskPalette.textMuted
            // 56 canvas pixels stay a 44 px touch target at the smallest window (1280 x 720).
            MouseArea {
                objectName: "dropdownClearArea"
                anchors.centerIn: parent
                width: 56
                height: 56
                onClicked: root.clear()
            }
        }
    }

    Component {
        id: pickList
        PickList {
            anchorItem: field.textInput
            model: dropdown.suggestions
            onPicked: row => dropdown.choose(row)
            onDismissed: dropdown.dismiss()
        }
    }

    // The list leaves the focus in the field: the driver goes on typing under it.
    PickListSlot {
        id: listSlot
        component: pickList
        keepsFocus: true
        // Closed from elsewhere (a reset closes every layer): shut until the next edit.
        onClosedByHost: dropdown.dismiss()
    }

    function syncList() {
        if (dropdown.open)
            listSlot.open()
        else
            listSlot.close()
    }
}
