// The receipt page's button row: on the left "Skip Receipt" ("Continue" after an error),
// on the right, as wide, the red print button, shown only without an error and with a
// receipt; while printing it shows a white ring and "Printing..." and a tap does nothing.
import QtQuick
import Kiosk

Item {
    id: row
    objectName: "receiptActionButtons"
    property bool hasError: false
    property bool isPrinting: false
    // Empty: no receipt.
    property string pdfPath
    property int receiptCount: 0
    signal printTapped()
    signal skipTapped()

    readonly property var buttons: ReceiptComponents.buttonsFor(hasError, isPrinting, pdfPath.length > 0,
                                                                receiptCount)
    readonly property real buttonWidth: 340
    readonly property real buttonHeight: 64
    implicitHeight: buttonHeight + 6
    implicitWidth: 2 * buttonWidth + 24

    Row {
        anchors.centerIn: parent
        spacing: 24

        KioskButton {
            objectName: "receiptSkipButton"
            width: row.buttonWidth
            height: row.buttonHeight
            text: row.buttons.skipLabel
            buttonStyle: ({ textColor: KioskPalette.textSecondary, fill: "white", borderColor: KioskPalette.border, borderWidth: 1.5,
                            paddingLeft: 24, paddingRight: 24, paddingTop: 16, paddingBottom: 16,
                            fontPixelSize: 20, fontWeight: Font.DemiBold, radius: 14 })
            onClicked: row.skipTapped()
        }

        KioskButton {
            id: printButton
            objectName: "receiptPrintButton"
            visible: row.buttons.printShown
            width: row.buttonWidth
            height: row.buttonHeight
            text: row.buttons.printLabel
            leadingIcon: row.buttons.printBusy ? "" : Icons.print
            buttonStyle: ({ textColor: "white", fill: ReceiptComponents.bandTop, borderColor: "transparent",
                            borderWidth: 0, paddingLeft: 24, paddingRight: 24, paddingTop: 16,
                            paddingBottom: 16, fontPixelSize: 20, fontWeight: Font.DemiBold, radius: 14 })
            onClicked: if (!row.buttons.printBusy) row.printTapped()

            // Busy, not greyed: the ring sits where the print icon was.
            ProgressRing {
                objectName: "receiptPrintRing"
                visible: row.buttons.printBusy
                width: 26
                height: 26
                lineWidth: 3
                color: "white"
                anchors.verticalCenter: parent.verticalCenter
                x: printButton.width / 2 - printButton.contentItem.implicitWidth / 2 - width - 10
            }
        }
    }
}
