// The terminal selector: one row per terminal location, the current one marked. A row
// closes the dialog with its name; Cancel and a tap beside the dialog close it with none.
import QtQuick
import QtQuick.Layouts
import Kiosk

DialogLayer {
    id: selector
    objectName: "terminalSelector"
    partName: "terminal"
    cardWidth: 460
    // The terminal held when the selector opened; marks the row of exactly that name.
    property string current
    // [{ name, icon }] in the order shown
    property var locations: []
    readonly property color accent: KioskPalette.brandRed

    ColumnLayout {
        id: content
        anchors.fill: parent
        spacing: 12

        Text {
            text: "Select Terminal"
            color: "black"
            font.pixelSize: 24
            font.weight: Font.DemiBold
        }
        Text {
            Layout.fillWidth: true
            Layout.bottomMargin: 6
            wrapMode: Text.Wrap
            text: "Choose the terminal location for this kiosk"
            color: "#555555"
            font.pixelSize: 16
        }

        Repeater {
            model: selector.locations
            delegate: Rectangle {
                id: row
                required property var modelData
                readonly property bool marked: modelData.name === selector.current
                objectName: "terminalRow_" + modelData.name
                Layout.fillWidth: true
                implicitHeight: 60
                radius: 10
                color: marked ? Qt.rgba(selector.accent.r, selector.accent.g, selector.accent.b, 0.08)
                              : rowArea.pressed ? "#F2F2F2" : "white"
                border.width: marked ? 2 : 1
                border.color: marked ? selector.accent : "#DDDDDD"

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    spacing: 14
                    Text {
                        text: row.modelData.icon
                        font.family: Icons.family
                        font.pixelSize: 28
                        color: row.marked ? selector.accent : "#444444"
                    }
                    Text {
                        Layout.fillWidth: true
                        text: row.modelData.name
                        color: row.marked ? selector.accent : "black"
                        font.pixelSize: 18
                        font.weight: row.marked ? Font.DemiBold : Font.Normal
                    }
                    Text {
                        objectName: "terminalCheck"
                        visible: row.marked
                        text: Icons.check
                        font.family: Icons.family
                        font.pixelSize: 24
                        color: selector.accent
                    }
                }
                MouseArea {
                    id: rowArea
                    anchors.fill: parent
                    onClicked: selector.close(row.modelData.name)
                }
            }
        }

        KioskButton {
            objectName: "terminalCancel"
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 6
            buttonStyle: ButtonStyles.actionButton
            text: "Cancel"
            onClicked: selector.close(undefined)
        }
    }
}
