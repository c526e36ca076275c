// The review page of a container in-gate: the review frame with the table of the visit's
// containers under the driver and truck panel.
import QtQuick
import Kiosk

ReviewFrame {
    id: page
    objectName: "containerIngateReview"
    readonly property alias reviewState: ingate

    controller: ContainerIngateReviewState {
        id: ingate
    }

    ContainerTable {
        width: parent ? parent.width : 0
        rows: ingate.containerRows
    }
}
