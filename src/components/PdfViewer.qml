// The receipt preview card: a header ("Receipt Document", the green "Ready" badge) over
// one content state chosen by PdfViewerRules: preparing, the error, no receipt, the
// preview being made, the fallback when it could not be made, or the preview itself in a
// view the driver zooms with two fingers and drags. Built from the values it is given.
import QtQuick
import QtQuick.Layouts
import Kiosk

Rectangle {
    id: card
    objectName: "pdfViewer"
    property bool isLoading: false
    property bool hasError: false
    property string errorMessage
    // Empty: no receipt.
    property string pdfPath
    // The preview image's address; empty: none.
    property string previewSource
    property bool previewFailed: false
    // Changes with the receipt shown: the zoom view is made anew, so a zoom stays with
    // its receipt.
    property string zoomKey

    readonly property int content: PdfViewerRules.contentFor(isLoading, hasError, pdfPath.length > 0,
                                                              previewSource.length > 0, previewFailed)
    readonly property bool badgeShown: PdfViewerRules.readyBadge(hasError, pdfPath.length > 0)
    readonly property color red: ReceiptComponents.bandTop
    readonly property color green: KioskPalette.success
    readonly property color orange: "#EF6C00"

    radius: 16
    color: "white"
    border.color: KioskPalette.divider
    border.width: 1

    // A soft shadow under the card.
    Rectangle {
        z: -1
        anchors.fill: parent
        anchors.topMargin: 3
        anchors.bottomMargin: -3
        radius: parent.radius
        color: "#14000000"
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        // _buildPdfHeader
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Text {
                text: Icons.description
                font.family: Icons.family
                font.pixelSize: 26
                color: card.red
            }
            Text {
                objectName: "pdfViewerTitle"
                Layout.fillWidth: true
                text: "Receipt Document"
                color: KioskPalette.textPrimary
                font.pixelSize: 20
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Rectangle {
                objectName: "pdfReadyBadge"
                visible: card.badgeShown
                implicitWidth: badgeRow.implicitWidth + 20
                implicitHeight: badgeRow.implicitHeight + 8
                radius: implicitHeight / 2
                color: KioskPalette.successTint
                border.color: card.green
                border.width: 1
                Row {
                    id: badgeRow
                    anchors.centerIn: parent
                    spacing: 4
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Icons.checkCircle
                        font.family: Icons.family
                        font.pixelSize: 16
                        color: card.green
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Ready"
                        color: card.green
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                    }
                }
            }
        }

        // _buildPdfContent
        Item {
            id: contentArea
            Layout.fillWidth: true
            Layout.fillHeight: true

            // Preparing (a red ring over its text) and generating the preview look alike.
            Column {
                objectName: card.content === PdfViewerRules.Preparing ? "pdfPreparing" : "pdfGenerating"
                anchors.centerIn: parent
                spacing: 16
                visible: card.content === PdfViewerRules.Preparing
                         || card.content === PdfViewerRules.GeneratingPreview
                ProgressRing {
                    anchors.horizontalCenter: parent.horizontalCenter
                    running: parent.visible
                    width: 52
                    height: 52
                    lineWidth: 5
                    color: card.red
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: card.content === PdfViewerRules.Preparing ? "Preparing your receipt..."
                                                                     : "Generating PDF Preview..."
                    color: KioskPalette.textSecondary
                    font.pixelSize: 18
                }
            }

            // _buildErrorState
            ColumnLayout {
                objectName: "pdfError"
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, 560)
                spacing: 14
                visible: card.content === PdfViewerRules.Error
                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    width: 84
                    height: 84
                    radius: 16
                    color: "#FFF3E0"
                    Text {
                        anchors.centerIn: parent
                        text: Icons.description
                        font.family: Icons.family
                        font.pixelSize: 48
                        color: card.orange
                    }
                }
                Text {
                    objectName: "pdfErrorTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: "Receipt Temporarily Unavailable"
                    color: KioskPalette.textPrimary
                    font.pixelSize: 22
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "pdfErrorMessage"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: card.errorMessage
                    color: KioskPalette.textTertiary
                    font.pixelSize: 17
                }
            }

            Text {
                objectName: "pdfNoReceipt"
                anchors.centerIn: parent
                visible: card.content === PdfViewerRules.NoReceipt
                text: "No receipt available"
                color: KioskPalette.textTertiary
                font.pixelSize: 18
            }

            // _buildPdfPreview: the box with a thin border that holds the preview or its
            // fallback.
            Rectangle {
                id: previewBox
                anchors.fill: parent
                visible: card.content === PdfViewerRules.Fallback || card.content === PdfViewerRules.Image
                color: KioskPalette.surface
                border.color: KioskPalette.divider
                border.width: 1
                radius: 8
                clip: true

                // _buildPreviewFallback
                Flickable {
                    objectName: "pdfFallback"
                    anchors.fill: parent
                    anchors.margins: 1
                    visible: card.content === PdfViewerRules.Fallback
                    contentWidth: width
                    contentHeight: Math.max(height, fallbackColumn.implicitHeight + 32)
                    boundsBehavior: Flickable.StopAtBounds
                    interactive: contentHeight > height
                    ColumnLayout {
                        id: fallbackColumn
                        width: Math.min(parent.width - 32, 520)
                        anchors.centerIn: parent
                        spacing: 12
                        Rectangle {
                            Layout.alignment: Qt.AlignHCenter
                            width: 96
                            height: 96
                            radius: 18
                            color: KioskPalette.brandRedTint
                            Text {
                                anchors.centerIn: parent
                                text: Icons.pictureAsPdf
                                font.family: Icons.family
                                font.pixelSize: 60
                                color: card.red
                            }
                        }
                        Text {
                            objectName: "pdfFallbackTitle"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: "Preview not available"
                            color: KioskPalette.textPrimary
                            font.pixelSize: 21
                            font.weight: Font.DemiBold
                        }
                        Text {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: "Could not generate preview, but your receipt is ready to print."
                            color: KioskPalette.textTertiary
                            font.pixelSize: 17
                        }
                        Rectangle {
                            Layout.alignment: Qt.AlignHCenter
                            implicitWidth: chipRow.implicitWidth + 28
                            implicitHeight: chipRow.implicitHeight + 14
                            radius: implicitHeight / 2
                            color: "#F5F5F5"
                            border.color: KioskPalette.divider
                            Row {
                                id: chipRow
                                anchors.centerIn: parent
                                spacing: 6
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: Icons.insertDriveFile
                                    font.family: Icons.family
                                    font.pixelSize: 18
                                    color: KioskPalette.textTertiary
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: "PDF Receipt Ready"
                                    color: KioskPalette.textSecondary
                                    font.pixelSize: 15
                                    font.weight: Font.Medium
                                }
                            }
                        }
                    }
                }

                Loader {
                    id: zoomLoader
                    anchors.fill: parent
                    anchors.margins: 1
                    active: card.content === PdfViewerRules.Image
                    sourceComponent: zoomView
                }
            }
        }
    }

    // A new zoom view for each receipt.
    onZoomKeyChanged: {
        zoomLoader.sourceComponent = null
        zoomLoader.sourceComponent = zoomView
    }

    Component {
        id: zoomView
        Item {
            objectName: "pdfZoomView"
            // The page fitted inside the box, aspect kept, centred; the driver scales it
            // between the lowest and the highest scale and drags it.
            Image {
                id: page
                objectName: "pdfZoomImage"
                width: parent.width
                height: parent.height
                source: card.previewSource
                fillMode: Image.PreserveAspectFit
                asynchronous: false
                cache: false
                smooth: true
                mipmap: true
                scale: PdfViewerRules.startScale
            }
            PinchHandler {
                target: page
                minimumScale: PdfViewerRules.minScale
                maximumScale: PdfViewerRules.maxScale
                minimumRotation: 0
                maximumRotation: 0
            }
            DragHandler {
                target: page
            }
        }
    }
}
