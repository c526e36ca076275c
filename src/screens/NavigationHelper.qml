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
        case NavigationHelperState.Flow: return flowPlaceholder
        case NavigationHelperState.Review: return reviewPlaceholder
        case NavigationHelperState.Receipts: return receiptsPlaceholder
        default: return pageChooseService
        }
    }

    Component {
        id: flowPlaceholder
        PagePlaceholder {
            title: nav.pageName + (nav.returningFromReview ? " (resuming)" : "")
            actions: [{ text: "Back", action: () => nav.toStart() },
                      { text: "Complete", action: () => nav.toReview() }]
        }
    }
    Component {
        id: reviewPlaceholder
        PagePlaceholder {
            title: nav.pageName
            actions: [{ text: "Previous", action: () => nav.previous() }]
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
