// What the gate scanning knows right now (terminal, scanning, arm, kiosk identity), carried
// for inspection; it draws nothing.
import QtQuick

Item {
    objectName: "gateDebugPanel"
    property string terminal
    property bool scanning: false
    property string armLabel
    property string identity
    width: 0
    height: 0
}
