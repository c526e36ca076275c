// Shown when start-up could not finish: the kiosk cannot serve drivers.
import QtQuick

Window {
    width: 1280
    height: 720
    visible: true
    color: "#BD1826"
    title: "Gate Kiosk"
    Text {
        anchors.centerIn: parent
        width: parent.width * 0.8
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: "white"
        font.pixelSize: 40
        text: "This kiosk is out of service.\nPlease see the gate attendant."
    }
}
