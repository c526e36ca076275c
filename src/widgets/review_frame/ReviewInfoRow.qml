// One row of a review panel: the label and ":" at the left, the value at the right, and a
// thin line under the row. Long texts wrap rather than being cut.
import QtQuick
import Kiosk

Item {
    id: row
    property string label
    property string value
    implicitHeight: Math.max(labelText.implicitHeight, valueText.implicitHeight) + 2 * 12 + line.height

    Text {
        id: labelText
        objectName: "infoRowLabel"
        anchors { left: parent.left; top: parent.top; topMargin: 12 }
        width: Math.min(implicitWidth, row.width * 0.5)
        text: row.label + ":"
        wrapMode: Text.Wrap
        color: KioskPalette.textSecondary
        font.pixelSize: 18
        font.weight: Font.Medium
    }
    Text {
        id: valueText
        objectName: "infoRowValue"
        anchors { left: labelText.right; leftMargin: 16; right: parent.right; top: parent.top; topMargin: 12 }
        text: row.value
        horizontalAlignment: Text.AlignRight
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        color: "black"
        font.pixelSize: 18
        font.weight: Font.DemiBold
    }
    // Two canvas pixels, so that the line survives the canvas being scaled down.
    Rectangle {
        id: line
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 2
        color: "#E6E6E6"
    }
}
