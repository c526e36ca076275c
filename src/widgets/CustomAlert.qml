// The alert dialog's content in its dialog layer: the kind's picture, the message and
// one button per text; a button closes the dialog, which then runs that button's action.
import QtQuick
import QtQuick.Layouts
import Kiosk

DialogLayer {
    id: alert
    objectName: "customAlert"
    partName: "alert"
    cardWidth: 350
    cardBorderColor: alert.kindColor
    cardBorderWidth: 2
    // Only when the caller allows it do Escape and a tap beside the card close it, without
    // an answer.
    dismissible: false
    property int type: 0
    property string message
    property var buttonTexts: []
    readonly property color kindColor: Alerts.colorOf(type)

    function press(index) {
        close(index)
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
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
            // 56 canvas pixels stay a 44 px touch target at the smallest window (1280 x 720).
            implicitHeight: 56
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
