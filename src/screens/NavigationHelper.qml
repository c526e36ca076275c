// The page router's view: one Loader that changes page only when the kind changes,
// so a page keeps its state while its kind stays.
import QtQuick
import Kiosk

Item {
    id: router
    objectName: "navigationHelper"
    readonly property alias state: nav
    readonly property alias page: loader.item

    NavigationHelperState {
        id: nav
    }

    Loader {
        id: loader
        objectName: "pageLoader"
        anchors.fill: parent
        anchors.leftMargin: router.width * 0.07
        anchors.rightMargin: router.width * 0.07
        anchors.topMargin: 40
        sourceComponent: router.componentFor(nav.pageKind)
    }

    function componentFor(kind) {
        switch (kind) {
        case NavigationHelperState.ChooseService: return chooser
        case NavigationHelperState.IngateFlowController:
        case NavigationHelperState.OutgateFlowController:
        case NavigationHelperState.YardMoveFlowController: return flow
        case NavigationHelperState.ReceiptScreen: return receipts
        default: return review
        }
    }

    Component {
        id: chooser
        ChooseService {
            onContinue: () => nav.continueAction()
        }
    }
    Component {
        id: flow
        PagePlaceholder {
            title: nav.pageName + (nav.returningFromReview ? " (resuming)" : "")
            actions: [{ text: "Back", action: () => nav.toStart() },
                      { text: "Complete", action: () => nav.toReview() }]
        }
    }
    // Each review page kind shows its frame with its real map until its page is built.
    Component {
        id: review
        PendingReview {
            pageName: nav.pageName
            onPrevious: () => nav.previous()
        }
    }
    Component {
        id: receipts
        PagePlaceholder {
            title: "ReceiptScreen (" + nav.pdfUrls.length + ")"
            actions: [{ text: "Done", action: () => nav.receiptsDone() }]
        }
    }
}
