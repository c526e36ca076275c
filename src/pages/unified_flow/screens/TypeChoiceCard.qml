// One card of a choice step: a 250 x 250 tile with a one-colour picture (or its fallback
// icon), the label and a sub-title; red and ticked when selected.
import QtQuick
import Kiosk

Rectangle {
    id: card
    property string label
    property string subtitle
    // Below the resources' root; empty or unreadable: the fallback icon.
    property string image
    property string fallbackIcon
    property bool fallbackOutlined: false
    property bool selected: false
    property int labelPixelSize: 18
    property int subtitlePixelSize: 12
    signal tapped()

    readonly property color red: KioskPalette.brandRed
    readonly property color tint: selected ? red : "black"

    width: 250
    height: 250
    radius: 8
    color: "white"
    border.width: selected ? 4 : 2
    border.color: selected ? red : "black"

    Column {
        anchors.centerIn: parent
        width: parent.width

        Item {
            objectName: "cardPicture"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 50
            height: 50
            Image {
                id: picture
                objectName: "cardImage"
                anchors.fill: parent
                source: TintedIcons.source(card.image, card.tint)
                sourceSize.width: 100
                sourceSize.height: 100
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true
                visible: status === Image.Ready
            }
            Item {
                objectName: "cardFallback"
                anchors.fill: parent
                visible: !picture || (picture.status !== Image.Ready && picture.status !== Image.Loading)
                // The outlined form: the glyph in the colour, shifted around a white copy.
                Repeater {
                    model: card.fallbackOutlined ? [[-2, -2], [0, -2], [2, -2], [-2, 0], [2, 0], [-2, 2], [0, 2], [2, 2]] : []
                    delegate: Text {
                        required property var modelData
                        anchors.centerIn: parent
                        anchors.horizontalCenterOffset: modelData[0]
                        anchors.verticalCenterOffset: modelData[1]
                        text: card.fallbackIcon
                        font.family: Icons.family
                        font.pixelSize: 50
                        color: card.tint
                    }
                }
                Text {
                    anchors.centerIn: parent
                    text: card.fallbackIcon
                    font.family: Icons.family
                    font.pixelSize: 50
                    color: card.fallbackOutlined ? card.color : card.tint
                }
            }
        }

        Item { width: 1; height: 10 }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 5
            Text {
                objectName: "cardCheck"
                anchors.verticalCenter: parent.verticalCenter
                visible: card.selected
                text: Icons.checkCircle
                font.family: Icons.family
                font.pixelSize: 20
                color: card.red
            }
            Text {
                objectName: "cardLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, card.width - 24 - (card.selected ? 25 : 0))
                text: card.label
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: card.labelPixelSize
                font.weight: Font.DemiBold
                color: card.tint
            }
        }

        Item { width: 1; height: 8 }

        Text {
            objectName: "cardSubtitle"
            x: 16
            width: parent.width - 32
            text: card.subtitle
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: card.subtitlePixelSize
            color: "#808080"
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: card.tapped()
    }
}
