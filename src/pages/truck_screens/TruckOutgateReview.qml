// The review page of a truck out-gate without equipment of its own (the bobtail): the bare
// review frame; the rules are TruckOutgateReviewState's.
import QtQuick
import Kiosk

ReviewFrame {
    objectName: "truckOutgateReview"
    readonly property alias reviewState: review
    controller: TruckOutgateReviewState {
        id: review
    }
}
