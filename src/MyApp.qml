// The application's home page: the top bar over the page router, and the dialog layers.
import QtQuick
import Kiosk

FocusScope {
    id: app
    objectName: "myApp"
    readonly property alias router: router
    readonly property real topBarHeight: topBar.implicitHeight
    // Canvas pixels at the bottom taken by the on-screen keyboard: the page and the
    // dialogs keep clear of them.
    property real bottomInset: 0
    // Where a page shows what covers the whole screen but lets touches through to what lies
    // below (the gate notices); dialogs stay above it.
    readonly property Item overlay: overlayLayer

    Navbar {
        id: topBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: app.topBarHeight
    }

    NavigationHelper {
        id: router
        anchors { left: parent.left; right: parent.right; top: topBar.bottom; bottom: parent.bottom }
        anchors.bottomMargin: app.bottomInset
    }

    Item {
        id: overlayLayer
        objectName: "appOverlay"
        anchors.fill: parent
        z: 5
    }

    DialogHostView {
        anchors.fill: parent
        bottomInset: app.bottomInset
        z: 10
    }
}
