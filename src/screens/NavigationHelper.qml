// The page router's view: one Loader that makes a new page only when the kind changes
// (also between two kinds of one placeholder), so a page keeps its state while its kind
// stays.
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
    }

    Connections {
        target: nav
        function onPageKindChanged() { router.showPage() }
    }
    Component.onCompleted: showPage()

    function showPage() {
        loader.sourceComponent = undefined
        loader.sourceComponent = componentFor(nav.pageName, nav.pageRole)
    }

    // The page components, one row each: "page" followed by the kind's name in
    // NavigationHelperState.PageKind. A flow takes returningFromReview, onBack and
    // onComplete; a review onPrevious; the receipts pdfUrls and onComplete. A kind without
    // a row shows the placeholder of its role.
    property Component pageChooseService: Component {
        ChooseService {
            onContinue: () => nav.continueAction()
        }
    }
    // A flow reads returningFromReview once, when made; the router clears the mark at its
    // next build.
    property Component pageIngateFlowController: Component {
        IngateFlowController {
            returningFromReview: nav.returningFromReview
            onComplete: () => nav.toReview()
            onBack: () => nav.toStart()
        }
    }
    property Component pageOutgateFlowController: Component {
        OutgateFlowController {
            returningFromReview: nav.returningFromReview
            onComplete: () => nav.toReview()
            onBack: () => nav.toStart()
        }
    }
    property Component pageYardMoveFlowController: Component {
        YardMoveFlowController {
            returningFromReview: nav.returningFromReview
            onComplete: () => nav.toReview()
            onBack: () => nav.toStart()
        }
    }

    property Component pagePassengerVehicleReview: Component {
        PassengerVehicleReview {
            onPrevious: () => nav.previous()
        }
    }
    property Component pageContainerIngateReview: Component {
        ContainerIngateReview {
            onPrevious: () => nav.previous()
        }
    }
    property Component pageContainerOutgateReview: Component {
        ContainerOutgateReview {
            onPrevious: () => nav.previous()
        }
    }

    function componentFor(name, role) {
        const page = router["page" + name]
        if (page)
            return page
        switch (role) {
        case NavigationHelperState.Review: return reviewPlaceholder
        case NavigationHelperState.Receipts: return receiptsPlaceholder
        default: return pageChooseService
        }
    }

    // A review kind without its page shows the review frame with its real map; its
    // confirm button stays disabled.
    Component {
        id: reviewPlaceholder
        PendingReview {
            pageName: nav.pageName
            onPrevious: () => nav.previous()
        }
    }
    Component {
        id: receiptsPlaceholder
        PagePlaceholder {
            title: "ReceiptScreen (" + nav.pdfUrls.length + ")"
            actions: [{ text: "Done", action: () => nav.receiptsDone() }]
        }
    }
}
