// A drop-down of a few fixed choices (a container size): a box showing the chosen value or
// the hint, and a tap opens the choices in the pick-list layer under it. The value shown is
// the caller's (bind it to the stored item); a choice is only reported.
import QtQuick
import Kiosk

Item {
    id: root
    objectName: "choiceDropDown"
    // The choices, in the order shown.
    property var choices: []
    // The value shown; empty (or not a choice): the hint shows.
    property string value
    property string hint
    readonly property bool showsValue: value.length > 0 && choices.indexOf(value) >= 0
    readonly property bool listOpen: listSlot.isOpen
    readonly property var decoration: InputStyles.inputField(hint)

    // A choice was tapped.
    signal chosen(string value)

    implicitWidth: 240
    implicitHeight: 58

    Rectangle {
        id: box
        objectName: "choiceDropDownBox"
        anchors.fill: parent
        radius: root.decoration.borderRadius
        color: root.enabled ? "white" : "#F5F5F5"
        border.width: root.decoration.borderWidth
        border.color: root.listOpen ? root.decoration.focusedBorderColor : root.decoration.borderColor

        Text {
            objectName: "choiceDropDownText"
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.right: arrow.left
            anchors.leftMargin: root.decoration.paddingLeft
            anchors.rightMargin: 8
            text: root.showsValue ? root.value : root.hint
            color: root.showsValue ? "black" : root.decoration.hintColor
            elide: Text.ElideRight
            font.pixelSize: 18
        }
        Text {
            id: arrow
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            anchors.rightMargin: 12
            text: Icons.arrowDropDown
            font.family: Icons.family
            font.pixelSize: 28
            color: KioskPalette.textTertiary
        }
        MouseArea {
            objectName: "choiceDropDownArea"
            anchors.fill: parent
            onClicked: listSlot.open()
        }
    }

    Component {
        id: choiceList
        PickList {
            anchorItem: box
            model: Array.from(root.choices)
            currentIndex: root.showsValue ? root.choices.indexOf(root.value) : -1
            onPicked: row => root.choose(row)
            onDismissed: listSlot.close()
        }
    }

    PickListSlot {
        id: listSlot
        component: choiceList
    }

    function choose(row) {
        const choice = choices[row]
        listSlot.close()
        if (choice !== undefined)
            root.chosen(choice)
    }
}
