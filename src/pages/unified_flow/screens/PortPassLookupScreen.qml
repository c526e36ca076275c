// The driver lookup step's view: the card panel with its hidden reader field, the manual
// entry panel and the bar with "Skip"; the rules are PortPassLookupScreenState's.
import QtQuick
import QtQuick.Controls
import Kiosk

Item {
    id: view
    objectName: "portPassLookupScreen"
    required property PortPassLookupScreenState step

    readonly property color red: KioskPalette.brandRed
    readonly property color orange: "#FF9800"
    readonly property color grey: KioskPalette.textMuted
    readonly property color lightGrey: KioskPalette.divider

    // A red action button of the panels (corner radius 8, white text and icon); it takes
    // no focus, so the field that has it keeps it.
    component PanelButton: Button {
        id: panelButton
        property string glyph
        focusPolicy: Qt.NoFocus
        // 44 window pixels at least, on the smallest screen too.
        height: 56
        leftPadding: 20
        rightPadding: 20
        contentItem: Row {
            spacing: 8
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: panelButton.glyph.length > 0
                text: panelButton.glyph
                font.family: Icons.family
                font.pixelSize: 20
                color: "white"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: panelButton.text
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: "white"
            }
        }
        background: Rectangle {
            radius: 8
            color: panelButton.down ? Qt.darker(view.red, 1.15) : view.red
        }
    }

    // A panel's faint shadow: a soft band under its box.
    component PanelShadow: Rectangle {
        property Item box
        x: box.x
        y: box.y + 3
        width: box.width
        height: box.height
        radius: box.radius
        color: "#14000000"
    }

    HeaderWidget {
        id: header
        title: "Driver Lookup"
        underlineWidth: 200
    }

    Flickable {
        id: scroller
        objectName: "lookupScroller"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: bar.top }
        clip: true
        contentWidth: width
        contentHeight: panels.height + 2 * 24 + 20
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        Column {
            id: panels
            x: 24
            y: 24 + 20
            width: scroller.width - 48
            spacing: 24

            Item {
                width: parent.width
                height: cardPanel.height + 4
                PanelShadow { box: cardPanel }
                Rectangle {
                    id: cardPanel
                    objectName: "cardPanel"
                    width: parent.width
                    height: cardColumn.height + 48
                    radius: 12
                    color: KioskPalette.surface
                    border.width: 2
                    border.color: view.step.hasFocus ? view.red : view.lightGrey

                    Column {
                        id: cardColumn
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 24
                        width: parent.width - 48
                        spacing: 8

                        CardReaderField {
                            id: cardField
                            anchors.horizontalCenter: parent.horizontalCenter
                            controller: view.step.rfidController
                            onActiveFocusChanged: view.step.hasFocus = activeFocus
                            onRead: text => view.step._handleRFIDInput(text)
                        }

                        // The card's picture: an hourglass while a read is looked up, else
                        // the contactless card, filled while the field listens and outlined
                        // when it does not.
                        Item {
                            objectName: "cardIcon"
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 64
                            height: 64
                            readonly property bool outlined: !view.step.isProcessing && !view.step.hasFocus
                            Repeater {
                                model: parent.outlined ? [[-1.5, -1.5], [0, -1.5], [1.5, -1.5], [-1.5, 0], [1.5, 0], [-1.5, 1.5], [0, 1.5], [1.5, 1.5]] : []
                                delegate: Text {
                                    required property var modelData
                                    anchors.centerIn: parent
                                    anchors.horizontalCenterOffset: modelData[0]
                                    anchors.verticalCenterOffset: modelData[1]
                                    text: Icons.contactless
                                    font.family: Icons.family
                                    font.pixelSize: 60
                                    color: view.grey
                                }
                            }
                            Text {
                                objectName: "cardIconGlyph"
                                anchors.centerIn: parent
                                text: view.step.isProcessing ? Icons.hourglassEmpty : Icons.contactless
                                font.family: Icons.family
                                font.pixelSize: 60
                                color: view.step.isProcessing ? view.orange
                                     : parent.outlined ? KioskPalette.surface : view.red
                            }
                        }

                        Text {
                            objectName: "cardTitle"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: view.step.isProcessing ? "Processing..." : "Tap Your Port Pass"
                            color: view.step.isProcessing ? view.orange : KioskPalette.textSecondary
                            font.pixelSize: 18
                            font.weight: Font.DemiBold
                        }

                        Text {
                            objectName: "cardLine"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: view.step.hasFocus
                                  ? "Please scan your Port-Pass or enter Port-Pass ID / Driver License below"
                                  : "Focus lost - click button below to continue scanning"
                            color: view.step.hasFocus ? view.grey : view.red
                            font.pixelSize: 13
                        }

                        Item {
                            width: 1
                            height: 8
                            visible: scanButton.visible
                        }

                        PanelButton {
                            id: scanButton
                            objectName: "tapToScan"
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: !view.step.hasFocus && !view.step.isProcessing
                            text: "Tap to Scan Card"
                            glyph: Icons.touchApp
                            onClicked: view.step._refocusRFID()
                        }
                    }
                }
            }

            Item {
                width: parent.width
                height: manualPanel.height + 4
                PanelShadow { box: manualPanel }
                Rectangle {
                    id: manualPanel
                    objectName: "manualPanel"
                    width: parent.width
                    height: manualColumn.height + 48
                    radius: 12
                    color: "white"
                    border.width: 2
                    border.color: view.lightGrey

                    Column {
                        id: manualColumn
                        x: 24
                        y: 24
                        width: parent.width - 48
                        spacing: 12

                        Text {
                            text: "Manual Entry"
                            color: "black"
                            font.pixelSize: 18
                            font.weight: Font.DemiBold
                        }

                        Column {
                            spacing: 6
                            Text {
                                objectName: "manualLabel"
                                text: "Port Pass / Driver License"
                                color: KioskPalette.textSecondary
                                font.pixelSize: 14
                                font.weight: Font.Medium
                            }
                            KioskTextField {
                                id: manualField
                                objectName: "manualField"
                                width: Math.min(500, manualColumn.width)
                                hint: "Enter Port Pass or Driver License"
                                // Tall enough to tap on the smallest screen.
                                decoration: {
                                    const d = InputStyles.inputField(hint)
                                    d.paddingTop = 16
                                    d.paddingBottom = 16
                                    return d
                                }
                                controller: view.step.manualController
                                // The lookup button below stays in view with the field.
                                actionItem: getDetails
                            }
                        }

                        PanelButton {
                            id: getDetails
                            objectName: "getDriverDetails"
                            text: "Get Driver Details"
                            glyph: Icons.arrowForward
                            onClicked: view.step._submit()
                        }
                    }
                }
            }
        }
    }

    FlowNavigationButtons {
        id: bar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        step: view.step
    }

    Connections {
        target: view.step
        function onFocusRequested() { cardField.refocus() }
    }
}
