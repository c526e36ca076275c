// The review page of a container out-gate and of every yard move: the review frame with
// the table of the visit's containers under the driver and truck panel.
import QtQuick
import Kiosk

ReviewFrame {
    id: page
    objectName: "containerOutgateReview"
    readonly property alias reviewState: outgate

    controller: ContainerOutgateReviewState {
        id: outgate
    }

    ContainerTable {
        width: parent ? parent.width : 0
        rows: outgate.containerRows
    }
}
