// The application's home page: the top bar over the page router, and the dialog layers.
import QtQuick
import Kiosk

FocusScope {
    id: app
    objectName: "myApp"
    readonly property alias router: router
    readonly property real topBarHeight: 90
    // Canvas pixels at the bottom taken by the on-screen keyboard: the page and the
    // dialogs keep clear of them.
    property real bottomInset: 0

    Rectangle {
        id: topBar
        objectName: "topBarPlace"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: app.topBarHeight
        color: "#BD1826"
        Text {
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.leftMargin: 24
            text: "Gate Kiosk"
            color: "white"
            font.family: "Poppins"
            font.pixelSize: 28
            font.bold: true
        }
    }

    NavigationHelper {
        id: router
        anchors { left: parent.left; right: parent.right; top: topBar.bottom; bottom: parent.bottom }
        anchors.bottomMargin: app.bottomInset
    }

    DialogHostView {
        anchors.fill: parent
        bottomInset: app.bottomInset
        z: 10
    }
}
