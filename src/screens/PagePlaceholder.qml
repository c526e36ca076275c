// A plain stand-in for a page that this build does not have yet, with its actions.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

Rectangle {
    id: placeholder
    property string title
    // [{ text, action }] in the order shown
    property var actions: []
    color: "#F4F4F4"
    radius: 12

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 24
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: placeholder.title
            font.family: "Poppins"
            font.pixelSize: 36
            font.bold: true
        }
        Row {
            Layout.alignment: Qt.AlignHCenter
            spacing: 16
            Repeater {
                model: placeholder.actions
                delegate: Button {
                    required property var modelData
                    objectName: "action_" + modelData.text
                    text: modelData.text
                    font.family: "Poppins"
                    font.pixelSize: 22
                    onClicked: modelData.action()
                }
            }
        }
    }
}
