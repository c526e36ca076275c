// A list of choices in the pick-list layer, under the item it belongs to (above it when
// there is no room below), following that item when it moves. A tap beside it dismisses it
// and goes on to what lies there, so Continue continues in one tap.
import QtQuick
import QtQuick.Controls
import Kiosk

Item {
    id: pick
    objectName: "pickList"
    property int dialogId: 0
    // The field or pill the list belongs to.
    property Item anchorItem: null
    // A list model with a "label" role, or a list of texts.
    property var model: []
    // The row shown as chosen; -1 for none.
    property int currentIndex: -1
    property real maxHeight: 400
    // 56 canvas pixels stay a 44 px touch target at the smallest window (1280 x 720).
    property real rowHeight: 56
    property real minWidth: 0
    // Shown, and not choosable, while the model has no rows; empty: nothing.
    property string emptyText: ""

    signal picked(int row)
    signal dismissed()

    // Read by the dialog layer: a press beside the list is not held back by the layer.
    readonly property bool passesPressesBeside: true

    readonly property real anchorX: placement.x
    readonly property real anchorTop: placement.y
    readonly property real anchorBottom: placement.y + (anchorItem ? anchorItem.height : 0)
    readonly property real spaceBelow: height - anchorBottom - 8
    readonly property bool showsEmptyText: list.count === 0 && emptyText.length > 0
    readonly property real listHeight: (showsEmptyText ? 1 : list.count) * rowHeight + 2
    readonly property bool below: spaceBelow >= Math.min(listHeight, 160) || spaceBelow >= anchorTop - 8

    QtObject {
        id: placement
        property real x: 0
        property real y: 0
    }

    function reposition() {
        if (!anchorItem)
            return
        const p = anchorItem.mapToItem(pick, 0, 0)
        if (p.x !== placement.x)
            placement.x = p.x
        if (p.y !== placement.y)
            placement.y = p.y
    }

    Component.onCompleted: reposition()
    // The anchor may move (the page scrolls, the keyboard comes up): follow it each frame.
    Connections {
        target: pick.Window.window
        function onAfterAnimating() { pick.reposition() }
    }

    MouseArea {
        objectName: "pickListBarrier"
        anchors.fill: parent
        onPressed: mouse => {
            pick.dismissed()
            mouse.accepted = false
        }
    }

    Rectangle {
        id: box
        objectName: "pickListBox"
        x: pick.anchorX
        width: Math.max(pick.anchorItem ? pick.anchorItem.width : 300, pick.minWidth)
        height: Math.min(pick.listHeight, pick.maxHeight,
                         pick.below ? pick.spaceBelow : pick.anchorTop - 8)
        y: pick.below ? pick.anchorBottom + 4 : pick.anchorTop - 4 - height
        radius: 8
        color: "white"
        border.color: "#D0D0D0"
        border.width: 1
        clip: true

        // Rows take their own taps; this keeps taps between rows from dismissing.
        MouseArea {
            anchors.fill: parent
        }

        Text {
            objectName: "pickListEmptyText"
            visible: pick.showsEmptyText
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            text: pick.emptyText
            elide: Text.ElideRight
            color: KioskPalette.textMuted
            font.pixelSize: 18
        }

        ListView {
            id: list
            objectName: "pickListView"
            anchors.fill: parent
            anchors.margins: 1
            model: pick.model
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: pick.listHeight > box.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }
            delegate: Rectangle {
                id: row
                readonly property int rowIndex: index
                readonly property string label: model.label !== undefined ? model.label : modelData
                objectName: "pickRow_" + index
                width: ListView.view.width
                height: pick.rowHeight
                color: rowArea.pressed ? "#F2D7DA" : rowIndex === pick.currentIndex ? "#FBECEE" : "white"

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    text: row.label
                    elide: Text.ElideRight
                    color: "black"
                    font.pixelSize: 18
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: "#EEEEEE"
                }
                MouseArea {
                    id: rowArea
                    anchors.fill: parent
                    onClicked: pick.picked(row.rowIndex)
                }
            }
        }
    }
}
