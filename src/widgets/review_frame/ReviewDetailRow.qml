// A row of a page's own detail panel: as a panel row, with "-" for a value that is null
// or only blanks.
import QtQuick
import Kiosk

ReviewInfoRow {
    // The review map's value as it is.
    property var rawValue
    value: ReviewTexts.detail(rawValue)
}
