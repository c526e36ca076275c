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
        // A tap meant for the page that went must not land on this one.
        TouchGuard.shown(router)
    }

    // The page components, one row each: "page" followed by the kind's name in
    // NavigationHelperState.PageKind. A flow takes returningFromReview, onBack and
    // onComplete; a review onPrevious; the receipts pdfUrls and onComplete. A review kind
    // without a row shows the review frame's placeholder.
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
    property Component pageTrailerIngateReview: Component {
        TrailerIngateReview {
            onPrevious: () => nav.previous()
        }
    }
    property Component pageTrailerOutgateReview: Component {
        TrailerOutgateReview {
            onPrevious: () => nav.previous()
        }
    }
    property Component pageTruckIngateReview: Component {
        TruckIngateReview {
            onPrevious: () => nav.previous()
        }
    }
    property Component pageTruckOutgateReview: Component {
        TruckOutgateReview {
            onPrevious: () => nav.previous()
        }
    }
    property Component pageStraightTruckIngateReview: Component {
        StraightTruckIngateReview {
            onPrevious: () => nav.previous()
        }
    }
    property Component pageStraightTruckOutgateReview: Component {
        StraightTruckOutgateReview {
            onPrevious: () => nav.previous()
        }
    }

    // The router's own action, not a closure: it still runs once the page that calls it
    // has been taken away by the reset that ends it.
    property Component pageReceiptScreen: Component {
        ReceiptScreen {
            pdfUrls: nav.pdfUrls
            onComplete: nav.receiptsDone
        }
    }

    function componentFor(name, role) {
        const page = router["page" + name]
        if (page)
            return page
        switch (role) {
        case NavigationHelperState.Review: return reviewPlaceholder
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
}
