// Holds the application above the on-screen keyboard, outside the scaled canvas.
import QtQuick

Item {
    id: host
    default property alias content: area.data
    // Height of the on-screen keyboard in window pixels; 0 while hidden.
    property real keyboardHeight: 0

    Item {
        id: area
        anchors.fill: parent
    }
}
