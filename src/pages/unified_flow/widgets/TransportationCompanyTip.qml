// The tip box under a form with a transportation-company field: how to switch its mode.
import QtQuick
import Kiosk

Rectangle {
    id: tip
    objectName: "transportationCompanyTip"
    required property TransportationCompanyFieldState company

    implicitHeight: tipRow.implicitHeight + 24
    radius: 8
    color: "#E3F2FD"
    border.width: 1
    border.color: "#90CAF9"

    Row {
        id: tipRow
        x: 12
        y: 12
        width: tip.width - 24
        spacing: 8
        Text {
            id: tipIcon
            text: Icons.info
            font.family: Icons.family
            font.pixelSize: 20
            color: "#1565C0"
        }
        Text {
            objectName: "transportationCompanyTipText"
            width: tipRow.width - tipIcon.width - tipRow.spacing
            anchors.verticalCenter: tipIcon.verticalCenter
            text: tip.company.tipText
            wrapMode: Text.WordWrap
            font.pixelSize: 13
            color: "#0D47A1"
        }
    }
}
