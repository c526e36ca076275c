// Lays its content out on the design canvas and scales it to the window.
import QtQuick
import Kiosk

Item {
    id: fit
    default property alias content: canvas.data
    // Insets of the window (the on-screen keyboard's height), in window pixels.
    property real viewInsetBottom: 0

    readonly property real canvasScale: CanvasFit.layoutScaleFor(width, height)
    readonly property size canvasSize: CanvasFit.boxFor(width, height)
    // The same insets in canvas pixels, for pages that keep a field above the keyboard.
    readonly property real canvasInsetBottom: viewInsetBottom / canvasScale
    readonly property Item canvasItem: canvas

    clip: true

    Item {
        id: canvas
        objectName: "canvas"
        width: fit.canvasSize.width
        height: fit.canvasSize.height
        scale: fit.canvasScale
        transformOrigin: Item.TopLeft
    }
}
