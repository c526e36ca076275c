// A spinning ring of one colour: the sign that something is under way. Twelve dots fading
// round the circle, turned by the render thread; plain rectangles, so the first wait of the
// day does not pay for a painting canvas.
import QtQuick

Item {
    id: ring
    property color color: "white"
    property real lineWidth: 4
    property bool running: visible
    implicitWidth: 32
    implicitHeight: 32

    Item {
        id: wheel
        anchors.fill: parent
        readonly property real radius: Math.min(width, height) / 2 - ring.lineWidth

        Repeater {
            model: 12
            Rectangle {
                required property int index
                readonly property real angle: index * Math.PI / 6
                width: ring.lineWidth * 1.4
                height: width
                radius: width / 2
                color: ring.color
                opacity: 0.2 + 0.8 * index / 11
                x: wheel.width / 2 + wheel.radius * Math.sin(angle) - width / 2
                y: wheel.height / 2 - wheel.radius * Math.cos(angle) - height / 2
            }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: ring.running
        }
    }
}
