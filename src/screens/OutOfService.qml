// Shown when start-up could not finish: the kiosk cannot serve drivers. The window host
// shows it the way it shows the kiosk window (full screen in kiosk mode).
import QtQuick
import Kiosk

Window {
    objectName: "outOfService"
    width: 1280
    height: 720
    visible: false
    color: KioskPalette.brandRed
    title: "Gate Kiosk"
    Text {
        objectName: "outOfServiceText"
        anchors.centerIn: parent
        width: parent.width * 0.8
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: "white"
        font.pixelSize: Math.max(28, Math.min(parent.width, parent.height * 16 / 9) / 32)
        text: "This kiosk is out of service.\nPlease see the gate attendant."
    }
}
