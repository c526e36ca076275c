// The reprint screen's view: the title with "Back to Main", the field with "Add", one card
// per equipment number, "Clear All" and the print button; and the receipt page it opens
// over the whole frame. The rules are PrintReceiptsByEquipmentState's.
import QtQuick
import QtQuick.Layouts
import Kiosk

Item {
    id: view
    objectName: "printReceiptsByEquipment"
    // The chooser's action behind "Back to Main": it closes this screen, also mid-request.
    property var onBack: null
    readonly property alias state: reprintState
    readonly property color red: KioskPalette.brandRed

    PrintReceiptsByEquipmentState {
        id: reprintState
        receiptPage: receiptPageComponent
    }

    // Made in a page layer over the whole frame, top bar included, under the dialogs.
    Component {
        id: receiptPageComponent
        Rectangle {
            objectName: "reprintReceiptPage"
            color: "white"
            ReceiptScreen {
                anchors.fill: parent
                anchors.leftMargin: parent.width * 0.07
                anchors.rightMargin: parent.width * 0.07
                anchors.topMargin: 40
                pdfUrls: reprintState.receiptUrls
                onComplete: () => reprintState._receiptPageCompleted()
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.bottomMargin: 20
        spacing: 18

        RowLayout {
            Layout.fillWidth: true
            spacing: 24
            HeaderWidget {
                objectName: "reprintHeader"
                Layout.alignment: Qt.AlignLeft | Qt.AlignTop
                title: "Print Receipts by Equipment Number"
                underlineWidth: 350
            }
            Item { Layout.fillWidth: true }
            KioskButton {
                objectName: "reprintBackButton"
                Layout.alignment: Qt.AlignVCenter
                buttonStyle: ButtonStyles.actionButton
                leadingIcon: Icons.arrowBack
                text: "Back to Main"
                onClicked: if (view.onBack) view.onBack()
            }
        }

        Text {
            objectName: "reprintIntro"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: "Enter equipment numbers (containers, trailers, etc.) to print their receipts"
            color: KioskPalette.textSecondary
            font.pixelSize: 20
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 16

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                Text {
                    objectName: "reprintFieldLabel"
                    text: "Equipment Number"
                    color: KioskPalette.textPrimary
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                }
                KioskTextField {
                    id: field
                    objectName: "reprintField"
                    Layout.fillWidth: true
                    hint: "Enter equipment number (e.g., TEXU0000014)"
                    decoration: {
                        const d = InputStyles.inputField(hint)
                        // Tall enough to tap on the smallest screen.
                        d.paddingTop = 18
                        d.paddingBottom = 18
                        return d
                    }
                    font.pixelSize: 18
                    controller: reprintState.equipmentController
                    // Capitals on the keyboard; whatever else is typed is taken as it comes.
                    inputMethodHints: Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText
                    onAccepted: reprintState._addEquipmentNumber()
                }
            }
            KioskButton {
                objectName: "reprintAddButton"
                Layout.alignment: Qt.AlignBottom
                Layout.preferredHeight: field.height
                buttonStyle: ButtonStyles.actionButton
                leadingIcon: Icons.add
                text: "Add"
                enabled: !reprintState.isLoading
                onClicked: reprintState._addEquipmentNumber()
            }
        }

        Rectangle {
            objectName: "reprintListBox"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 90
            radius: 12
            color: "white"
            border.width: 1
            border.color: KioskPalette.border
            clip: true

            Text {
                objectName: "reprintEmptyText"
                anchors.centerIn: parent
                visible: reprintState.equipmentNumbers.length === 0
                text: "No equipment numbers added yet"
                color: KioskPalette.textMuted
                font.pixelSize: 20
            }

            ListView {
                id: list
                objectName: "reprintList"
                anchors.fill: parent
                anchors.margins: 12
                spacing: 10
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: reprintState.equipmentNumbers
                delegate: Rectangle {
                    id: card
                    required property string modelData
                    required property int index
                    objectName: "reprintCard_" + (index + 1)
                    width: list.width
                    height: 64
                    radius: 10
                    color: KioskPalette.surface
                    border.width: 1
                    border.color: KioskPalette.divider

                    Rectangle {
                        id: badge
                        anchors.left: parent.left
                        anchors.leftMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        width: 38
                        height: 38
                        radius: 19
                        color: view.red
                        Text {
                            anchors.centerIn: parent
                            text: card.index + 1
                            color: "white"
                            font.pixelSize: 17
                            font.weight: Font.Bold
                        }
                    }
                    Text {
                        objectName: "reprintCardNumber"
                        anchors.left: badge.right
                        anchors.leftMargin: 16
                        anchors.right: deleteButton.left
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        elide: Text.ElideRight
                        text: card.modelData
                        color: KioskPalette.textPrimary
                        font.pixelSize: 20
                        font.weight: Font.Bold
                    }
                    Item {
                        id: deleteButton
                        objectName: "reprintDelete_" + (card.index + 1)
                        anchors.right: parent.right
                        anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        width: 60
                        height: 60
                        enabled: !reprintState.isLoading
                        Text {
                            anchors.centerIn: parent
                            text: Icons.deleteItem
                            font.family: Icons.family
                            font.pixelSize: 30
                            color: view.red
                            opacity: deleteButton.enabled ? 1 : 0.4
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: reprintState._removeEquipmentNumber(card.modelData)
                        }
                    }
                }
            }
        }

        Row {
            Layout.alignment: Qt.AlignHCenter
            spacing: 24
            KioskButton {
                objectName: "reprintClearButton"
                buttonStyle: ButtonStyles.actionButton
                text: "Clear All"
                enabled: reprintState.canSubmit
                onClicked: reprintState._clearAll()
            }
            KioskButton {
                id: printButton
                objectName: "reprintPrintButton"
                buttonStyle: ButtonStyles.mainButton
                // The ring takes the icon's place while the request runs.
                leadingIcon: reprintState.isLoading ? "" : Icons.print
                leftPadding: reprintState.isLoading ? buttonStyle.paddingLeft + ring.width + 10 : buttonStyle.paddingLeft
                text: reprintState.printLabel
                enabled: reprintState.canSubmit
                onClicked: reprintState._printReceipts()

                ProgressRing {
                    id: ring
                    objectName: "reprintPrintRing"
                    visible: reprintState.isLoading
                    width: 22
                    height: 22
                    lineWidth: 3
                    color: "white"
                    anchors.verticalCenter: parent.verticalCenter
                    x: printButton.leftPadding - width - 10
                }
            }
        }
    }
}
