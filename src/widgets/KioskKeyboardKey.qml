// One key of the on-screen keyboard: a rounded face that acts the moment it is touched
// and never takes the focus from the field being edited.
import QtQuick
import Kiosk

Item {
    id: key
    // "char" (white), "function" and "backspace" (grey), "action" (dark red)
    property string kind: "char"
    property string text
    property string icon
    property string label
    property int textSize: 28
    readonly property bool pressed: tap.pressed
    // The finger touches (true) or lifts (false); on a touch this comes before fired, so
    // what counts the keys held counts this one before its action runs.
    signal touched(bool down)
    signal fired()

    Accessible.role: Accessible.Button
    Accessible.name: key.label !== "" ? key.label : key.text
    Accessible.onPressAction: key.fired()

    readonly property color faceColor: kind === "action" ? KioskPalette.brandRedDark : (kind === "char" ? "#FFFFFF" : "#C3CAD4")

    // A slight elevation: a soft edge under the face.
    Rectangle {
        anchors.fill: face
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        radius: face.radius
        color: "#33000000"
    }

    Rectangle {
        id: face
        anchors.fill: parent
        anchors.margins: 4
        radius: 10
        color: key.pressed ? Qt.darker(key.faceColor, 1.15) : key.faceColor

        Text {
            anchors.centerIn: parent
            visible: key.icon === ""
            text: key.text
            color: key.kind === "action" ? "white" : "#1F2328"
            font.family: "Poppins"
            font.pixelSize: key.textSize
            font.weight: key.kind === "char" ? Font.DemiBold : Font.Bold
        }
        Text {
            anchors.centerIn: parent
            visible: key.icon !== ""
            text: key.icon
            color: "#1F2328"
            font.family: Icons.family
            font.pixelSize: 32
        }
    }

    TapHandler {
        id: tap
        // Takes the touch at once: it reaches nothing below the key.
        gesturePolicy: TapHandler.WithinBounds
        onPressedChanged: {
            key.touched(pressed)
            if (pressed)
                key.fired()
        }
    }
}
