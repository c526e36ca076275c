// The receipt page's view: the header band, the count line and thumbnails when there are
// several receipts, the preview card and the button row. Every rule is in
// ReceiptScreenState; a tap on the page that no button or thumbnail takes restarts its
// time-out.
import QtQuick
import QtQuick.Layouts
import Kiosk

Item {
    id: screen
    objectName: "receiptScreen"
    // Given by the opener: the receipt URLs, and what runs once the page is done (after it
    // has reset the shared state).
    property var pdfUrls: []
    property var onComplete: null
    readonly property alias state: receiptState

    ReceiptScreenState {
        id: receiptState
        // The function itself, taken while the view is whole: the reset that ends the page
        // may take the view away before the completion runs.
        completion: screen.onComplete
    }
    // Read once, as the page opens: the opener's value is in place only now. Copied into
    // a plain array: a list read from a C++ property may arrive as a lazy reference that
    // converts to an empty list.
    Component.onCompleted: {
        receiptState.pdfUrls = screen.pdfUrls ? Array.from(screen.pdfUrls) : []
        receiptState.start()
    }

    // Buttons, thumbnails and dialogs take their own taps; every other tap lands here.
    TapHandler {
        objectName: "receiptPageTap"
        onTapped: receiptState.pageTapped()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.bottomMargin: 16
        spacing: 12

        ReceiptPremiumHeader {
            Layout.fillWidth: true
        }

        ColumnLayout {
            objectName: "receiptStrip"
            Layout.fillWidth: true
            visible: receiptState.showsThumbnails
            spacing: 2

            Text {
                objectName: "receiptCountText"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: receiptState.countText
                color: KioskPalette.textPrimary
                font.pixelSize: 21
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "receiptHintText"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: receiptState.hintText
                color: KioskPalette.textTertiary
                font.pixelSize: 16
            }

            ListView {
                id: thumbnails
                objectName: "receiptThumbnails"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 4
                Layout.preferredWidth: Math.min(parent.width, contentWidth)
                Layout.preferredHeight: 108
                orientation: ListView.Horizontal
                spacing: 14
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: receiptState.receipts

                delegate: Item {
                    id: thumb
                    required property int index
                    required property int number
                    required property string previewUrl
                    required property bool previewFailed
                    readonly property bool chosen: index === receiptState.currentIndex
                    objectName: "receiptThumb_" + number
                    width: 72
                    height: 108

                    Rectangle {
                        id: tile
                        objectName: "receiptThumbTile_" + thumb.number
                        width: parent.width
                        height: 82
                        radius: 8
                        color: "#EEEEEE"
                        border.width: thumb.chosen ? 3 : 1
                        border.color: thumb.chosen ? ReceiptComponents.bandTop : KioskPalette.border
                        clip: true

                        Image {
                            id: thumbImage
                            anchors.fill: parent
                            anchors.margins: tile.border.width
                            visible: thumb.previewUrl.length > 0 && status === Image.Ready
                            source: thumb.previewUrl
                            sourceSize.width: 200
                            fillMode: Image.PreserveAspectCrop
                            cache: false
                        }
                        Text {
                            anchors.centerIn: parent
                            visible: !thumbImage.visible
                            text: thumb.previewUrl.length > 0 && thumbImage.status === Image.Error
                                  ? Icons.brokenImage : Icons.description
                            font.family: Icons.family
                            font.pixelSize: 40
                            color: KioskPalette.textHint
                        }
                    }
                    Text {
                        objectName: "receiptThumbNumber_" + thumb.number
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.top: tile.bottom
                        anchors.topMargin: 2
                        text: thumb.number
                        color: thumb.chosen ? ReceiptComponents.bandTop : KioskPalette.textSecondary
                        font.pixelSize: 17
                        font.weight: thumb.chosen ? Font.Bold : Font.Normal
                    }
                    // Takes the tap, so the page's own handler does not see it.
                    MouseArea {
                        anchors.fill: parent
                        onClicked: receiptState._navigateToPdf(thumb.index)
                    }
                }
            }
        }

        PdfViewer {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 160
            isLoading: receiptState.loading
            hasError: receiptState.hasError
            errorMessage: receiptState.errorMessage
            pdfPath: receiptState.currentPath
            previewSource: receiptState.currentPreviewUrl
            previewFailed: receiptState.currentPreviewFailed
            zoomKey: receiptState.viewerKey
        }

        ReceiptActionButtons {
            Layout.fillWidth: true
            hasError: receiptState.hasError
            isPrinting: receiptState.printing
            pdfPath: receiptState.firstPath
            receiptCount: receiptState.receiptCount
            onPrintTapped: receiptState._printAllReceipts()
            onSkipTapped: receiptState._handleComplete()
        }
    }
}
