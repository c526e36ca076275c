// The table of a visit's containers: a dark heading row over white rows on a white card
// with a light shadow. Columns take the width of their widest text and share what is left;
// when the table is wider than the page it scrolls sideways in its own strip.
import QtQuick
import QtQuick.Controls
import Kiosk

Item {
    id: table
    objectName: "containerTable"
    // The equipment row maps to show, one row each.
    property var rows: []
    readonly property alias cells: cells
    readonly property alias strip: strip
    readonly property int headerHeight: 64
    readonly property int rowHeight: 56
    readonly property int cellPadding: 20
    readonly property int radius: 12
    implicitHeight: card.height + 10

    ContainerTableCells {
        id: cells
        data: table.rows
    }

    // Every cell's text is measured in the heavier weight, so no text is ever cut.
    FontMetrics {
        id: metrics
        font.pixelSize: 18
        font.weight: Font.DemiBold
    }
    function naturalWidth(column) {
        let w = metrics.advanceWidth(column.header)
        for (const c of column.cells)
            w = Math.max(w, metrics.advanceWidth(c.text))
        return Math.ceil(w) + 2 * cellPadding + 2
    }
    readonly property var naturalWidths: cells.columns.map(c => naturalWidth(c))
    readonly property real naturalTotal: naturalWidths.reduce((a, b) => a + b, 0)
    readonly property real share: naturalWidths.length > 0
                                  ? Math.max(0, (card.width - naturalTotal) / naturalWidths.length) : 0

    // A light shadow: faint rounded layers spreading below the card.
    Repeater {
        model: 3
        Rectangle {
            required property int index
            x: card.x - (index + 1)
            y: card.y - (index + 1) + 3
            width: card.width + 2 * (index + 1)
            height: card.height + 2 * (index + 1)
            radius: table.radius + index + 1
            color: Qt.rgba(0, 0, 0, 0.05)
        }
    }

    Rectangle {
        id: card
        objectName: "containerTableCard"
        width: table.width
        height: table.headerHeight + cells.rowCount * table.rowHeight
        radius: table.radius
        color: "white"

        // The heading row: rounded at the top only.
        Rectangle {
            objectName: "containerTableHeading"
            width: parent.width
            height: table.headerHeight
            radius: table.radius
            color: KioskPalette.textPrimary
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: table.radius
                color: parent.color
            }
        }
        Repeater {
            model: Math.max(0, cells.rowCount - 1)
            Rectangle {
                required property int index
                y: table.headerHeight + (index + 1) * table.rowHeight - 1
                width: card.width
                height: 1
                color: "#E6E6E6"
            }
        }

        Flickable {
            id: strip
            objectName: "containerTableStrip"
            anchors.fill: parent
            contentWidth: columnsRow.width
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            // A table wider than the page shows its bar, so the driver sees there is more.
            ScrollBar.horizontal: ScrollBar {
                objectName: "containerTableScrollBar"
                policy: strip.contentWidth > strip.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            Row {
                id: columnsRow
                Repeater {
                    model: cells.columns
                    delegate: Column {
                        id: column
                        required property var modelData
                        required property int index
                        objectName: "containerColumn_" + index
                        width: (table.naturalWidths[index] || 0) + table.share

                        Item {
                            width: column.width
                            height: table.headerHeight
                            Text {
                                objectName: "containerHeader_" + column.index
                                x: table.cellPadding
                                width: parent.width - 2 * table.cellPadding
                                anchors.verticalCenter: parent.verticalCenter
                                text: column.modelData.header
                                color: "white"
                                font.pixelSize: 18
                                font.weight: Font.DemiBold
                            }
                        }
                        Repeater {
                            model: column.modelData.cells
                            delegate: Item {
                                required property var modelData
                                required property int index
                                width: column.width
                                height: table.rowHeight
                                Text {
                                    objectName: "containerCell_" + column.index + "_" + parent.index
                                    x: table.cellPadding
                                    width: parent.width - 2 * table.cellPadding
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: parent.modelData.text
                                    color: parent.modelData.color
                                    font.pixelSize: 18
                                    font.weight: parent.modelData.bold ? Font.DemiBold : Font.Normal
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
