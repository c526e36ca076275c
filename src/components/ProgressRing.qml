// A spinning ring of one colour: the receipt page's sign that something is under way.
import QtQuick

Item {
    id: ring
    property color color: "white"
    property real lineWidth: 4
    property bool running: visible
    implicitWidth: 32
    implicitHeight: 32

    Canvas {
        id: canvas
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.lineWidth = ring.lineWidth
            ctx.strokeStyle = ring.color
            ctx.lineCap = "round"
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, Math.min(width, height) / 2 - ring.lineWidth, 0, Math.PI * 1.5)
            ctx.stroke()
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: ring.running
        }
    }
    onColorChanged: canvas.requestPaint()
    onWidthChanged: canvas.requestPaint()
}
