// The truck number step's view: the header with the lorry, the number field and the bar;
// the rules are TruckNumberScreenState's.
import QtQuick
import Kiosk

Item {
    id: view
    objectName: "truckNumberScreen"
    required property TruckNumberScreenState step

    readonly property color red: KioskPalette.brandRed
    readonly property string language: view.step.app ? view.step.app.language : "English"
    readonly property string title: Translations.getTranslation("truck_number", view.language)
    readonly property string hint: Translations.getTranslation("enter_truck_number", view.language)

    Flickable {
        id: scroller
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: bar.top }
        clip: true
        contentWidth: width
        contentHeight: content.height + 48
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        Column {
            id: content
            x: 24
            y: 24
            width: scroller.width - 48
            spacing: 0

            Item { width: 1; height: 16 }

            Row {
                objectName: "truckHeader"
                spacing: 16

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 28 + 24
                    height: 28 + 24
                    radius: 12
                    color: Qt.alpha(KioskPalette.brandRed, 0.1)
                    Text {
                        anchors.centerIn: parent
                        text: Icons.localShipping
                        font.family: Icons.family
                        font.pixelSize: 28
                        color: view.red
                    }
                }

                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Text {
                        objectName: "truckTitle"
                        text: view.title
                        color: KioskPalette.textPrimary
                        font.pixelSize: 24
                        font.weight: Font.Bold
                    }
                    Text {
                        objectName: "truckSubtitle"
                        text: view.hint
                        color: KioskPalette.textMuted
                        font.pixelSize: 14
                    }
                }
            }

            Item { width: 1; height: 16 + 24 }

            Column {
                width: Math.min(500, content.width)
                spacing: 8

                Text {
                    objectName: "truckLabel"
                    textFormat: Text.StyledText
                    text: view.title + "<font color=\"#BD1826\"> *</font>"
                    color: KioskPalette.textPrimary
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }

                KioskTextField {
                    id: numberField
                    objectName: "truckNumberField"
                    width: Math.min(400, parent.width)
                    hint: view.hint
                    decoration: {
                        const d = InputStyles.inputField(view.hint)
                        d.paddingLeft = 14
                        d.paddingRight = 14
                        // Taller than a dense field: 44 window pixels on the smallest screen.
                        d.paddingTop = 18
                        d.paddingBottom = 18
                        return d
                    }
                    font.pixelSize: 16
                    controller: view.step.numberController
                    // Capitals from the on-screen keyboard; what a hardware keyboard types
                    // is kept as it comes.
                    inputMethodHints: Qt.ImhUppercaseOnly
                    inputAction: Qt.EnterKeyNext
                    onAccepted: view.step._onSubmit()
                }
            }
        }
    }

    FlowNavigationButtons {
        id: bar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        step: view.step
    }
}
