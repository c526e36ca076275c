// The review page of a straight-truck out-gate: the review frame with the "Straight Truck
// Details" panel under the driver and truck panel; the rules are
// StraightTruckOutgateReviewState's.
import QtQuick
import Kiosk

ReviewFrame {
    objectName: "straightTruckOutgateReview"
    readonly property alias reviewState: review
    controller: StraightTruckOutgateReviewState {
        id: review
    }

    StraightTruckDetailsPanel {
        width: parent ? parent.width : 0
        details: review.reviewMap
        outgate: true
    }
}
