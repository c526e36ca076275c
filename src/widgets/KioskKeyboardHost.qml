// Holds the application and, while the on-screen keyboard shows, its key panel at the
// bottom of the window, outside the scaled canvas; tells the frame the height it takes.
import QtQuick
import Kiosk

Item {
    id: host
    objectName: "keyboardHost"
    default property alias content: area.data
    readonly property alias control: control
    // Height of the on-screen keyboard in window pixels; 0 while hidden.
    readonly property real keyboardHeight: control.keyboardHeight
    // Keys of the panel held down now (see the Loader).
    property int keysHeld: 0

    KioskKeyboardControl {
        id: control
        window: host.Window.window
    }

    Item {
        id: area
        anchors.fill: parent
    }

    // Made anew each time the keyboard comes up, so the panel starts fresh (shift on). A
    // key still held (the hide key itself) keeps it, out of sight, until it is let go: a
    // key taken out of the window while pressed would get its release without a window.
    Loader {
        id: panel
        objectName: "keyboardPanelLoader"
        active: control.visible || host.keysHeld > 0
        visible: control.visible
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: host.keyboardHeight
        z: 1
        sourceComponent: KioskKeyboard {
            control: host.control
            onKeysHeldChanged: host.keysHeld = keysHeld
            Component.onDestruction: if (host.keysHeld !== 0) host.keysHeld = 0
        }
    }
}
