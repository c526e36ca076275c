// The kiosk window and the frame around every page, from the outside in: on-screen
// keyboard host, canvas fit, gate-arm failure host, loading overlay, page.
import QtQuick
import Kiosk

Window {
    id: window
    objectName: "kioskWindow"
    width: 1280
    height: 720
    visible: false
    color: "white"
    title: "Gate Kiosk"

    readonly property alias canvas: fit
    readonly property alias app: myApp

    // Taps on a newly shown step, page or dialog wait for it to settle.
    Component.onCompleted: TouchGuard.watch(window)

    KioskKeyboardHost {
        id: keyboardHost
        anchors.fill: parent

        FitToCanvas {
            id: fit
            objectName: "fitToCanvas"
            anchors.fill: parent
            viewInsetBottom: keyboardHost.keyboardHeight

            MovementArmFailureHost {
                width: fit.canvasSize.width
                height: fit.canvasSize.height

                LoadingOverlayHost {
                    anchors.fill: parent
                    bottomInset: fit.canvasInsetBottom

                    MyApp {
                        id: myApp
                        anchors.fill: parent
                        focus: true
                        bottomInset: fit.canvasInsetBottom
                    }
                }
            }
        }
    }
}
