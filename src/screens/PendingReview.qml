// A review page whose submission is not built yet: the frame with the page's real review
// map; its confirm button stays disabled.
import QtQuick
import Kiosk

ReviewFrame {
    id: page
    objectName: "pendingReview"
    // The router's name of the page.
    property alias pageName: pending.pageName
    readonly property alias state: pending
    // The passenger vehicle's map has none of the panel's keys: its values are listed.
    showMovementDetails: pending.showsMovementDetails

    controller: PendingReviewState {
        id: pending
    }

    Column {
        width: parent ? parent.width : 0
        visible: !page.showMovementDetails
        ReviewSectionTitle {
            width: parent.width
            text: "Driver Information"
        }
        Repeater {
            model: page.showMovementDetails ? [] : Object.keys(pending.reviewMap)
            delegate: ReviewDetailRow {
                required property string modelData
                width: parent ? parent.width : 0
                label: modelData
                rawValue: pending.reviewMap[modelData]
            }
        }
    }
}
