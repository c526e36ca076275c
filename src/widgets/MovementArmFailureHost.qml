// Holds the page, and above it (and above every dialog) the gate-arm failure notice.
import QtQuick

Item {
    id: host
    default property alias content: area.data

    Item {
        id: area
        anchors.fill: parent
    }
}
