// The title of a review panel's section: bold, over a thin line.
import QtQuick
import Kiosk

Column {
    id: title
    property string text
    spacing: 8

    Text {
        width: title.width
        text: title.text
        wrapMode: Text.Wrap
        color: "black"
        font.pixelSize: 22
        font.weight: Font.Bold
    }
    Rectangle {
        width: title.width
        height: 2
        color: KioskPalette.border
    }
}
