// Gate scanning on the service chooser: the scanner wedge, the routing of its reads to the
// gate controllers, and their answers as a notice over the whole screen. It draws nothing
// in its own place.
import QtQuick
import Kiosk

Item {
    id: listener
    objectName: "gateScanListener"
    implicitWidth: 0
    implicitHeight: 0
    readonly property alias state: listenerState

    GateScanListenerState {
        id: listenerState
    }

    ScannerWedge {
        objectName: "scannerWedge"
        maxAverageGap: 80
        idleTimeout: 1500
        minLength: 8
        onScan: text => listenerState.handleScan(text)
    }

    // Shown in the nearest overlay above the chooser, once it is found; it goes with the
    // listener. Only the notice's card takes touches: the rest reaches the chooser below.
    Item {
        objectName: "gateScanOverlay"
        parent: listenerState.overlay
        visible: parent !== null
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0

        Loader {
            objectName: "gateScanNotice"
            anchors.fill: parent
            active: listenerState.hasNotice
            sourceComponent: GateNoticeCard {
                notice: listenerState.notice
                onDismiss: listenerState.clearAck()
            }
        }

        GateDebugPanel {
            terminal: listenerState.terminal
            scanning: listenerState.scanning
            armLabel: listenerState.armLabel
            identity: listenerState.identity
        }
    }

    Component.onCompleted: listenerState.start(listener)
}
