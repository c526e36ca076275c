// The service chooser's view: header, the three service tiles, registration and reprint
// buttons, the gate scanning place and the step line, scrolling when the window is too
// low; driver registration or reprint take the whole place instead when they are open.
import QtQuick
import Kiosk

Item {
    id: chooser
    objectName: "chooseService"
    // The router's action that moves on to page 1.
    property var onContinue: null
    readonly property alias state: chooserState
    readonly property color chosenColor: "#B71C1C"

    ChooseServiceState {
        id: chooserState
        onContinueRequested: if (chooser.onContinue) chooser.onContinue()
    }
    Component.onCompleted: chooserState.start()

    Flickable {
        id: tilesView
        objectName: "chooserTiles"
        anchors.fill: parent
        visible: chooserState.tilesShown
        contentWidth: width
        contentHeight: column.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            width: tilesView.width
            spacing: 40

            HeaderWidget {
                objectName: "chooserHeader"
                title: Translations.getTranslation("choose_a_service", AppState.language)
                underlineWidth: 175
            }

            // Three tiles spaced evenly: equal gaps before, between and after them.
            Item {
                id: tileRow
                width: column.width
                height: 250
                readonly property real gap: Math.max(0, (width - 3 * 250) / 4)

                Repeater {
                    model: [{ label: VisitCodes.inGate, icon: Icons.localShipping },
                            { label: VisitCodes.outGate, icon: Icons.exitToApp },
                            { label: VisitCodes.yardMove, icon: Icons.fastForward }]
                    delegate: Rectangle {
                        id: tile
                        required property var modelData
                        required property int index
                        readonly property bool chosen: chooserState.chosenLabel === modelData.label
                        objectName: "tile_" + modelData.label
                        x: tileRow.gap + index * (250 + tileRow.gap)
                        width: 250
                        height: 250
                        radius: 16
                        color: tileArea.pressed ? "#F6F6F6" : "white"
                        border.width: chosen ? 4 : 2
                        border.color: chosen ? chooser.chosenColor : "black"

                        Column {
                            anchors.centerIn: parent
                            spacing: 16
                            Text {
                                objectName: "tileIcon"
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: tile.modelData.icon
                                font.family: Icons.family
                                font.pixelSize: 110
                                color: tile.chosen ? chooser.chosenColor : "black"
                            }
                            Row {
                                anchors.horizontalCenter: parent.horizontalCenter
                                spacing: 6
                                Text {
                                    objectName: "tileCheck"
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: tile.chosen
                                    text: Icons.check
                                    font.family: Icons.family
                                    font.pixelSize: 28
                                    color: chooser.chosenColor
                                }
                                Text {
                                    objectName: "tileLabel"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: tile.modelData.label
                                    color: tile.chosen ? chooser.chosenColor : "black"
                                    font.pixelSize: 26
                                    font.weight: Font.Bold
                                }
                            }
                        }

                        MouseArea {
                            id: tileArea
                            anchors.fill: parent
                            onClicked: chooserState.chooseService(tile.modelData.label)
                        }
                    }
                }
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 32
                KioskButton {
                    objectName: "registerDriverButton"
                    buttonStyle: ButtonStyles.actionButton
                    leadingIcon: Icons.personAdd
                    text: "Register New Driver"
                    onClicked: chooserState._showDriverRegistration()
                }
                KioskButton {
                    objectName: "printReceiptsButton"
                    buttonStyle: ButtonStyles.actionButton
                    leadingIcon: Icons.print
                    text: "Print Receipts"
                    onClicked: chooserState._showPrintReceipts()
                }
            }

            // The gate scan listener joins here; it draws nothing until it has a notice,
            // and it is loaded only while the tiles show.
            Loader {
                id: gateScanPlace
                objectName: "gateScanPlace"
                width: column.width
                active: chooserState.tilesShown
                sourceComponent: GateScanListener {}
            }

            ProgressIndicatorWidget {
                objectName: "chooserProgress"
                width: column.width
                onContinue: () => chooserState.handleSubmit()
                onPrevious: () => {}
            }
        }
    }

    // Driver registration takes the chooser's place; its back action returns to the tiles.
    Loader {
        objectName: "registrationPlace"
        anchors.fill: parent
        active: chooserState.view === ChooseServiceState.Registration
        sourceComponent: DriverRegistration {
            onBack: () => chooserState._hideDriverRegistration()
        }
    }

    // Reprinting receipts takes the chooser's place; its back action returns to the tiles.
    Loader {
        objectName: "reprintPlace"
        anchors.fill: parent
        active: chooserState.view === ChooseServiceState.Reprint
        sourceComponent: PrintReceiptsByEquipment {
            onBack: () => chooserState._hidePrintReceipts()
        }
    }

    // The update messages: a floating bar that goes after its time.
    Rectangle {
        objectName: "updateSnackBar"
        visible: chooserState.snackVisible
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: Math.min(parent.width - 48, snackText.implicitWidth + 48)
        height: snackText.implicitHeight + 28
        radius: 8
        color: "#323232"
        z: 5
        Text {
            id: snackText
            objectName: "updateSnackText"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 48)
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            text: chooserState.snackText
            color: "white"
            font.pixelSize: 16
        }
    }
}
