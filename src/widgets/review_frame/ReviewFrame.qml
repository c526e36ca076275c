// The frame of every review page: the title, the MovementDetails panel and the page's own
// block scroll above the "previous" and "review_and_confirm" buttons, which stay at the foot.
// A page gives its state (a ReviewController) and places its own block inside:
//
//   ReviewFrame {
//       controller: ContainerIngateReviewState {}
//       ContainerTable { width: parent.width; data: ... }
//   }
import QtQuick
import QtQuick.Controls
import Kiosk

Item {
    id: frame
    objectName: "reviewFrame"
    // The page's state.
    property ReviewController controller
    // The router's previous action.
    property var onPrevious: null
    // False on a page that shows a panel of its own instead.
    property bool showMovementDetails: true
    // The page's own block, under the panel.
    default property alias content: block.data
    readonly property alias flickable: scroller

    Connections {
        target: frame.controller
        function onPreviousRequested() {
            if (frame.onPrevious)
                frame.onPrevious()
        }
    }

    Flickable {
        id: scroller
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: buttons.top }
        anchors.bottomMargin: 24
        contentWidth: width
        contentHeight: column.implicitHeight + 16
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            width: scroller.width

            HeaderWidget {
                objectName: "reviewHeader"
                title: frame.controller ? frame.controller.title : ""
                underlineWidth: 175
            }

            Item {
                width: column.width
                height: 36
            }

            MovementDetails {
                id: details
                width: column.width
                visible: frame.showMovementDetails
                details: frame.controller ? frame.controller.reviewMap : ({})
            }

            // Takes room only when the page has a block to show.
            Item {
                width: column.width
                height: block.height > 0 ? block.height + 36 : 0
                Column {
                    id: block
                    objectName: "reviewPageBlock"
                    y: 36
                    width: parent.width
                    spacing: 24
                }
            }

        }
    }

    // Fixed at the foot, so the driver always sees how to go back or confirm.
    Item {
        id: buttons
        objectName: "reviewButtons"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; bottomMargin: 24 }
        height: Math.max(previousButton.implicitHeight, confirmButton.implicitHeight)

        KioskButton {
            id: previousButton
            objectName: "reviewPrevious"
            anchors.left: parent.left
            buttonStyle: ButtonStyles.actionButton
            text: frame.controller ? frame.controller.previousText : ""
            enabled: frame.controller ? frame.controller.canGoBack : false
            onClicked: frame.controller.previous()
        }
        KioskButton {
            id: confirmButton
            objectName: "reviewConfirm"
            anchors.right: parent.right
            buttonStyle: ButtonStyles.mainButtonSubmit
            text: frame.controller ? frame.controller.confirmText : ""
            enabled: frame.controller ? frame.controller.canConfirm : false
            onClicked: frame.controller.confirm()
        }
    }
}
