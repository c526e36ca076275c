// Covers its content with the busy overlay (which blocks touches) and shows toasts.
import QtQuick
import Kiosk

Item {
    id: host
    default property alias content: page.data
    // Canvas pixels at the bottom taken by the on-screen keyboard: toasts end above them.
    property real bottomInset: 0

    Item {
        id: page
        anchors.fill: parent
    }

    Rectangle {
        id: busyLayer
        objectName: "busyLayer"
        anchors.fill: parent
        visible: LoadingOverlay.busy
        color: "#8C000000"

        // Swallows every touch and wheel while a call runs.
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            preventStealing: true
            onWheel: wheel => wheel.accepted = true
        }

        // The status on a card of its own, so it reads over any page, with a ring that
        // keeps turning through a long wait.
        Rectangle {
            id: busyCard
            objectName: "busyCard"
            anchors.centerIn: parent
            width: Math.max(busyColumn.implicitWidth + 2 * 40, 240)
            height: busyColumn.implicitHeight + 2 * 36
            radius: 20
            color: "white"
            border.color: KioskPalette.divider
            border.width: 1

            Column {
                id: busyColumn
                anchors.centerIn: parent
                spacing: 24
                ProgressRing {
                    objectName: "busySpinner"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 72
                    height: 72
                    lineWidth: 7
                    color: KioskPalette.brandRed
                    running: busyLayer.visible
                }
                Text {
                    objectName: "busyStatus"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: text.length > 0
                    width: Math.min(implicitWidth, host.width * 0.6)
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    text: LoadingOverlay.status
                    color: KioskPalette.textPrimary
                    font.family: "Poppins"
                    font.pixelSize: 28
                    font.weight: Font.Medium
                }
            }
        }
    }

    Rectangle {
        id: toast
        objectName: "toast"
        visible: LoadingOverlay.toastVisible
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 60 + host.bottomInset
        width: Math.min(toastText.implicitWidth + 48, parent.width - 80)
        height: toastText.implicitHeight + 28
        radius: 10
        color: LoadingOverlay.toastKind === LoadingOverlay.Success ? KioskPalette.success
             : LoadingOverlay.toastKind === LoadingOverlay.Error ? KioskPalette.brandRed : "#323232"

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
