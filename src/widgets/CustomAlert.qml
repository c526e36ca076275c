// The alert dialog's content in its dialog layer: the kind's picture, the message and
// one button per text; a button closes the dialog, which then runs that button's action.
import QtQuick
import QtQuick.Layouts
import Kiosk

FocusScope {
    id: alert
    objectName: "customAlert"
    property int dialogId: 0
    property int type: 0
    property string message
    property var buttonTexts: []
    property bool dismissible: false
    readonly property color kindColor: Alerts.colorOf(type)
    // Set by the first press: a second tap before the layer is gone does nothing.
    property bool answered: false

    function press(index) {
        if (answered)
            return
        answered = true
        DialogHost.close(dialogId, index)
    }
    function dismiss() {
        if (dismissible && !answered) {
            answered = true
            DialogHost.close(dialogId)
        }
    }

    Rectangle {
        objectName: "alertBarrier"
        anchors.fill: parent
        color: "#8A000000"
        MouseArea {
            anchors.fill: parent
            onClicked: alert.dismiss()
        }
    }

    Rectangle {
        id: card
        objectName: "alertCard"
        anchors.centerIn: parent
        width: 350
        height: content.implicitHeight + 48
        radius: 16
        color: "white"
        border.color: alert.kindColor
        border.width: 2
        focus: true
        Keys.onEscapePressed: alert.dismiss()

        // Taps on the card stay on the card.
        MouseArea {
            anchors.fill: parent
        }

        ColumnLayout {
            id: content
            anchors.fill: parent
            anchors.margins: 24
            spacing: 16

            Text {
                objectName: "alertIcon"
                Layout.alignment: Qt.AlignHCenter
                text: Alerts.iconOf(alert.type)
                font.family: Icons.family
                font.pixelSize: 48
                color: alert.kindColor
            }

            Text {
                objectName: "alertMessage"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: alert.message
                color: "black"
                font.pixelSize: 18
                font.weight: Font.Medium
            }

            // Buttons spaced evenly: equal spacers before, between and after them.
            RowLayout {
                Layout.fillWidth: true
                spacing: 0
                Repeater {
                    model: alert.buttonTexts.length * 2 + 1
                    delegate: Loader {
                        required property int index
                        readonly property int buttonIndex: Math.floor((index - 1) / 2)
                        Layout.fillWidth: index % 2 === 0
                        sourceComponent: index % 2 === 0 ? spacer : button
                    }
                }
            }
        }
    }

    Component {
        id: spacer
        Item {
            implicitWidth: 0
            implicitHeight: 1
        }
    }

    Component {
        id: button
        KioskButton {
            readonly property int buttonIndex: parent ? parent.buttonIndex : -1
            objectName: "alertButton_" + buttonIndex
            text: alert.buttonTexts[buttonIndex] ?? ""
            buttonStyle: ({
                textColor: alert.kindColor, fill: "white", borderColor: "transparent", borderWidth: 0,
                paddingLeft: 20, paddingRight: 20, paddingTop: 10, paddingBottom: 10,
                fontPixelSize: 16, fontWeight: Font.Medium, radius: 20
            })
            onClicked: alert.press(buttonIndex)
        }
    }
}
