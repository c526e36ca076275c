// The print outcome dialog in its dialog layer: "Print Request Sent" with a green print
// icon and a red Continue, or "Print Request Failed" with an orange print-disabled icon and
// a white Understood. Modal: a tap beside it or Escape leaves it open.
import QtQuick
import QtQuick.Layouts
import Kiosk

DialogLayer {
    id: dialog
    objectName: succeeded ? "printConfirmation" : "printError"
    partName: succeeded ? "printConfirmation" : "printError"
    cardWidth: 480
    cardPadding: 32
    dismissible: false
    property bool succeeded: true
    property string title
    property string message
    property string buttonText
    readonly property color kindColor: succeeded ? KioskPalette.success : "#EF6C00"

    ColumnLayout {
        anchors.fill: parent
        spacing: 16

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: 88
            height: 88
            radius: 44
            color: dialog.succeeded ? KioskPalette.successTint : "#FFF3E0"
            Text {
                objectName: dialog.partName + "Icon"
                anchors.centerIn: parent
                text: dialog.succeeded ? Icons.print : Icons.printDisabled
                font.family: Icons.family
                font.pixelSize: 48
                color: dialog.kindColor
            }
        }

        Text {
            objectName: dialog.partName + "Title"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: dialog.title
            color: KioskPalette.textPrimary
            font.pixelSize: 24
            font.weight: Font.Bold
        }

        Text {
            objectName: dialog.partName + "Message"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: dialog.message
            color: "#555555"
            font.pixelSize: 17
            lineHeight: 1.2
        }

        KioskButton {
            objectName: dialog.partName + "Button"
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.preferredHeight: 56
            text: dialog.buttonText
            buttonStyle: dialog.succeeded
                         ? ({ textColor: "white", fill: ReceiptComponents.bandTop, borderColor: "transparent",
                              borderWidth: 0, paddingLeft: 24, paddingRight: 24, paddingTop: 14,
                              paddingBottom: 14, fontPixelSize: 18, fontWeight: Font.DemiBold, radius: 12 })
                         : ({ textColor: KioskPalette.textSecondary, fill: "white", borderColor: KioskPalette.border, borderWidth: 1.5,
                              paddingLeft: 24, paddingRight: 24, paddingTop: 14, paddingBottom: 14,
                              fontPixelSize: 18, fontWeight: Font.DemiBold, radius: 12 })
            onClicked: dialog.close(dialog.succeeded ? "continue" : "understood")
        }
    }
}
