// One page: a title and a few boxes of text, about what a plain screen holds.
import QtQuick

Window {
    width: 1280
    height: 720
    visible: true
    color: "white"
    title: "Bare window"

    Rectangle {
        width: parent.width
        height: 72
        color: "#BD1826"
        Text {
            anchors.centerIn: parent
            color: "white"
            font.pixelSize: 24
            text: "Bare window"
        }
    }
    Row {
        anchors.centerIn: parent
        spacing: 40
        Repeater {
            model: ["IN-GATE", "OUT-GATE", "YARD-MOVE"]
            Rectangle {
                width: 200
                height: 200
                radius: 12
                border.width: 2
                Text {
                    anchors.centerIn: parent
                    font.pixelSize: 22
                    font.bold: true
                    text: modelData
                }
            }
        }
    }
}
