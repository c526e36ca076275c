// The driver and trucking panel of the review pages: two columns of rows made by
// MovementDetailsRows from the review map.
import QtQuick
import Kiosk

Item {
    id: panel
    objectName: "movementDetails"
    // The page's review map.
    property var details: ({})
    readonly property alias rows: rows
    // Each column takes this many parts of the width, with one part between them.
    readonly property int parts: rows.columnParts(Window.width > 0 ? Window.width : panel.width)
    readonly property real unit: width / (2 * parts + 1)
    implicitHeight: Math.max(personal.implicitHeight, trucking.implicitHeight)

    MovementDetailsRows {
        id: rows
        details: panel.details
    }

    Column {
        id: personal
        objectName: "personalColumn"
        width: panel.unit * panel.parts
        ReviewSectionTitle {
            width: parent.width
            text: rows.personalTitle
        }
        Repeater {
            model: rows.personalRows
            delegate: ReviewInfoRow {
                required property var modelData
                objectName: "row_" + modelData.label
                width: personal.width
                visible: modelData.shown
                label: modelData.label
                value: modelData.value
            }
        }
    }

    Column {
        id: trucking
        objectName: "truckingColumn"
        x: panel.unit * (panel.parts + 1)
        width: panel.unit * panel.parts
        ReviewSectionTitle {
            width: parent.width
            text: rows.truckingTitle
        }
        Repeater {
            model: rows.truckingRows
            delegate: ReviewInfoRow {
                required property var modelData
                objectName: "row_" + modelData.label
                width: trucking.width
                visible: modelData.shown
                label: modelData.label
                value: modelData.value
            }
        }
    }
}
