// The kiosk controls' dialog: a header, one row per staff action and Cancel. A row closes
// the dialog with its index; Cancel and a tap beside the dialog close it with none.
import QtQuick
import QtQuick.Layouts
import Kiosk

DialogLayer {
    id: menu
    objectName: "adminMenu"
    partName: "adminMenu"
    cardWidth: 480
    // [{ icon, label, description, destructive }] in the order shown
    property var actions: []
    readonly property color accent: KioskPalette.brandRed

    ColumnLayout {
        id: content
        anchors.fill: parent
        spacing: 16

        RowLayout {
            spacing: 12
            Text {
                text: Icons.adminPanelSettings
                font.family: Icons.family
                font.pixelSize: 32
                color: "#333333"
            }
            Text {
                objectName: "adminMenuTitle"
                text: "Kiosk controls"
                color: "black"
                font.pixelSize: 24
                font.weight: Font.DemiBold
            }
        }

        Repeater {
            model: menu.actions
            delegate: Rectangle {
                id: row
                required property var modelData
                required property int index
                readonly property color tone: modelData.destructive ? menu.accent : "#333333"
                objectName: "adminAction_" + index
                Layout.fillWidth: true
                implicitHeight: rowContent.implicitHeight + 24
                radius: 10
                color: rowArea.pressed ? Qt.rgba(tone.r, tone.g, tone.b, 0.16)
                                       : Qt.rgba(tone.r, tone.g, tone.b, modelData.destructive ? 0.08 : 0.04)

                RowLayout {
                    id: rowContent
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 14
                    Text {
                        text: row.modelData.icon
                        font.family: Icons.family
                        font.pixelSize: 30
                        color: row.tone
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            objectName: "adminActionLabel"
                            text: row.modelData.label
                            color: row.tone
                            font.pixelSize: 18
                            font.weight: Font.DemiBold
                        }
                        Text {
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            text: row.modelData.description
                            color: "#777777"
                            font.pixelSize: 14
                        }
                    }
                }
                MouseArea {
                    id: rowArea
                    anchors.fill: parent
                    onClicked: menu.close(row.index)
                }
            }
        }

        KioskButton {
            objectName: "adminMenuCancel"
            Layout.alignment: Qt.AlignRight
            buttonStyle: ButtonStyles.actionButton
            text: "Cancel"
            onClicked: menu.close(undefined)
        }
    }
}
