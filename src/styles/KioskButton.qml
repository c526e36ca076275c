// A raised button drawn in one of the shared button styles (ButtonStyles).
import QtQuick
import QtQuick.Controls
import Kiosk

Button {
    id: button
    property var buttonStyle: ButtonStyles.mainButton
    // A Material icon glyph after the text (Icons.arrowForward); empty for none.
    property string trailingIcon: ""
    // A Material icon glyph before the text; empty for none.
    property string leadingIcon: ""

    leftPadding: buttonStyle.paddingLeft
    rightPadding: buttonStyle.paddingRight
    topPadding: buttonStyle.paddingTop
    bottomPadding: buttonStyle.paddingBottom
    font.pixelSize: buttonStyle.fontPixelSize
    font.weight: buttonStyle.fontWeight

    // Centred, so a button wider than its content keeps text and icons in the middle.
    contentItem: Item {
        implicitWidth: contentRow.implicitWidth
        implicitHeight: contentRow.implicitHeight
        Row {
            id: contentRow
            anchors.centerIn: parent
            spacing: 8
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: button.leadingIcon.length > 0
                text: button.leadingIcon
                font.family: Icons.family
                font.pixelSize: button.buttonStyle.fontPixelSize + 4
                color: button.buttonStyle.textColor
                opacity: label.opacity
            }
            Text {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                font: button.font
                color: button.buttonStyle.textColor
                opacity: button.enabled ? 1 : 0.5
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: button.trailingIcon.length > 0
                text: button.trailingIcon
                font.family: Icons.family
                font.pixelSize: button.buttonStyle.fontPixelSize + 4
                color: button.buttonStyle.textColor
                opacity: label.opacity
            }
        }
    }

    background: Item {
        implicitWidth: 64
        implicitHeight: 40
        // The raised look: a soft shadow under the face.
        Rectangle {
            anchors.fill: face
            anchors.topMargin: button.down ? 1 : 2
            anchors.bottomMargin: button.down ? -1 : -2
            radius: face.radius
            color: "#33000000"
        }
        Rectangle {
            id: face
            anchors.fill: parent
            radius: Math.min(button.buttonStyle.radius, height / 2)
            color: button.down ? Qt.darker(button.buttonStyle.fill, 1.1) : button.buttonStyle.fill
            border.width: button.buttonStyle.borderWidth
            border.color: button.buttonStyle.borderColor
            opacity: button.enabled ? 1 : 0.6
        }
    }
}
