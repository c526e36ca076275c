// The base of every in-canvas dialog: the dimmed barrier, the white card in the middle,
// one answer only (a second tap before the layer has gone does nothing), and Escape or a
// tap beside the card as the dismissal the dialog allows. The dialog host moves the focus
// into the layer when it opens and back when it closes; the card passes it on to the
// content item that asks for it (focus: true), else keeps it for Escape.
import QtQuick
import Kiosk

FocusScope {
    id: layer
    property int dialogId: 0
    // Set by the first answer.
    property bool answered: false
    // Whether Escape and a tap beside the card close the dialog, and the answer they give.
    property bool dismissible: true
    property var dismissResult: undefined
    // Names the parts for tests: "<partName>Barrier" and "<partName>Card".
    property string partName: "dialog"
    property real cardWidth: 420
    property real cardPadding: 24
    property color cardBorderColor: "transparent"
    property real cardBorderWidth: 0
    readonly property alias card: card
    // The card's content: one item (a layout) that fills the card inside its padding.
    default property alias content: body.data

    // Closes the layer with result; false when the dialog had already answered.
    function close(result) {
        if (answered)
            return false
        answered = true
        DialogHost.close(dialogId, result)
        return true
    }
    function dismiss() {
        if (dismissible)
            close(dismissResult)
    }

    Rectangle {
        objectName: layer.partName + "Barrier"
        anchors.fill: parent
        color: "#8A000000"
        MouseArea {
            anchors.fill: parent
            onClicked: layer.dismiss()
        }
    }

    Rectangle {
        id: card
        objectName: layer.partName + "Card"
        anchors.centerIn: parent
        width: layer.cardWidth
        height: body.implicitHeight + 2 * layer.cardPadding
        radius: 16
        color: "white"
        border.color: layer.cardBorderColor
        border.width: layer.cardBorderWidth

        // Taps on the card stay on the card.
        MouseArea {
            anchors.fill: parent
        }

        FocusScope {
            id: body
            anchors.fill: parent
            anchors.margins: layer.cardPadding
            implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
            focus: true
            Keys.onEscapePressed: layer.dismiss()
        }
    }
}
