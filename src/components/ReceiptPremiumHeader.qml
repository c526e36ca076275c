// The receipt page's header: a full-width red band with, centred one under the other, a
// round white-edged receipt icon that grows from nothing over 800 ms when the header first
// shows, "Movement Complete" and "Your receipt is ready for download".
import QtQuick
import Kiosk

Rectangle {
    id: header
    objectName: "receiptHeader"
    implicitHeight: column.implicitHeight + 28
    radius: 20
    gradient: Gradient {
        GradientStop { position: 0; color: ReceiptComponents.bandTop }
        GradientStop { position: 1; color: ReceiptComponents.bandBottom }
    }

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 4

        Rectangle {
            id: icon
            objectName: "receiptHeaderIcon"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            height: 56
            radius: 28
            color: "#33FFFFFF"
            border.color: "white"
            border.width: 3
            scale: 0
            Text {
                anchors.centerIn: parent
                text: Icons.receipt
                font.family: Icons.family
                font.pixelSize: 32
                color: "white"
            }
            NumberAnimation on scale {
                from: 0
                to: 1
                duration: ReceiptComponents.iconGrowMs
                easing.type: Easing.OutBack
            }
        }

        Text {
            objectName: "receiptHeaderTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: ReceiptComponents.headerTitle
            color: "white"
            font.pixelSize: 28
            font.weight: Font.Bold
        }

        Text {
            objectName: "receiptHeaderLine"
            anchors.horizontalCenter: parent.horizontalCenter
            text: ReceiptComponents.headerLine
            color: "#F2FFFFFF"
            font.pixelSize: 17
        }
    }
}
