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
        case NavigationHelperState.IngateFlowController: return ingateFlow
        case NavigationHelperState.OutgateFlowController: return outgateFlow
        case NavigationHelperState.YardMoveFlowController: return yardMoveFlow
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
    // A flow reads returningFromReview once, when made; the router clears the mark at its
    // next build.
    Component {
        id: ingateFlow
        IngateFlowController {
            returningFromReview: nav.returningFromReview
            onComplete: () => nav.toReview()
            onBack: () => nav.toStart()
        }
    }
    Component {
        id: outgateFlow
        OutgateFlowController {
            returningFromReview: nav.returningFromReview
            onComplete: () => nav.toReview()
            onBack: () => nav.toStart()
        }
    }
    Component {
        id: yardMoveFlow
        YardMoveFlowController {
            returningFromReview: nav.returningFromReview
            onComplete: () => nav.toReview()
            onBack: () => nav.toStart()
        }
    }
    Component {
        id: review
        PagePlaceholder {
            title: nav.pageName
            actions: [{ text: "Previous", action: () => nav.previous() }]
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
