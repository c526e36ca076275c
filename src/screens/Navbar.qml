// The top bar's view: the logo on the left (a double tap opens the kiosk controls behind
// the PIN) and one row of items hugging the right end, scrolling sideways when it is too
// wide and starting at its right end so that Reset stays visible.
import QtQuick
import Kiosk

Rectangle {
    id: bar
    objectName: "navbar"
    readonly property alias state: navState
    implicitHeight: navState.preferredHeight
    color: KioskPalette.brandRed

    NavbarState {
        id: navState
    }

    Item {
        id: logoBox
        objectName: "navbarLogo"
        anchors.left: parent.left
        anchors.leftMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        width: 140
        height: 60

        StaticImage {
            objectName: "navbarLogoImage"
            anchors.fill: parent
            source: "qrc:/assets/logo/ostralogo_white.png"
        }
        MouseArea {
            objectName: "navbarLogoArea"
            anchors.fill: parent
            onDoubleClicked: navState.openKioskControls()
        }
    }

    Flickable {
        id: itemsView
        objectName: "navbarItems"
        anchors.left: logoBox.right
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        contentWidth: Math.max(width, items.width)
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        function toRightEnd() {
            contentX = Math.max(0, contentWidth - width)
        }
        onContentWidthChanged: toRightEnd()
        onWidthChanged: toRightEnd()

        Row {
            id: items
            objectName: "navbarRow"
            x: Math.max(0, itemsView.width - width)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            leftPadding: 4
            rightPadding: 4

            PillStyleWidget {
                objectName: "navVersion"
                label: "Version "
                value: navState.versionValue
                anchors.verticalCenter: parent.verticalCenter
                rightPadding: 8
                leftPadding: 8
            }
            PillStyleWidget {
                objectName: "navEquipment"
                visible: navState.equipmentShown
                label: "Equipment"
                value: AppState.equipmentType
                anchors.verticalCenter: parent.verticalCenter
                rightPadding: 8
                leftPadding: 8
            }
            PillStyleWidget {
                objectName: "navService"
                visible: navState.serviceShown
                label: Translations.getTranslation("service_label", AppState.language)
                value: AppState.movementType
                anchors.verticalCenter: parent.verticalCenter
                rightPadding: 8
                leftPadding: 8
            }
            PillStyleWidget {
                objectName: "navLanguage"
                label: Translations.getTranslation("language_label", AppState.language)
                value: AppState.language
                options: AppState.languages
                anchors.verticalCenter: parent.verticalCenter
                rightPadding: 8
                leftPadding: 8
                onChanged: option => AppState.updateLanguage(option)
            }
            Item {
                id: terminalItem
                width: terminalPill.width
                height: terminalPill.height
                anchors.verticalCenter: parent.verticalCenter
                PillStyleWidget {
                    id: terminalPill
                    objectName: "navTerminal"
                    label: Translations.getTranslation("terminal_label", AppState.language)
                    value: AppState.terminal
                    rightPadding: 8
                    leftPadding: 8
                }
                // A tap anywhere on the item asks for the PIN.
                MouseArea {
                    objectName: "navTerminalArea"
                    anchors.centerIn: parent
                    width: parent.width
                    // Taller than the pill: 56 canvas pixels stay a 44 px target at 1280 x 720.
                    height: Math.max(parent.height, 56)
                    onClicked: navState.openTerminalChange()
                }
            }
            Item {
                id: resetItem
                objectName: "navReset"
                width: resetRow.implicitWidth + 24
                height: 44
                anchors.verticalCenter: parent.verticalCenter

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: resetArea.pressed ? "#33FFFFFF" : "transparent"
                    border.color: "#66FFFFFF"
                    border.width: 1
                }
                Row {
                    id: resetRow
                    anchors.centerIn: parent
                    spacing: 6
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Icons.refresh
                        font.family: Icons.family
                        font.pixelSize: 22
                        color: "white"
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Reset"
                        color: "white"
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                    }
                }
                MouseArea {
                    id: resetArea
                    objectName: "navResetArea"
                    anchors.centerIn: parent
                    width: parent.width
                    height: Math.max(parent.height, 56)
                    onClicked: navState.confirmReset()
                }
            }
        }
    }
}
