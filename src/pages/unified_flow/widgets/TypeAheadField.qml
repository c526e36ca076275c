// A field that offers suggestions computed by the step as the driver types (the rules are
// TypeAheadState's): the list follows 300 ms after typing pauses, shows the
// no-suggestions text when given and nothing matches, and a pick sets the text without
// counting as an edit.
import QtQuick
import Kiosk

FocusScope {
    id: root
    objectName: "typeAheadField"

    // The field's text, owned by the step; the field keeps its own when none is given.
    property TextController controller: null
    // text => [texts] or [{label, value}], from the step's C++.
    property var suggest: null
    property string noSuggestionsText: ""
    property string hint
    // No filter and no upper-casing unless asked (a shipping line shows its name as given).
    property alias preset: field.preset
    property alias upperCase: field.upperCase
    property alias inputAction: field.inputAction
    property alias errorText: field.errorText
    property alias actionItem: field.actionItem
    property alias readOnly: field.readOnly
    // A cross at the end of the box while the field holds text; it emits cleared().
    property bool clearable: false
    readonly property alias field: field
    readonly property alias state: typeAhead
    readonly property bool listOpen: listSlot.isOpen

    // The driver typed (never after a pick).
    signal edited(string text)
    signal picked(string value, string label)
    signal cleared()

    implicitWidth: field.implicitWidth
    implicitHeight: field.implicitHeight

    TypeAheadState {
        id: typeAhead
        controller: root.controller
        suggest: root.suggest
        noSuggestionsText: root.noSuggestionsText
        active: field.textInput.activeFocus
        onPicked: (value, label) => root.picked(value, label)
        onOpenChanged: root.syncList()
    }

    StepTextField {
        id: field
        width: root.width
        focus: true
        controller: typeAhead.controller
        hint: root.hint
        upperCase: false
        // A required mark is the screen's to give; the hint is just a hint.
        errorText: ""
        onTextEdited: {
            typeAhead.edited()
            root.edited(text)
        }
        trailing: root.clearable && field.text.length > 0 ? clearButton : null
    }

    Component {
        id: clearButton
        Text {
            objectName: "typeAheadClear"
            text: Icons.cancel
            font.family: Icons.family
            font.pixelSize: 24
            color: KioskPalette.textMuted
            // 56 canvas pixels stay a 44 px touch target at the smallest window (1280 x 720).
            MouseArea {
                objectName: "typeAheadClearArea"
                anchors.centerIn: parent
                width: 56
                height: 56
                onClicked: root.cleared()
            }
        }
    }

    Component {
        id: pickList
        PickList {
            anchorItem: field.textInput
            // A row stays a 44 px touch target where the canvas is scaled down (1280 x 720).
            rowHeight: 56
            model: typeAhead.suggestions
            emptyText: typeAhead.showsNoSuggestions ? typeAhead.noSuggestionsText : ""
            onPicked: row => typeAhead.choose(row)
            onDismissed: typeAhead.dismiss()
        }
    }

    // The list leaves the focus in the field: the driver goes on typing under it.
    PickListSlot {
        id: listSlot
        component: pickList
        keepsFocus: true
        // Closed from elsewhere (a reset closes every layer): shut until the next edit.
        onClosedByHost: typeAhead.dismiss()
    }

    function syncList() {
        if (typeAhead.open)
            listSlot.open()
        else
            listSlot.close()
    }
}
