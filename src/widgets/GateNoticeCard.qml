// The full-screen gate notice: the screen dimmed, the notice's card in the middle. "OK"
// or a tap anywhere on the card emits dismiss(); the dimmed area lets touches through.
import QtQuick
import Kiosk

Item {
    id: root
    objectName: "gateNoticeCard"

    // What the card says (a GateNotice made in C++).
    property gateNotice notice
    signal dismiss()

    readonly property int padding: 32
    readonly property int spacing: 18

    // No MouseArea here: a tap beside the card reaches the page below.
    Rectangle {
        objectName: "gateNoticeDim"
        anchors.fill: parent
        color: "#66000000"
    }

    // A soft shadow: a few faint rounded layers spreading below the card.
    Repeater {
        model: 4
        Rectangle {
            required property int index
            x: card.x - (index + 1) * 2
            y: card.y - (index + 1) * 2 + 6
            width: card.width + (index + 1) * 4
            height: card.height + (index + 1) * 4
            radius: card.radius + (index + 1) * 2
            color: Qt.rgba(0, 0, 0, 0.05)
        }
    }

    Rectangle {
        id: card
        objectName: "gateNoticeFrame"
        anchors.centerIn: parent
        width: Math.min(root.width - 48, 720)
        height: column.implicitHeight + 2 * root.padding
        radius: 16
        color: "white"
        border.width: 4
        border.color: root.notice.color

        MouseArea {
            anchors.fill: parent
            onClicked: root.dismiss()
        }

        Column {
            id: column
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: root.padding }
            spacing: root.spacing

            Text {
                id: icon
                objectName: "gateNoticeIcon"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.notice.iconGlyph
                color: root.notice.color
                font.family: Icons.family
                font.pixelSize: 76
            }

            Text {
                id: title
                objectName: "gateNoticeTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.notice.title
                color: root.notice.color
                font.family: "Poppins"
                font.pixelSize: 30
                font.bold: true
            }

            // The message scrolls inside the card when it is too long for the screen, so
            // the title and "OK" stay in view.
            Flickable {
                id: messageArea
                objectName: "gateNoticeMessageArea"
                readonly property real room: root.height - 48 - 2 * root.padding - icon.height - title.height
                                             - okButton.height - 3 * root.spacing
                width: parent.width
                height: Math.max(0, Math.min(message.implicitHeight, room))
                contentWidth: width
                contentHeight: message.implicitHeight
                clip: true
                interactive: contentHeight > height
                boundsBehavior: Flickable.StopAtBounds

                Text {
                    id: message
                    objectName: "gateNoticeMessage"
                    width: messageArea.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: root.notice.message
                    color: "#222222"
                    font.family: "Poppins"
                    font.pixelSize: root.notice.messageFontSize
                    font.weight: Font.DemiBold

                    // A tap (not a drag) on the message is a tap on the card.
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.dismiss()
                    }
                }

                Rectangle {
                    objectName: "gateNoticeScrollBar"
                    visible: messageArea.interactive
                    x: messageArea.width - width
                    y: messageArea.contentY + messageArea.visibleArea.yPosition * messageArea.height
                    width: 4
                    height: messageArea.visibleArea.heightRatio * messageArea.height
                    radius: 2
                    color: "#66222222"
                }
            }

            Rectangle {
                id: okButton
                objectName: "gateNoticeOk"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 240
                height: 62
                radius: 12
                color: root.notice.color

                Text {
                    anchors.centerIn: parent
                    text: "OK"
                    color: "white"
                    font.family: "Poppins"
                    font.pixelSize: 24
                    font.bold: true
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: root.dismiss()
                }
            }
        }
    }
}
