// The review page of a trailer out-gate: the bare review frame; the rules are
// TrailerOutgateReviewState's.
import QtQuick
import Kiosk

ReviewFrame {
    objectName: "trailerOutgateReview"
    readonly property alias reviewState: review
    controller: TrailerOutgateReviewState {
        id: review
    }
}
