// The "Straight Truck Details" panel of the straight-truck review pages: its title, then
// two equal columns of detail rows ("-" for a blank value) made by StraightTruckDetailsRows.
import QtQuick
import Kiosk

Column {
    id: panel
    objectName: "straightTruckDetails"
    // The page's review map.
    property var details: ({})
    // The out-gate page lists the status and the seals too.
    property bool outgate: false
    spacing: 16

    StraightTruckDetailsRows {
        id: rows
        details: panel.details
        outgate: panel.outgate
    }

    ReviewSectionTitle {
        width: panel.width
        text: rows.title
    }

    Row {
        width: panel.width
        spacing: 32
        readonly property real columnWidth: (width - spacing) / 2

        Column {
            objectName: "straightTruckLeftColumn"
            width: parent.columnWidth
            Repeater {
                model: rows.leftRows
                delegate: ReviewDetailRow {
                    required property var modelData
                    objectName: "detail_" + modelData.label
                    width: parent ? parent.width : 0
                    label: modelData.label
                    rawValue: modelData.value
                }
            }
        }
        Column {
            objectName: "straightTruckRightColumn"
            width: parent.columnWidth
            Repeater {
                model: rows.rightRows
                delegate: ReviewDetailRow {
                    required property var modelData
                    objectName: "detail_" + modelData.label
                    width: parent ? parent.width : 0
                    label: modelData.label
                    rawValue: modelData.value
                }
            }
        }
    }
}
