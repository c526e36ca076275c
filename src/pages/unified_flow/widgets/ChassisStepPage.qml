// The layout of the chassis steps: the heading with its hitch icon, an optional note, the
// label, one row per chassis field (a remove button on each while several show, the add
// button on the last row) in a column at most 750 wide that scrolls, and the flow's bar.
// The texts come from the screen; the rules are the step's.
import QtQuick
import QtQuick.Controls
import Kiosk

Item {
    id: page
    property ChassisStep step: null
    property string title
    property string subtitle
    // Empty: no note box.
    property string note
    property string label
    // Empty: the label carries the red required mark; otherwise this text beside it.
    property string optionalText
    property string hint
    // Shown while a remove button is pressed and held.
    property string removeTip
    property string addText
    // A hitch icon in front of each field's text.
    property bool fieldIcon: false

    readonly property color red: KioskPalette.brandRed
    readonly property color green: KioskPalette.success
    readonly property ChassisListModel fields: step ? step.chassis : null
    // The add button: green, outlined.
    readonly property var addStyle: ({
        textColor: page.green,
        fill: "white",
        borderColor: page.green,
        borderWidth: 1.5,
        paddingLeft: 24,
        paddingRight: 24,
        paddingTop: 12,
        paddingBottom: 12,
        fontPixelSize: 16,
        fontWeight: Font.DemiBold,
        radius: 12
    })

    Flickable {
        id: scroller
        objectName: "chassisScroller"
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: bar.top; bottomMargin: 8 }
        clip: true
        contentWidth: width
        contentHeight: content.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        ScrollBar.vertical: ScrollBar {
            policy: scroller.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        Column {
            id: content
            y: 16
            width: Math.min(750, scroller.width - 16)
            spacing: 24

            Row {
                id: heading
                objectName: "chassisHeading"
                width: content.width
                spacing: 16

                Rectangle {
                    id: headingIcon
                    objectName: "chassisHeadingIcon"
                    width: 64
                    height: 64
                    radius: 14
                    color: "#FCE8EA"
                    Text {
                        anchors.centerIn: parent
                        text: Icons.trailerHitch
                        font.family: Icons.family
                        font.pixelSize: 36
                        color: page.red
                    }
                }

                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: heading.width - headingIcon.width - heading.spacing
                    spacing: 4
                    Text {
                        objectName: "chassisTitle"
                        width: parent.width
                        text: page.title
                        wrapMode: Text.WordWrap
                        color: KioskPalette.textPrimary
                        font.pixelSize: 24
                        font.bold: true
                    }
                    Text {
                        objectName: "chassisSubtitle"
                        width: parent.width
                        text: page.subtitle
                        wrapMode: Text.WordWrap
                        color: KioskPalette.textMuted
                        font.pixelSize: 16
                    }
                }
            }

            Rectangle {
                objectName: "chassisNote"
                visible: page.note.length > 0
                width: content.width
                height: noteText.implicitHeight + 32
                radius: 10
                color: "#E3F2FD"
                border.width: 1
                border.color: "#90CAF9"
                Text {
                    id: noteIcon
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: Icons.info
                    font.family: Icons.family
                    font.pixelSize: 24
                    color: "#1565C0"
                }
                Text {
                    id: noteText
                    objectName: "chassisNoteText"
                    anchors.left: noteIcon.right
                    anchors.leftMargin: 12
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.note
                    wrapMode: Text.WordWrap
                    color: "#0D47A1"
                    font.pixelSize: 16
                }
            }

            Column {
                spacing: 12

                Row {
                    spacing: 8
                    Text {
                        id: labelText
                        objectName: "chassisLabel"
                        text: page.label
                        color: KioskPalette.textSecondary
                        font.pixelSize: 18
                        font.weight: Font.Medium
                    }
                    Text {
                        objectName: "chassisRequiredMark"
                        visible: page.optionalText.length === 0
                        text: "*"
                        color: page.red
                        font.pixelSize: 18
                        font.weight: Font.Medium
                    }
                    Text {
                        objectName: "chassisOptional"
                        visible: page.optionalText.length > 0
                        anchors.baseline: labelText.baseline
                        text: page.optionalText
                        color: KioskPalette.textHint
                        font.pixelSize: 16
                        font.italic: true
                    }
                }

                Repeater {
                    model: page.fields
                    delegate: Row {
                        id: row
                        required property int index
                        required property TextController chassis
                        objectName: "chassisRow_" + index
                        spacing: 16

                        KioskTextField {
                            id: field
                            objectName: "chassisField_" + row.index
                            width: 400
                            hint: page.hint
                            controller: row.chassis
                            // Capitals on the on-screen keyboard; the step upper-cases
                            // what a hardware keyboard typed when it continues.
                            inputMethodHints: Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText
                            decoration: {
                                const d = InputStyles.inputField(hint)
                                // Tall enough to stay a 44 px target on a 1280 x 720 screen.
                                d.paddingTop = 16
                                d.paddingBottom = 16
                                if (page.fieldIcon)
                                    d.paddingLeft = 48
                                return d
                            }

                            Text {
                                objectName: "chassisFieldIcon_" + row.index
                                visible: page.fieldIcon
                                x: 14
                                y: (field.textInput.height - height) / 2
                                text: Icons.trailerHitch
                                font.family: Icons.family
                                font.pixelSize: 22
                                color: KioskPalette.textMuted
                            }
                        }

                        Button {
                            id: removeButton
                            objectName: "chassisRemove_" + row.index
                            visible: page.fields.canRemove
                            anchors.verticalCenter: field.verticalCenter
                            width: 56
                            height: 56
                            focusPolicy: Qt.NoFocus
                            property bool held: false
                            onPressAndHold: held = true
                            onReleased: held = false
                            onCanceled: held = false
                            // A tap removes; a press held to show the tip does not.
                            onClicked: page.fields.remove(row.index)
                            contentItem: Text {
                                text: Icons.removeCircleOutline
                                font.family: Icons.family
                                font.pixelSize: 30
                                color: "#D32F2F"
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                            background: Rectangle {
                                radius: width / 2
                                color: removeButton.down ? "#FFEBEE" : "transparent"
                            }

                            Rectangle {
                                objectName: "chassisRemoveTip_" + row.index
                                property alias text: tipText.text
                                visible: removeButton.held
                                z: 10
                                anchors.horizontalCenter: parent.horizontalCenter
                                anchors.bottom: parent.top
                                anchors.bottomMargin: 4
                                width: tipText.implicitWidth + 20
                                height: tipText.implicitHeight + 10
                                radius: 6
                                color: "#E6616161"
                                Text {
                                    id: tipText
                                    anchors.centerIn: parent
                                    text: page.removeTip
                                    color: "white"
                                    font.pixelSize: 14
                                }
                            }
                        }

                        KioskButton {
                            objectName: "chassisAdd_" + row.index
                            visible: row.index === page.fields.count - 1 && page.fields.canAdd
                            anchors.verticalCenter: field.verticalCenter
                            height: 56
                            text: page.addText
                            leadingIcon: Icons.add
                            buttonStyle: page.addStyle
                            onClicked: page.fields.add()
                        }
                    }
                }
            }
        }
    }

    FlowNavigationButtons {
        id: bar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        step: page.step
    }
}
