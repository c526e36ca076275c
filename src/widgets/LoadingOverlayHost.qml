// Covers its content with the busy overlay (which blocks touches) and shows toasts.
import QtQuick
import QtQuick.Controls
import Kiosk

Item {
    id: host
    default property alias content: page.data

    Item {
        id: page
        anchors.fill: parent
    }

    Rectangle {
        id: busyLayer
        objectName: "busyLayer"
        anchors.fill: parent
        visible: LoadingOverlay.busy
        color: "#66000000"

        // Swallows every touch and wheel while a call runs.
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            preventStealing: true
            onWheel: wheel => wheel.accepted = true
        }

        Column {
            anchors.centerIn: parent
            spacing: 16
            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                running: busyLayer.visible
                width: 72
                height: 72
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: text.length > 0
                text: LoadingOverlay.status
                color: "white"
                font.family: "Poppins"
                font.pixelSize: 22
            }
        }
    }

    Rectangle {
        id: toast
        objectName: "toast"
        visible: LoadingOverlay.toastVisible
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 60
        width: Math.min(toastText.implicitWidth + 48, parent.width - 80)
        height: toastText.implicitHeight + 28
        radius: 10
        color: LoadingOverlay.toastKind === LoadingOverlay.Success ? "#2E7D32"
             : LoadingOverlay.toastKind === LoadingOverlay.Error ? "#BD1826" : "#323232"

        Text {
            id: toastText
            anchors.centerIn: parent
            width: Math.min(implicitWidth, toast.parent.width - 128)
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            text: LoadingOverlay.toastText
            color: "white"
            font.family: "Poppins"
            font.pixelSize: 20
        }
    }
}
