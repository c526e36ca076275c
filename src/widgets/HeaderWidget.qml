// The title of a screen or step, over a dark red bar of the width the caller gives.
import QtQuick
import Kiosk

Column {
    id: header
    objectName: "headerWidget"
    property string title
    property real underlineWidth: 175
    spacing: 4

    Text {
        objectName: "headerTitle"
        text: header.title
        color: "black"
        font.pixelSize: 35
        font.weight: Font.DemiBold
    }

    Rectangle {
        objectName: "headerUnderline"
        width: header.underlineWidth
        height: 7
        radius: height / 2
        color: "#BB101E"
    }
}
