// The review page of a trailer in-gate: the bare review frame; the rules are
// TrailerIngateReviewState's.
import QtQuick
import Kiosk

ReviewFrame {
    objectName: "trailerIngateReview"
    readonly property alias reviewState: review
    controller: TrailerIngateReviewState {
        id: review
    }
}
