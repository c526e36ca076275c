// One item of the top bar: an optional caption and the value in a dark red pill; a pill
// whose value is among its options opens them in a pick list and reports the choice.
import QtQuick
import Kiosk

Row {
    id: pill
    objectName: "pillStyleWidget"
    property string value
    property string label
    property var options: []
    readonly property bool offersChoice: PillStyle.offersChoice(value, options)
    readonly property bool listOpen: listSlot.isOpen

    // An option was chosen.
    signal changed(string option)

    spacing: 8

    Text {
        objectName: "pillCaption"
        anchors.verticalCenter: parent.verticalCenter
        visible: text.length > 0
        text: PillStyle.caption(pill.label)
        color: KioskPalette.divider
        font.pixelSize: 14
        font.weight: Font.DemiBold
    }

    Rectangle {
        id: body
        objectName: "pillBody"
        anchors.verticalCenter: parent.verticalCenter
        width: content.implicitWidth + 28
        height: Math.max(content.implicitHeight + 12, 36)
        radius: height / 2
        color: "#88101A"

        Row {
            id: content
            anchors.centerIn: parent
            spacing: 2
            Text {
                objectName: "pillValue"
                anchors.verticalCenter: parent.verticalCenter
                text: pill.offersChoice ? pill.value : PillStyle.shownValue(pill.value)
                color: "white"
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "pillArrow"
                anchors.verticalCenter: parent.verticalCenter
                visible: pill.offersChoice
                text: Icons.arrowDropDown
                font.family: Icons.family
                font.pixelSize: 22
                color: "white"
            }
        }

        MouseArea {
            objectName: "pillArea"
            anchors.centerIn: parent
            width: parent.width
            // Taller than the pill: 56 canvas pixels stay a 44 px target at 1280 x 720.
            height: Math.max(parent.height, 56)
            enabled: pill.offersChoice
            onClicked: pill.openOptions()
        }
    }

    Component {
        id: optionList
        PickList {
            anchorItem: body
            model: pill.options
            currentIndex: pill.options.indexOf(pill.value)
            minWidth: 180
            rowHeight: 56
            onPicked: row => pill.choose(row)
            onDismissed: pill.closeOptions()
        }
    }

    PickListSlot {
        id: listSlot
        component: optionList
    }

    function openOptions() {
        listSlot.open()
    }
    function closeOptions() {
        listSlot.close()
    }
    function choose(row) {
        const option = options[row]
        closeOptions()
        if (option !== undefined)
            pill.changed(option)
    }
}
