// Holds the page, and above it (above every dialog and the loading overlay too) the
// "Movement recorded" notice while a barrier arm did not open after a recorded movement.
import QtQuick
import Kiosk

Item {
    id: host
    default property alias content: area.data

    Item {
        id: area
        anchors.fill: parent
    }

    MovementArmFailureHostState {
        id: failure
    }

    // One notice at most: a later failure only changes what it says.
    Loader {
        objectName: "movementArmFailureNotice"
        anchors.fill: parent
        active: failure.showing
        sourceComponent: GateNoticeCard {
            notice: failure.notice
            onDismiss: failure.dismiss()
        }
    }
}
