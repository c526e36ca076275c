// The review page of a straight-truck in-gate: the review frame with the "Straight Truck
// Details" panel under the driver and truck panel; the rules are
// StraightTruckIngateReviewState's.
import QtQuick
import Kiosk

ReviewFrame {
    objectName: "straightTruckIngateReview"
    readonly property alias reviewState: review
    controller: StraightTruckIngateReviewState {
        id: review
    }

    StraightTruckDetailsPanel {
        width: parent ? parent.width : 0
        details: review.reviewMap
        outgate: false
    }
}
