// The review page of a truck in-gate without equipment of its own (the bobtail): the bare
// review frame; the rules are TruckIngateReviewState's.
import QtQuick
import Kiosk

ReviewFrame {
    objectName: "truckIngateReview"
    readonly property alias reviewState: review
    controller: TruckIngateReviewState {
        id: review
    }
}
