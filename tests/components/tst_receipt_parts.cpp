// The receipt page's parts: the preview card's content and badge rules, the button row's
// labels, and in a real window the card's states, its zoom view and the two print
// dialogs, which a tap beside them leaves open.
#include "dialog_host.h"
#include "pdf_viewer.h"
#include "print_dialogs.h"
#include "receipt_components.h"
#include "screen_rig.h"
#include "screenshot.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>

using Content = PdfViewer::Content;
// Tests the receipt page's parts on two levels. The rules for the card's content and the button
// labels are static functions, checked from data tables without a window; the card, zoom view,
// dialogs and header are then loaded as QML into a ScreenRig, found by name, tapped and compared.
// Dialogs need a DialogHostView in the loaded scene and are followed by the id they were opened
// with. Each window test makes its own rig, and cleanup() resets the shared singletons between
// tests.
Q_DECLARE_METATYPE(PdfViewer::Content)

namespace {
// A card of the given values, with a white page behind it.
QByteArray card(const QByteArray &values)
{
    // The values are pasted into the QML source as they are, so they must be valid property
    // bindings separated by semicolons. Margins of 40 leave the viewer 920 by 520.
    return "Rectangle { width: 1000; height: 600; color: 'white'; PdfViewer { anchors.fill: parent; anchors.margins: "
           "40; " +
           values + " } }";
}

// An image for the zoom view, served as a data address.
QString pageImage()
{
    QImage image(300, 420, QImage::Format_RGB32);
    image.fill(QColor(20, 60, 200));
    QByteArray png;
    QBuffer out(&png);
    // The buffer must be open for writing before save(), which encodes the PNG straight into the
    // byte array; no file is needed.
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}
// Waits for the error dialog, as a page does.
QCoro::Task<> waitForError(QObject *page, int *openedId, bool *finished)
{
    // The coroutine keeps the raw pointers across its suspension, so page, openedId and finished
    // must outlive it. The id arrives through the callback while the dialog is open; finished
    // turns true only when the awaited call has returned.
    co_await PrintDialogs::showPrintError(page, [openedId](int id) { *openedId = id; });
    *finished = true;
}
} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name without the ending, and each QFETCH there must use a
// column's exact name and type.
class TestReceiptParts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function and after each data row, so a dialog left open
    // by a failed check is not carried into the next one.
    void cleanup() { ScreenRig::resetSingletons(); }

    // The first five columns are viewerState()'s arguments in order. Together the rows fix the
    // order of precedence: loading, error, no path, failed preview, image, and generating when
    // none of these applies.
    void viewerState_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("path");
        QTest::addColumn<bool>("image");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<Content>("content");
        QTest::addColumn<bool>("badge");
        // The badge depends on error and path alone, not on loading: here the error hides it
        // although a path is set.
        QTest::newRow("loading beats error") << true << true << true << true << false << Content::Preparing << false;
        QTest::newRow("loading, no path") << true << false << false << false << false << Content::Preparing << false;
        // Once a path is given the badge shows while the card still prepares.
        QTest::newRow("loading with a path") << true << false << true << false << false << Content::Preparing << true;
        QTest::newRow("error") << false << true << true << true << false << Content::Error << false;
        // The image is set on purpose: without a path it must not be shown.
        QTest::newRow("no path") << false << false << false << true << false << Content::NoReceipt << false;
        QTest::newRow("no image yet") << false << false << true << false << false << Content::GeneratingPreview << true;
        QTest::newRow("no image, failed") << false << false << true << false << true << Content::Fallback << true;
        QTest::newRow("failed beats image") << false << false << true << true << true << Content::Fallback << true;
        QTest::newRow("image") << false << false << true << true << false << Content::Image << true;
    }

    void viewerState()
    {
        QFETCH(bool, loading);
        QFETCH(bool, error);
        QFETCH(bool, path);
        QFETCH(bool, image);
        QFETCH(bool, failed);
        QFETCH(Content, content);
        QFETCH(bool, badge);
        QCOMPARE(PdfViewer::viewerState(loading, error, path, image, failed), content);
        QCOMPARE(PdfViewer::showsReadyBadge(error, path), badge);
    }

    // An error outranks printing, the path and the count. Without one, the path decides whether
    // there is a print button, and printing and then the count choose its label.
    void actionButtons_data()
    {
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("printing");
        QTest::addColumn<bool>("path");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("skip");
        QTest::addColumn<QString>("print"); // empty: no print button
        // Printing, a path and three receipts would each affect the print button, yet the error
        // removes it and turns the skip label into "Continue".
        QTest::newRow("error, whatever else") << true << true << true << 3 << "Continue"
                                              << "";
        QTest::newRow("error, nothing") << true << false << false << 0 << "Continue"
                                        << "";
        QTest::newRow("no path") << false << false << false << 2 << "Skip Receipt"
                                 << "";
        // A path with a count of 0 still offers printing, with the same label as for one receipt;
        // the number appears from 2 on.
        QTest::newRow("count 0") << false << false << true << 0 << "Skip Receipt"
                                 << "Print Receipt";
        QTest::newRow("count 1") << false << false << true << 1 << "Skip Receipt"
                                 << "Print Receipt";
        QTest::newRow("count 2") << false << false << true << 2 << "Skip Receipt"
                                 << "Print All Receipts (2)";
        // With the same count of 2 as the row above, printing replaces "Print All Receipts (2)".
        QTest::newRow("printing") << false << true << true << 2 << "Skip Receipt"
                                  << "Printing...";
    }

    void actionButtons()
    {
        QFETCH(bool, error);
        QFETCH(bool, printing);
        QFETCH(bool, path);
        QFETCH(int, count);
        QFETCH(QString, skip);
        QFETCH(QString, print);
        const ReceiptComponents::ActionButtons row = ReceiptComponents::actionButtons(error, printing, path, count);
        QCOMPARE(row.skipLabel, skip);
        // The expected label also says whether the button shows, so an empty label means both
        // hidden and without text.
        QCOMPARE(row.printShown, !print.isEmpty());
        QCOMPARE(row.printLabel, print);
        // Busy needs a visible button: in the first row printing is true but there is no print
        // button, so false is expected.
        QCOMPARE(row.printBusy, printing && !print.isEmpty());
    }

    // The card in a window: each state shows its part and text, the badge where it belongs.
    void cardShows_data()
    {
        QTest::addColumn<QByteArray>("values");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("badge");
        // Properties not set here keep the component's defaults. Loading and error are both set,
        // so the row checks in a window that loading wins while the error still hides the badge.
        QTest::newRow("preparing") << QByteArray("isLoading: true; hasError: true; pdfPath: '/r.pdf'") << "pdfPreparing"
                                   << "Preparing your receipt..." << false;
        QTest::newRow("error") << QByteArray("hasError: true; errorMessage: 'Ask for help.'") << "pdfError"
                               << "Ask for help." << false;
        // No bindings at all: the card with its defaults must show that there is no receipt.
        QTest::newRow("none") << QByteArray() << "pdfNoReceipt"
                              << "No receipt available" << false;
        // A path without previewSource or previewFailed means the preview is still on its way, and
        // the badge already shows.
        QTest::newRow("generating") << QByteArray("pdfPath: '/r.pdf'") << "pdfGenerating"
                                    << "Generating PDF Preview..." << true;
        QTest::newRow("fallback") << QByteArray("pdfPath: '/r.pdf'; previewFailed: true") << "pdfFallback"
                                  << "Preview not available" << true;
    }

    void cardShows()
    {
        QFETCH(QByteArray, values);
        QFETCH(QString, part);
        QFETCH(QString, text);
        QFETCH(bool, badge);
        ScreenRig rig;
        QVERIFY2(rig.loadItem(card(values), {1000, 600}), qPrintable(rig.h.errors()));
        QVERIFY(rig.shows(part));
        QVERIFY(rig.showsText(text));
        QCOMPARE(rig.find("pdfReadyBadge")->isVisible(), badge);
        // The title must be there in every state, whichever part fills the card.
        QVERIFY(rig.findText("Receipt Document"));
        Screenshot::save(rig.h.grab(), QStringLiteral("pdf_viewer_%1").arg(QTest::currentDataTag()));
    }

    // The preview scales between the lowest and the highest scale from 1, and a new
    // receipt gets a new zoom view at scale 1.
    void zoomViewIsMadeAnewPerReceipt()
    {
        ScreenRig rig;
        // zoomKey joins a number and the path; changing it further down is what asks for a new
        // zoom view.
        QQuickItem *root = rig.loadItem(
            card("pdfPath: '/r.pdf'; zoomKey: '0|/r.pdf'; previewSource: '" + pageImage().toLatin1() + "'"),
            {1000, 600});
        QVERIFY2(root, qPrintable(rig.h.errors()));
        QVERIFY(rig.shows("pdfZoomImage"));
        QQuickItem *image = rig.find("pdfZoomImage");
        QCOMPARE(image->scale(), 1.0);
        // The image may finish loading after the item is made, so this polls through the event
        // loop instead of checking once.
        QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
        // A pointer handler is a QObject but not an item, so it is looked up among the QObject
        // children of the image's parent. Its class is private to Qt Quick, which leaves the class
        // name to recognise it by.
        QObject *pinch = nullptr;
        for (QObject *o : image->parentItem()->children())
            if (QByteArray(o->metaObject()->className()).contains("PinchHandler"))
                pinch = o;
        QVERIFY(pinch);
        QCOMPARE(pinch->property("minimumScale").toDouble(), 0.5);
        QCOMPARE(pinch->property("maximumScale").toDouble(), 3.0);

        // 2.5 lies inside the 0.5 to 3.0 range and differs from 1, so a view that was kept would
        // be caught by its scale.
        image->setScale(2.5);
        QQuickItem *viewer = rig.find("pdfViewer");
        viewer->setProperty("zoomKey", "1|/s.pdf");
        QVERIFY(rig.h.waitForFrame());
        // Looked up again because the old image may have been destroyed with its view; the earlier
        // pointer must not be used from here on.
        QQuickItem *fresh = rig.find("pdfZoomImage");
        QVERIFY(fresh);
        QCOMPARE(fresh->scale(), 1.0);
    }

    // The confirmation: modal, a tap beside it leaves it open; Continue closes it and then
    // runs its action once. Closed by its id, nothing runs.
    void confirmation()
    {
        ScreenRig rig;
        // The dialogs appear in the DialogHostView, so it is loaded before the first one is
        // opened.
        QVERIFY(
            rig.loadItem("Item { width: 1280; height: 720; DialogHostView { anchors.fill: parent } }", {1280, 720}));
        QObject page;
        int runs = 0;
        // Starts as true so that the check for false passes only if the action ran and found the
        // dialog already closed.
        bool openWhenRun = true;
        // The action captures id by reference, and id gets its value only when this call returns.
        // That works because the action runs later, on the tap, and not during the call.
        int id = PrintDialogs::openPrintConfirmation(&page, [&] {
            ++runs;
            openWhenRun = DialogHost::instance()->isOpen(id);
        });
        QVERIFY(id > 0);
        QVERIFY(rig.shows("printConfirmationCard"));
        QVERIFY(rig.showsText("Print Request Sent"));
        QVERIFY(rig.findText("Your receipt has been sent to the printer successfully."));
        // The point is in the window's corner, beside the card. Neither this tap nor the Escape
        // key may close the dialog.
        rig.tapAt(QPointF(20, 20));
        QTest::keyClick(rig.window(), Qt::Key_Escape);
        QVERIFY(rig.h.waitForFrame());
        QVERIFY(DialogHost::instance()->isOpen(id));
        QQuickItem *button = rig.find("printConfirmationButton");
        QCOMPARE(button->property("text").toString(), QString("Continue"));
        QVERIFY(button->height() >= 44);
        Screenshot::save(rig.h.grab(), QStringLiteral("print_confirmation_1280x720"));
        // A second quick tap finds the dialog answered or gone.
        QVERIFY(rig.tap(button));
        // The button may already be gone, so a null result is accepted; if it is still there, the
        // second tap must not run the action again.
        if (QQuickItem *again = rig.find("printConfirmationButton"))
            rig.tap(again);
        QTRY_COMPARE(runs, 1);
        QVERIFY(!openWhenRun);
        QVERIFY(rig.gone("printConfirmation"));
        // One more frame gives a late second run time to happen before the count is compared
        // again.
        QVERIFY(rig.h.waitForFrame());
        QCOMPARE(runs, 1);

        // Closed by its id (its page ended): no action.
        id = PrintDialogs::openPrintConfirmation(&page, [&] { ++runs; });
        QVERIFY(rig.shows("printConfirmationCard"));
        // Closing by id is not an answer, so the count stays at the 1 left by the first dialog.
        DialogHost::instance()->close(id);
        QCOMPARE(runs, 1);
        // A page gone first: its Continue runs nothing.
        auto *gone = new QObject;
        // The dialog outlives the page it was opened for: it still shows and its button still
        // closes it, but the action tied to the deleted page must not run.
        id = PrintDialogs::openPrintConfirmation(gone, [&] { ++runs; });
        delete gone;
        QVERIFY(rig.shows("printConfirmationButton"));
        QVERIFY(rig.tap("printConfirmationButton"));
        QVERIFY(rig.gone("printConfirmation"));
        QCOMPARE(runs, 1);
        // Without a page nothing is opened and the id is 0, which is why an opened dialog is
        // recognised by an id above 0.
        QCOMPARE(PrintDialogs::openPrintConfirmation(nullptr, [] {}), 0);
    }

    // Starts the wait as a coroutine and keeps it pending while the dialog is checked; only the
    // tap on the button may end it.
    void error()
    {
        ScreenRig rig;
        QVERIFY(
            rig.loadItem("Item { width: 1280; height: 720; DialogHostView { anchors.fill: parent } }", {1280, 720}));
        QObject page;
        int openedId = 0;
        bool finished = false;
        // The task starts running at once and has opened the dialog by the time it is returned, so
        // openedId can be checked on the next line. The variables it points to are declared before
        // it and so are destroyed after it.
        QCoro::Task<> wait = waitForError(&page, &openedId, &finished);
        QVERIFY(openedId > 0);
        QVERIFY(rig.shows("printErrorCard"));
        QVERIFY(rig.showsText("Print Request Failed"));
        QVERIFY(rig.findText("Unable to print receipt. If you require a receipt, please contact the administrator "
                             "for assistance."));
        rig.tapAt(QPointF(20, 20));
        QVERIFY(rig.h.waitForFrame());
        QVERIFY(DialogHost::instance()->isOpen(openedId));
        // The tap beside the card must neither close the dialog nor let the waiting page go on.
        QVERIFY(!finished);
        Screenshot::save(rig.h.grab(), QStringLiteral("print_error_1280x720"));
        QCOMPARE(rig.text("printErrorButton"), QString("Understood"));
        QVERIFY(rig.tap("printErrorButton"));
        // The coroutine resumes through the event loop after the tap, so this polls.
        QTRY_VERIFY(finished);
        QVERIFY(!DialogHost::instance()->isOpen(openedId));
    }

    // The header: its texts, the band's two reds, the icon grown to full size.
    void header()
    {
        ScreenRig rig;
        QVERIFY(rig.loadItem(
            "Rectangle { width: 1200; height: 400; color: 'white'; ReceiptPremiumHeader { width: parent.width } }",
            {1200, 400}));
        QVERIFY(rig.showsText("Movement Complete"));
        QVERIFY(rig.findText("Your receipt is ready for download"));
        QQuickItem *icon = rig.find("receiptHeaderIcon");
        // This has to run while the icon is still growing; anything slow between the load and this
        // line could let the animation finish first.
        QVERIFY(icon->scale() < 1.0);
        QTRY_COMPARE(icon->scale(), 1.0);
        // Waits for a frame with the finished icon, so the grabbed picture is not one from the
        // middle of the animation.
        QVERIFY(rig.h.waitForFrame());
        const QImage image = rig.h.grab();
        Screenshot::save(image, QStringLiteral("receipt_header"));
        QQuickItem *band = rig.find("receiptHeader");
        // Samples a 4 by 4 patch near the band's top and one near its bottom; for a band 200 high
        // the second starts at y 180. The band's height serves directly as a position in the
        // picture, so the band must start at the top and the picture must have one pixel per unit.
        QVERIFY(Screenshot::containsColor(image, QRect(30, 20, 4, 4), QColor(0xFFB6111F), 6));
        QVERIFY(Screenshot::containsColor(image, QRect(30, int(band->height()) - 20, 4, 4), QColor(0xFFA00F1C), 6));
    }

    // The row in a window: which buttons show, the print button's face while printing, and
    // the taps each sends.
    void buttonRow()
    {
        ScreenRig rig;
        QQuickItem *row = rig.loadItem("ReceiptActionButtons { width: 1000; height: 200; pdfPath: '/r.pdf'; "
                                       "receiptCount: 3 }",
                                       {1000, 200});
        QVERIFY2(row, qPrintable(rig.h.errors()));
        QVERIFY(rig.shows("receiptPrintButton"));
        QCOMPARE(rig.text("receiptPrintButton"), QString("Print All Receipts (3)"));
        QCOMPARE(rig.text("receiptSkipButton"), QString("Skip Receipt"));
        QCOMPARE(rig.find("receiptPrintButton")->width(), rig.find("receiptSkipButton")->width());
        QVERIFY(rig.find("receiptPrintButton")->height() >= 44);
        // The row is known here only as a QQuickItem, so its signals are named by string. The
        // spies must exist before the taps they count.
        QSignalSpy prints(row, SIGNAL(printTapped()));
        QSignalSpy skips(row, SIGNAL(skipTapped()));
        QVERIFY(rig.tap("receiptPrintButton"));
        QVERIFY(rig.tap("receiptSkipButton"));
        QTRY_COMPARE(prints.count(), 1);
        QCOMPARE(skips.count(), 1);

        row->setProperty("isPrinting", true);
        QVERIFY(rig.showsText("Printing..."));
        QVERIFY(rig.find("receiptPrintRing")->isVisible());
        // The tap lands on a button that is still visible, but while printing it must send
        // nothing: after another frame the count is still 1.
        QVERIFY(rig.tap("receiptPrintButton"));
        QVERIFY(rig.h.waitForFrame());
        QCOMPARE(prints.count(), 1);

        // isPrinting stays true, so this also shows that the error outranks printing, as in the
        // button table's first row.
        row->setProperty("hasError", true);
        QVERIFY(rig.showsText("Continue"));
        QVERIFY(!rig.find("receiptPrintButton")->isVisible());
    }
};

// Supplies main(). The class with Q_OBJECT is defined in a .cpp, so the generated moc file has to
// be included after it.
QTEST_MAIN(TestReceiptParts)
#include "tst_receipt_parts.moc"
