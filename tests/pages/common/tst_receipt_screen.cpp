// The receipt page through its state, against the fake backend's receipts and the
// capturing print sink, on a hand-driven clock: downloads one at a time, the first
// failure stopping the rest; previews; printing and its dialogs; the time-out; one
// completion; no file left behind. Then the page in the kiosk's own window at page 999.
#include "app_state.h"
#include "capturing_print_sink.h"
#include "clock.h"
#include "dialog_host.h"
#include "fake_backend.h"
#include "fake_idle.h"
#include "log_capture.h"
#include "pdf_service.h"
#include "print_dialogs.h"
#include "receipt_screen.h"
#include "screen_rig.h"
#include "screenshot.h"
#include "temp_folder.h"
#include "test_pdf.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using Content = PdfViewer::Content;

namespace {
// Receipts are rendered (previews at 150 dpi, combined jobs at 200 dpi): slow under the
// sanitizers on a busy machine, so these waits get a long limit.
constexpr int printWaitMs = 30000;

// What every test of the state runs against.
struct Peers
{
    // Members are built in this order and destroyed in reverse, so the backend is there before the
    // scope that takes it and is still there when the scope ends. A new member that refers to
    // another belongs below it.
    FakeBackend backend{FakeBackend::Transport::Https};
    BackendScope scope{backend};
    TempFolderScope tmp;
    CapturingPrintSink sink;
    ManualClock clock;
    AppState app{nullptr};
    LogCapture log;

    // Sets a non-zero page and a non-empty equipment type, the two values reset() looks at.
    // Without them reset() could be true from the start and every check of resetBeforeCompletion
    // would pass for nothing. The clock is set here, before a test builds its page.
    Peers()
    {
        backend.serveReceipts();
        ReceiptScreenState::setClock(&clock);
        app.updateTerminal(QStringLiteral("Tamsel"));
        app.updateEquipmentType(QStringLiteral("CONTAINER"));
        app.updatePageInfo(AppState::receiptsPage);
    }
    // The clock pointer is shared by the whole class, not held per page. The destructor's body
    // runs before the members go, so the pointer is cleared while the clock still exists and the
    // next test cannot find a dangling one.
    ~Peers() { ReceiptScreenState::setClock(nullptr); }

    // Turns backend paths into the full addresses the page is given. Tests keep the short paths,
    // so the same list can be compared with asked() afterwards.
    QStringList urls(const QStringList &paths) const
    {
        QStringList out;
        for (const QString &p : paths)
            out << backend.urlOf(p).toString();
        return out;
    }
    // The receipt paths asked of the backend, in order.
    QStringList asked() const
    {
        // Failed and unanswered requests are in the list too, which is how tests prove that a
        // download was started and that the one after it was not.
        QStringList out;
        for (const FakeRequest &r : backend.requests())
            out << r.path;
        return out;
    }
    // True once the page has wiped the movement. The terminal is left out on purpose of the check:
    // it outlives the reset, as timeout() shows by still finding "Tamsel" afterwards.
    bool reset() const { return app.page() == 0 && app.equipmentType().isEmpty(); }
};

// A page over peers, with its completion counted and whether the state was reset by then.
struct Page
{
    // Held by pointer so that a test can destroy the page in the middle of its work with
    // state.reset() and still read the counters below.
    std::unique_ptr<ReceiptScreenState> state = std::make_unique<ReceiptScreenState>();
    int completions = 0;
    bool resetBeforeCompletion = false;

    // The order matters: application state and addresses go in first, then the signal is
    // connected, and only then does start() run, so no completion can be missed. The lambda keeps
    // references to this object and to peers, so declare a Page after its Peers and never move it.
    Page(Peers &peers, const QStringList &paths)
    {
        state->setAppState(&peers.app);
        state->setPdfUrls(peers.urls(paths));
        QObject::connect(state.get(), &ReceiptScreenState::completed, [this, &peers] {
            ++completions;
            // Read inside the signal handler, so it records the state at the moment of completion.
            // Reading it after the event would not tell whether the reset came before or after the
            // signal.
            resetBeforeCompletion = peers.reset();
        });
        state->start();
    }
    bool settled() const
    {
        // Runs the event loop until loading ends or the limit passes. True means only that the
        // work is over, not that it succeeded: a failed download ends loading as well, so tests
        // check hasError() or the previews themselves.
        return QTest::qWaitFor([this] { return !state->loading(); }, printWaitMs);
    }
};

// The kiosk's window over the fake backend's receipts and a capturing sink, the page's
// time-out on a hand-driven clock. The fakes come first, so they outlive the window.
struct KioskPeers
{
    // Unlike Peers this has no AppState of its own, because the window works on
    // AppState::instance(). Tests with a window therefore change shared state, which cleanup() has
    // to put back.
    FakeBackend backend{FakeBackend::Transport::Https};
    BackendScope scope{backend};
    TempFolderScope tmp;
    CapturingPrintSink sink;
    ManualClock clock;
    LogCapture log;
    KioskPeers()
    {
        backend.serveReceipts();
        ReceiptScreenState::setClock(&clock);
    }
    ~KioskPeers() { ReceiptScreenState::setClock(nullptr); }
};

// Tests call open() first and load() second, so the window comes up with the shared state already
// at the receipts page. Time on the page moves only through clock.advance(), while frames,
// downloads and printing need the real event loop.
struct KioskWindow : KioskPeers, ScreenRig
{
    // A container movement has ended with these receipts.
    void open(const QStringList &paths)
    {
        QStringList urls;
        for (const QString &p : paths)
            urls << backend.urlOf(p).toString();
        // The same fields a finished movement would leave behind, with the addresses set before
        // the page number, so whatever reacts to the page change finds them in place.
        AppState *s = AppState::instance();
        s->updateTerminal(QStringLiteral("Tamsel"));
        s->updateMovementType(QStringLiteral("IN-GATE"));
        s->updateEquipmentType(QStringLiteral("CONTAINER"));
        s->setReceiptPdfUrls(urls);
        s->updatePageInfo(AppState::receiptsPage);
    }
    // The second half runs only if the window loaded. Most callers take the default size;
    // screenshots() passes its own.
    bool load(QSize size = {1600, 900}) { return loadWindow(size) && shows(QStringLiteral("receiptScreen")); }
    ReceiptScreenState *page() const
    {
        // Gives null when the screen is not in the window, so callers verify the result before
        // using it. The pointer belongs to the view and is of no use once the router has left the
        // page.
        QQuickItem *view = find(QStringLiteral("receiptScreen"));
        return view ? view->property("state").value<ReceiptScreenState *>() : nullptr;
    }
};

// Opens a dialog of someone else's on the host.
int otherDialog()
{
    // Returns the dialog's id. Tests open it beside the page's own dialogs to prove that the page
    // closes by id and does not empty the host.
    return DialogHost::instance()->open(QUrl(QStringLiteral("qrc:/Kiosk/widgets/CustomAlert.qml")),
                                        {{QStringLiteral("message"), QStringLiteral("other")}});
}
} // namespace

// Most tests drive a page without a window through Peers and Page, calling the handlers directly
// where a user would press a button. Only routerAtPage999() and screenshots() load the real
// window. The time-out runs on the manual clock, so 60 s pass in one call, while downloads,
// previews and print jobs run in real time and are waited for.
class TestReceiptScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each data row, even a failed one. It matters because
    // timeoutWithAPrintDialogOpen() ends with a dialog still open, and later rows expect exactly 0
    // or 1 dialogs on the shared host.
    void cleanup() { ScreenRig::resetSingletons(); }

    void oneOrThree_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("countText");
        QTest::addColumn<QString>("printLabel");
        QTest::addColumn<QString>("job");
        // One receipt has no count text and no thumbnails, and it prints under the single job
        // name. The row with three takes the other branch of each.
        QTest::newRow("one") << QStringList{FakeReceipts::a4} << ""
                             << "Print Receipt" << PdfService::singleJobName;
        QTest::newRow("three") << QStringList{FakeReceipts::a4, FakeReceipts::threePages, FakeReceipts::narrow}
                               << "Your 3 receipts are ready"
                               << "Print All Receipts (3)" << PdfService::combinedJobName;
    }

    void oneOrThree()
    {
        QFETCH(QStringList, paths);
        QFETCH(QString, countText);
        QFETCH(QString, printLabel);
        QFETCH(QString, job);
        Peers peers;
        Page page(peers, paths);
        // Holds right after start() because an answer can only be handled once the event loop
        // runs, which first happens in settled() below.
        QVERIFY(page.state->loading());
        QCOMPARE(page.state->viewerContent(), Content::Preparing);
        QVERIFY(page.settled());

        // Compares the order as well as the set: the requests must arrive in the order of the
        // addresses.
        QCOMPARE(peers.asked(), paths);
        QCOMPARE(page.state->receiptCount(), paths.size());
        QCOMPARE(page.state->pdfPreviews().size(), paths.size());
        QCOMPARE(page.state->previewFailed(), QList<bool>(paths.size(), false));
        QCOMPARE(page.state->countText(), countText);
        QCOMPARE(page.state->showsThumbnails(), paths.size() > 1);
        QCOMPARE(page.state->receipts()->rowCount(), paths.size());
        // The model's rows count from 0 and the number shown to the user from 1, so row 0 carries
        // number 1. The path of each row must be the one in localPdfPaths() at the same index.
        for (int i = 0; i < paths.size(); ++i) {
            const QModelIndex at = page.state->receipts()->index(i);
            QCOMPARE(at.data(ReceiptListModel::NumberRole).toInt(), i + 1);
            QVERIFY(at.data(ReceiptListModel::HasPreviewRole).toBool());
            QCOMPARE(at.data(ReceiptListModel::PathRole).toString(), page.state->localPdfPaths().at(i));
        }
        QCOMPARE(page.state->currentIndex(), 0);
        QCOMPARE(page.state->currentPath(), page.state->localPdfPaths().first());
        QCOMPARE(page.state->viewerContent(), Content::Image);
        QVERIFY(!page.state->currentPreviewUrl().isEmpty());
        QCOMPARE(page.state->skipLabel(), QString("Skip Receipt"));
        QCOMPARE(page.state->printLabel(), printLabel);

        page.state->_printAllReceipts();
        // The dialog opens only after the sink has answered, so once it is there the job has been
        // recorded and the checks below need no further waiting.
        QTRY_COMPARE_WITH_TIMEOUT(page.state->openDialogs().size(), 1, printWaitMs);
        QCOMPARE(peers.sink.jobs.size(), 1);
        QCOMPARE(peers.sink.jobs.first().jobName, job);
        QVERIFY(peers.log.contains(QStringLiteral("Printing all %1 receipts in landscape format").arg(paths.size())));
    }

    // The second of three fails: the third is never asked for, the page shows the error
    // with only "Continue", and the receipt it had goes when it completes.
    void secondOfThreeFails()
    {
        Peers peers;
        Page page(peers, {FakeReceipts::a4, FakeReceipts::missing, FakeReceipts::threePages});
        QVERIFY(page.settled());
        // Loading already ends with the failed download. Waiting for the backend as well gives a
        // wrongly sent third request the chance to show up in the list compared next.
        QVERIFY(FakeIdle::wait(&peers.backend));
        QCOMPARE(peers.asked(), QStringList({FakeReceipts::a4, FakeReceipts::missing}));
        QVERIFY(page.state->hasError());
        QCOMPARE(page.state->errorMessage(),
                 QString("If you require a receipt, please contact the administrator for assistance."));
        QCOMPARE(page.state->viewerContent(), Content::Error);
        QCOMPARE(page.state->skipLabel(), QString("Continue"));
        QVERIFY(!page.state->printShown());
        QVERIFY(!page.state->showsThumbnails());
        QVERIFY(peers.log.contains("Error in _downloadAndSavePdfs: "));
        // Called directly although the button is hidden: the handler has to refuse by itself, not
        // rely on the button being out of reach.
        page.state->_printAllReceipts();
        QCOMPARE(peers.sink.jobs.size(), 0);

        // Of the three receipts only the first was saved: the second failed and the third was not
        // asked for. That one file has to last until completion, which removes it.
        QCOMPARE(peers.tmp.files().size(), 1);
        page.state->_handleComplete();
        QCOMPARE(page.completions, 1);
        QVERIFY(page.resetBeforeCompletion);
        QCOMPARE(peers.tmp.files(), QStringList());
    }

    // No print while receipts download: the button comes with the last download, before
    // the previews are done.
    void printOnlyOnceEveryDownloadIsDone()
    {
        Peers peers;
        // The delay of 300 ms leaves a stretch of time in which one receipt is saved and the other
        // is still on its way. The checks after start() need that stretch.
        peers.backend.on("receipts/slow.pdf", FakeResponse::pdf(FakeReceipts::bytes(FakeReceipts::a4)).delayed(300));
        // Both moments are too short to be polled for, so the flags are set from the changed
        // signal. Declared before the state, they outlive the connection that writes to them.
        struct Seen
        {
            bool printBeforeLast = false;
            bool printWhileLoading = false;
        } seen;
        auto state = std::make_unique<ReceiptScreenState>();
        state->setAppState(&peers.app);
        state->setPdfUrls(peers.urls({FakeReceipts::a4, "receipts/slow.pdf"}));
        ReceiptScreenState *s = state.get();
        // The two flags are opposites in meaning: printBeforeLast must stay false, and
        // printWhileLoading must become true, because the button appears when downloads are done
        // but previews are still being made. The second also proves that the signal was seen at
        // the right time.
        connect(s, &ReceiptScreenState::changed, [s, &seen] {
            if (s->printShown() && !s->downloadsDone())
                seen.printBeforeLast = true;
            if (s->printShown() && s->loading())
                seen.printWhileLoading = true;
        });
        state->start();
        // The count rises with each saved file, so 1 of 2 means the slow one is outstanding.
        // Although a file is on disk, firstPath() and currentPath() stay empty until the downloads
        // are done.
        QTRY_COMPARE(state->receiptCount(), 1);
        QVERIFY(!state->printShown());
        QVERIFY(state->firstPath().isEmpty());
        QVERIFY(state->currentPath().isEmpty());
        state->_printAllReceipts();
        QVERIFY(peers.log.contains("Cannot print yet"));
        QTRY_VERIFY_WITH_TIMEOUT(!state->loading(), printWaitMs);
        QVERIFY(!seen.printBeforeLast);
        QVERIFY(seen.printWhileLoading);
        // The press made too early was dropped, not kept for later: no job may turn up by itself
        // once loading has ended.
        QCOMPARE(peers.sink.jobs.size(), 0);
        state->_printAllReceipts();
        QTRY_COMPARE_WITH_TIMEOUT(peers.sink.jobs.size(), 1, printWaitMs);
        QCOMPARE(peers.sink.jobs.first().jobName, PdfService::combinedJobName);
    }

    // A tap, a thumbnail or the print button at 59 s gives another 60 s; nothing else
    // does. Then the reset, then the completion, once.
    void timeout_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("tap") << "tap";
        QTest::newRow("thumbnail") << "thumbnail";
        QTest::newRow("print") << "print";
    }

    void timeout()
    {
        QFETCH(QString, action);
        Peers peers;
        // A cancelled print opens no dialog, so printing() falls back to false without anyone
        // having to answer. The "print" row can then go on like the other two.
        peers.sink.answers = {PrintOutcome::cancelled()};
        Page page(peers, {FakeReceipts::a4, FakeReceipts::narrow});
        QVERIFY(page.settled());
        // Traced: the action comes at 59,000 ms and starts a new 60,000 ms. At 59,000 + 59,999 =
        // 117,999 + 1,000 = 118,999 ms the page is still there; one millisecond later, at 119,000,
        // it completes.
        peers.clock.advance(59000);
        QVERIFY(!page.state->done());
        if (action == "tap")
            page.state->pageTapped();
        else if (action == "thumbnail")
            page.state->_navigateToPdf(1);
        else
            page.state->_printAllReceipts();
        // Passes at once for the tap and the thumbnail, which start no print. For the print row it
        // lets the cancelled job finish before the clock moves on.
        QTRY_VERIFY_WITH_TIMEOUT(!page.state->printing(), printWaitMs);
        page.state->_navigateToPdf(7); // outside the receipts: ignored, no restart
        peers.clock.advance(59999);
        QVERIFY(!page.state->done());
        QCOMPARE(page.completions, 0);
        QVERIFY(!peers.reset());
        peers.clock.advance(1);
        QVERIFY(page.state->done());
        QCOMPARE(page.completions, 1);
        QVERIFY(page.resetBeforeCompletion);
        QCOMPARE(peers.app.terminal(), QString("Tamsel"));
        QCOMPARE(peers.tmp.files(), QStringList());

        // Once only: a second skip, a Continue or a tap after the end change nothing.
        peers.app.updatePageInfo(AppState::receiptsPage);
        // The page number was just set back to the receipts page, so a second reset would show as
        // page 0. The clock then runs for two whole time-outs, and no timer may be left waiting on
        // it.
        page.state->_handleComplete();
        page.state->pageTapped();
        peers.clock.advance(120000);
        QCOMPARE(page.completions, 1);
        QCOMPARE(peers.app.page(), AppState::receiptsPage);
        QCOMPARE(peers.clock.pendingTimers(), 0);
    }

    // The time-out while downloads run: the page completes cleanly, the download under way
    // is abandoned, the next never asked for, nothing left in the folder.
    void timeoutDuringDownloads()
    {
        Peers peers;
        Page page(peers, {FakeReceipts::a4, FakeReceipts::silent, FakeReceipts::threePages});
        // Two requests seen and one receipt saved mean that the second download is under way and
        // unanswered, which is the state the time-out has to interrupt.
        QVERIFY(peers.backend.waitForRequests(2));
        QTRY_COMPARE(page.state->receiptCount(), 1);
        peers.clock.advance(ReceiptScreenState::timeoutMs);
        QCOMPARE(page.completions, 1);
        QVERIFY(page.resetBeforeCompletion);
        QVERIFY(FakeIdle::wait(&peers.backend));
        QCOMPARE(peers.asked(), QStringList({FakeReceipts::a4, FakeReceipts::silent}));
        // Giving up the running download must not be taken for a failed one: there is no error
        // state and no dialog on a page that is already finished.
        QVERIFY(!page.state->hasError());
        QCOMPARE(peers.tmp.files(), QStringList());
        QCOMPARE(DialogHost::instance()->count(), 0);
    }

    // The time-out with the confirmation open: it closes by its id (another dialog stays),
    // its Continue runs nothing, the page completes once.
    void timeoutWithAPrintDialogOpen()
    {
        Peers peers;
        Page page(peers, {FakeReceipts::a4, FakeReceipts::narrow});
        QVERIFY(page.settled());
        const int other = otherDialog();
        page.state->_printAllReceipts();
        QTRY_COMPARE_WITH_TIMEOUT(page.state->openDialogs().size(), 1, printWaitMs);
        const int confirmation = page.state->openDialogs().first();
        // printing() stays true while the confirmation is open, not just while the job runs, so a
        // second print cannot start behind the dialog.
        QVERIFY(page.state->printing());
        QCOMPARE(peers.tmp.files(), QStringList()); // printed: the service removed them
        peers.clock.advance(ReceiptScreenState::timeoutMs);
        QCOMPARE(page.completions, 1);
        QVERIFY(!DialogHost::instance()->isOpen(confirmation));
        QVERIFY(DialogHost::instance()->isOpen(other));
        // The id is no longer open here. Answering it again must not reach the page's handler, or
        // the page would complete a second time.
        DialogHost::instance()->close(confirmation, PrintDialogs::continueAnswer); // too late: nothing
        QCOMPARE(page.completions, 1);
    }

    // Printing: "Printing..." and no second job while it runs; then by outcome the
    // confirmation, the error dialog, or for a cancel nothing. After an error or a cancel
    // the files stay and a second print works; the confirmation's Continue completes and
    // leaves no file.
    void printing_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<PrintOutcome>("first");
        QTest::addColumn<QString>("dialog"); // "confirmation", "error" or ""
        // The failure text is unusual enough that finding it in the log later can only come from
        // this outcome.
        QTest::newRow("one fails") << 1 << PrintOutcome::failed("CANARY-lp-7") << "error";
        QTest::newRow("three fail") << 3 << PrintOutcome::failed("CANARY-lp-7") << "error";
        QTest::newRow("one cancelled") << 1 << PrintOutcome::cancelled() << "";
        QTest::newRow("three cancelled") << 3 << PrintOutcome::cancelled() << "";
        QTest::newRow("one printed") << 1 << PrintOutcome::printed() << "confirmation";
        QTest::newRow("three printed") << 3 << PrintOutcome::printed() << "confirmation";
    }

    void printing()
    {
        QFETCH(int, count);
        QFETCH(PrintOutcome, first);
        QFETCH(QString, dialog);
        Peers peers;
        const QStringList all{FakeReceipts::a4, FakeReceipts::threePages, FakeReceipts::narrow};
        Page page(peers, all.mid(0, count));
        QVERIFY(page.settled());
        QVERIFY2(peers.tmp.files().size() == count, qPrintable(peers.tmp.files().join(' ')));

        // While holding is set the sink keeps the job unanswered, so the test can look at the page
        // in the middle of a print. Only one answer is queued; the second print below gets the
        // sink's own default, which leads to the confirmation.
        peers.sink.holding = true;
        peers.sink.answers = {first};
        page.state->_printAllReceipts();
        QTRY_COMPARE_WITH_TIMEOUT(peers.sink.waiting(), 1, printWaitMs);
        QVERIFY(page.state->printing());
        QCOMPARE(page.state->printLabel(), QString("Printing..."));
        // Pressed again during the print: the log line shows that it was refused, and the job
        // count of 1 after the release shows that it was not queued either.
        page.state->_printAllReceipts();
        page.state->pageTapped();
        QVERIFY(peers.log.contains("A print is already under way"));
        // Cleared before release(), so that the second print further down is answered without
        // being held.
        peers.sink.holding = false;
        peers.sink.release();
        // Waits for either end of a print. Printed and failed open a dialog with printing() still
        // true, whereas a cancel opens none and just sets printing() back.
        QTRY_VERIFY_WITH_TIMEOUT(!page.state->openDialogs().isEmpty() || !page.state->printing(), printWaitMs);
        QCOMPARE(peers.sink.jobs.size(), 1);

        if (dialog == "confirmation") {
            const int id = page.state->openDialogs().first();
            // The page's dialog is the only one on the host in this test, so it is row 0.
            QCOMPARE(DialogHost::instance()
                         ->data(DialogHost::instance()->index(0), DialogHost::PropertiesRole)
                         .toMap()
                         .value("title")
                         .toString(),
                     PrintDialogs::sentTitle);
            QVERIFY(page.state->printing());
            DialogHost::instance()->close(id, PrintDialogs::continueAnswer);
            QCOMPARE(page.completions, 1);
            QVERIFY(page.resetBeforeCompletion);
            QCOMPARE(peers.tmp.files(), QStringList());
            QVERIFY(!page.state->printing() || page.state->done());
            return;
        }
        if (dialog == "error") {
            QCOMPARE(page.state->openDialogs().size(), 1);
            QCOMPARE(DialogHost::instance()
                         ->data(DialogHost::instance()->index(0), DialogHost::PropertiesRole)
                         .toMap()
                         .value("title")
                         .toString(),
                     PrintDialogs::failedTitle);
            QVERIFY(page.state->printing());
            // Printing counts as over only after this answer. Unlike the confirmation's Continue
            // it does not complete the page: completions is still 0 below.
            DialogHost::instance()->close(page.state->openDialogs().first(), QStringLiteral("understood"));
            QVERIFY(peers.log.contains("Print error: CANARY-lp-7"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!page.state->printing(), printWaitMs);
        QVERIFY(page.state->openDialogs().isEmpty());
        QCOMPARE(DialogHost::instance()->count(), 0);
        QCOMPARE(page.completions, 0);
        QCOMPARE(page.state->printLabel(), count == 1 ? QString("Print Receipt") : QString("Print All Receipts (3)"));
        // The files must survive a failed or cancelled print, since the next job is made from
        // them. They go after a job that printed, as the empty list at the end shows.
        QCOMPARE(peers.tmp.files().size(), count);

        // A second print works.
        page.state->_printAllReceipts();
        QTRY_COMPARE_WITH_TIMEOUT(page.state->openDialogs().size(), 1, printWaitMs);
        QCOMPARE(peers.sink.jobs.size(), 2);
        // Job 0 is the failed or cancelled one, job 1 the repeat. Equal page sizes show that the
        // second was built from all the receipts again.
        QCOMPARE(TestPdf::pageSizes(peers.sink.jobs.at(1).bytes), TestPdf::pageSizes(peers.sink.jobs.at(0).bytes));
        QCOMPARE(peers.tmp.files(), QStringList());
    }

    // A receipt whose preview cannot be made: its fallback, still printable, and its
    // thumbnail tries the preview again.
    void corruptReceipt()
    {
        Peers peers;
        const QStringList paths{FakeReceipts::a4, FakeReceipts::narrow, FakeReceipts::threePages};
        // The first file is spoilt on disk once it is saved, before any preview is made.
        ReceiptScreenState *watched = nullptr;
        // Downloads run one at a time, so the request for the third path means the first file is
        // already saved, while previews wait for the last download. That makes this the one moment
        // to spoil the file before its preview.
        connect(&peers.backend, &FakeBackend::requestReceived, [&](const FakeRequest &r) {
            if (r.path == FakeReceipts::threePages && watched)
                QVERIFY(TestPdf::write(watched->localPdfPaths().first(), "%PDF-1.4 not really a document %%EOF"));
        });
        // The page's own state is replaced by one set up by hand, so that watched points to it
        // before start(). The completion signal was connected to the old state, so
        // page.completions counts nothing in this test.
        Page page(peers, {});
        page.state = std::make_unique<ReceiptScreenState>();
        watched = page.state.get();
        page.state->setAppState(&peers.app);
        page.state->setPdfUrls(peers.urls(paths));
        page.state->start();
        QVERIFY(page.settled());
        // The flags go by receipt: one failed preview marks only index 0 and does not stop the
        // previews after it. It is no error of the page either, since printing is still offered.
        QCOMPARE(page.state->previewFailed(), QList<bool>({true, false, false}));
        QVERIFY(!page.state->pdfPreviews().first());
        QCOMPARE(page.state->viewerContent(), Content::Fallback);
        QVERIFY(page.state->printShown());

        // Chosen again: tried again, still failing.
        page.state->_navigateToPdf(1);
        QCOMPARE(page.state->viewerContent(), Content::Image);
        // The first attempt logged the same line. Without clearing, the wait below would be met by
        // the old entry and prove no new attempt.
        peers.log.clear();
        page.state->_navigateToPdf(0);
        QTRY_VERIFY(peers.log.contains("Starting PDF preview generation for: " + page.state->localPdfPaths().first()));
        QCOMPARE(page.state->viewerContent(), Content::Fallback);
        // Mended on disk, chosen again: the preview comes.
        QVERIFY(TestPdf::write(page.state->localPdfPaths().first(), FakeReceipts::bytes(FakeReceipts::a4)));
        // Index 0 is already the current one. Choosing it again still starts a new attempt,
        // because its preview is missing.
        page.state->_navigateToPdf(0);
        QTRY_COMPARE(page.state->viewerContent(), Content::Image);
        QCOMPARE(page.state->previewFailed(), QList<bool>({false, false, false}));

        // Spoilt once more, it still prints with the others.
        QVERIFY(TestPdf::write(page.state->localPdfPaths().first(), "%PDF-1.4 not really a document %%EOF"));
        page.state->_printAllReceipts();
        QTRY_COMPARE_WITH_TIMEOUT(peers.sink.jobs.size(), 1, printWaitMs);
        // The narrow receipt gives 1 page and the other 3. The spoilt file adds none and does not
        // make the whole job fail.
        QCOMPARE(TestPdf::pageSizes(peers.sink.jobs.first().bytes).size(), 4); // 1 + 3 pages
    }

    // Opened without URLs: "No receipt available", only "Skip Receipt", and the time-out.
    void noUrls()
    {
        Peers peers;
        // An empty list is a normal end of loading, not an error: nothing is requested, and the
        // page still runs its time-out and resets the state.
        Page page(peers, {});
        QVERIFY(page.settled());
        QCOMPARE(page.state->viewerContent(), Content::NoReceipt);
        QCOMPARE(page.state->skipLabel(), QString("Skip Receipt"));
        QVERIFY(!page.state->printShown());
        QVERIFY(!page.state->showsThumbnails());
        page.state->_printAllReceipts();
        QVERIFY(peers.log.contains("Cannot print: no receipts available"));
        QVERIFY(peers.asked().isEmpty());
        peers.clock.advance(ReceiptScreenState::timeoutMs);
        QCOMPARE(page.completions, 1);
        QVERIFY(page.resetBeforeCompletion);
    }

    // A page destroyed while it works: no crash, no dialog, no completion, no file left.
    void destroyedWhileWorking_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("mid-download") << "download";
        QTest::newRow("mid-print, printed") << "printed";
        QTest::newRow("mid-print, cancelled") << "cancelled";
        QTest::newRow("mid-print, failed") << "failed";
        QTest::newRow("confirmation open") << "confirmation";
    }

    void destroyedWhileWorking()
    {
        QFETCH(QString, when);
        Peers peers;
        const int other = otherDialog();
        const bool downloading = when == "download";
        // The silent receipt keeps the download row busy in its second download. The other rows
        // need every receipt finished, because printing is refused before that.
        Page page(peers, downloading ? QStringList{FakeReceipts::a4, FakeReceipts::silent, FakeReceipts::narrow}
                                     : QStringList{FakeReceipts::a4, FakeReceipts::narrow});
        if (downloading) {
            QVERIFY(peers.backend.waitForRequests(2));
            QTRY_COMPARE(peers.tmp.files().size(), 1);
        } else {
            QVERIFY(page.settled());
            // Held, the job is still unanswered when the page is destroyed. For the confirmation
            // row it has to be answered, or the dialog would never open.
            peers.sink.holding = when != "confirmation";
            if (when == "cancelled")
                peers.sink.answers = {PrintOutcome::cancelled()};
            if (when == "failed")
                peers.sink.answers = {PrintOutcome::failed("out of paper")};
            page.state->_printAllReceipts();
            if (when == "confirmation")
                QTRY_COMPARE_WITH_TIMEOUT(page.state->openDialogs().size(), 1, printWaitMs);
            else
                QTRY_COMPARE_WITH_TIMEOUT(peers.sink.waiting(), 1, printWaitMs);
        }
        // Destroys only the state; page and its counters stay. The sink answers afterwards, so the
        // result of the print arrives when there is no page to take it.
        page.state.reset();
        peers.sink.holding = false;
        peers.sink.release();
        QVERIFY(FakeIdle::wait(&peers.backend));
        // The files may be removed only when the print that uses them has ended, so the empty
        // folder is waited for and not checked once.
        QTRY_COMPARE_WITH_TIMEOUT(peers.tmp.files(), QStringList(), printWaitMs);
        QCOMPARE(page.completions, 0);
        // Being destroyed is not completing: the application state must be as it was, so the
        // movement is not wiped by a page that merely went away.
        QVERIFY(!peers.reset());
        // The one dialog left is the other one. A confirmation that was open has been closed with
        // its page.
        QCOMPARE(DialogHost::instance()->count(), 1);
        QVERIFY(DialogHost::instance()->isOpen(other));
        if (downloading)
            QCOMPARE(peers.asked(), QStringList({FakeReceipts::a4, FakeReceipts::silent}));
        // Preview images are kept by the provider outside the page, so they have to be released
        // when the page goes, or they would pile up over many receipts.
        QCOMPARE(ReceiptPreviewProvider::storedCount(), 0);
    }

    // The log names the steps and never the address's secret parts.
    void logLines()
    {
        Peers peers;
        auto state = std::make_unique<ReceiptScreenState>();
        state->setAppState(&peers.app);
        // The first address carries a query with a marker that occurs nowhere else, so a log line
        // that prints the full address is noticed at the end.
        state->setPdfUrls({peers.backend.urlOf(FakeReceipts::a4, "sig=CANARY-sig-31").toString(),
                           peers.backend.urlOf(FakeReceipts::narrow).toString()});
        state->start();
        QTRY_VERIFY_WITH_TIMEOUT(!state->loading(), printWaitMs);
        state->_printAllReceipts();
        QTRY_COMPARE_WITH_TIMEOUT(state->openDialogs().size(), 1, printWaitMs);
        // Each line is its own failure message, so a failing run names the step that was not
        // logged.
        for (const char *line :
             {"Downloading 2 PDFs...", "All PDFs downloaded. Generating previews...", "All previews generated.",
              "Printing all 2 receipts in landscape format", "Successfully printed all 2 receipts in landscape format"})
            QVERIFY2(peers.log.contains(line), line);
        QCOMPARE(peers.log.leaked({"CANARY-sig-31", BackendScope::credential}), QString());
    }

    // The router at page 999 in the kiosk's window shows the page with the receipt URLs of
    // the shared state; its end resets the state and the router's own action runs, back
    // to the chooser.
    void routerAtPage999_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("end"); // "skip", "print" or "time-out"
        const QStringList three{FakeReceipts::a4, FakeReceipts::threePages, FakeReceipts::narrow};
        QTest::newRow("no URLs, skipped") << QStringList{} << "skip";
        QTest::newRow("three, printed") << three << "print";
        QTest::newRow("three, timed out") << three << "time-out";
    }

    void routerAtPage999()
    {
        QFETCH(QStringList, paths);
        QFETCH(QString, end);
        KioskWindow rig;
        rig.open(paths);
        QVERIFY(rig.load());
        ReceiptScreenState *state = rig.page();
        QVERIFY(state);
        QTRY_VERIFY_WITH_TIMEOUT(!state->loading(), printWaitMs);
        QVERIFY(rig.h.waitForFrame());
        // Created after the page has loaded, so resets made while the window was set up are not in
        // the count of 2 checked at the end.
        QSignalSpy resets(AppState::instance(), &AppState::stateReset);
        if (paths.isEmpty()) {
            QVERIFY(rig.showsText("No receipt available"));
            QVERIFY(!rig.find("receiptPrintButton")->isVisible());
            QVERIFY(!rig.find("receiptStrip")->isVisible());
        } else {
            QVERIFY(rig.showsText("Your 3 receipts are ready"));
            QVERIFY(rig.shows("receiptThumb_3"));
            QVERIFY(rig.shows("pdfZoomImage"));
            // The thumbnails are named from 1 and currentIndex() counts from 0, so the second
            // thumbnail selects index 1.
            QVERIFY(rig.tap("receiptThumb_2"));
            QTRY_COMPARE(state->currentIndex(), 1);
            // A tap on the preview is the page's own: another 60 s.
            rig.clock.advance(59000);
            // Tapped with 59 s gone. Another 59 s later, 118 s after the thumbnail, the page is
            // still open, which it could not be without the restart.
            QVERIFY(rig.tap("pdfZoomImage"));
            rig.clock.advance(59000);
            QVERIFY(!state->done());
        }
        if (end == "skip") {
            QVERIFY(rig.tap("receiptSkipButton"));
        } else if (end == "print") {
            QVERIFY(rig.tap("receiptPrintButton"));
            QVERIFY(rig.shows("printConfirmationButton", printWaitMs));
            QCOMPARE(rig.sink.jobs.size(), 1);
            QVERIFY(rig.tap("printConfirmationButton"));
        } else {
            // Dragging the preview is no tap: the time-out runs on.
            QQuickItem *image = rig.find("pdfZoomImage");
            // The image's centre in scene coordinates, because the mouse events are sent to the
            // window and not to the item.
            const QPoint from = image->mapToScene(QPointF(image->width() / 2, image->height() / 2)).toPoint();
            QTest::mousePress(rig.window(), Qt::LeftButton, Qt::NoModifier, from);
            // Eight small moves up to an offset of 96 by 48 pixels, so that it is recognised as a
            // drag; a single jump could be read differently.
            for (int step = 1; step <= 8; ++step)
                QTest::mouseMove(rig.window(), from + QPoint(12 * step, 6 * step));
            QTest::mouseRelease(rig.window(), Qt::LeftButton, Qt::NoModifier, from + QPoint(96, 48));
            QVERIFY(rig.h.waitForFrame());
            QVERIFY(image->x() > 0 && image->y() > 0); // the preview went with the finger
            // 59 s have passed since the last tap, and this makes 60. Had the drag counted as a
            // tap, the page would still have 59 s to go and the chooser would not appear.
            rig.clock.advance(1000);
        }
        QVERIFY(rig.shows("chooseService"));
        QCOMPARE(AppState::instance()->page(), 0);
        QCOMPARE(resets.count(), 2); // the page's own, then the router's
        QVERIFY(FakeIdle::wait(&rig.backend));
        QCOMPARE(rig.tmp.files(), QStringList());
        // QML reports a name missing from a binding as "is not defined" in the log and carries on,
        // so the page can look right while a binding is broken.
        QVERIFY2(!rig.log.contains("is not defined") && !rig.log.contains("completion failed"),
                 qPrintable(rig.log.lines().join('\n')));
    }

    // The page's states in the kiosk's window, looked at: nothing clipped, touch targets of
    // at least 44 px.
    void screenshots_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("scene");
        // Two sizes by six scenes give 12 rows, named like ready_1280x720. The name also goes into
        // the file name of the picture.
        for (const QSize size : {QSize(1280, 720), QSize(1920, 1080)})
            for (const char *scene : {"loading", "ready", "error", "printing", "confirmation", "printError"})
                QTest::addRow("%s_%dx%d", scene, size.width(), size.height()) << size << QString(scene);
    }

    void screenshots()
    {
        QFETCH(QSize, size);
        QFETCH(QString, scene);
        KioskWindow rig;
        const QStringList three{FakeReceipts::a4, FakeReceipts::threePages, FakeReceipts::narrow};
        // The second receipt decides the scene: an unanswered one keeps the page loading, a
        // missing one brings the error, and otherwise everything loads.
        rig.open(scene == "loading" ? QStringList{FakeReceipts::a4, FakeReceipts::silent}
                 : scene == "error" ? QStringList{FakeReceipts::a4, FakeReceipts::missing}
                                    : three);
        QVERIFY(rig.load(size));
        ReceiptScreenState *state = rig.page();
        // This scene must not wait for loading to end, since its second download gets no answer.
        // It waits for the second request instead.
        if (scene == "loading") {
            QVERIFY(rig.backend.waitForRequests(2));
            QVERIFY(rig.showsText("Preparing your receipt..."));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!state->loading(), printWaitMs);
        }
        if (scene == "error")
            QVERIFY(rig.showsText("Receipt Temporarily Unavailable"));
        if (scene == "printing" || scene == "confirmation" || scene == "printError") {
            // Held only for the "printing" scene, so that its label stays on screen long enough
            // for the picture. In the two dialog scenes the answer has to come through to open the
            // dialog.
            rig.sink.holding = scene == "printing";
            if (scene == "printError")
                rig.sink.answers = {PrintOutcome::failed("offline")};
            QVERIFY(rig.tap("receiptPrintButton"));
            if (scene == "printing")
                QVERIFY(rig.showsText("Printing..."));
            else
                QVERIFY(rig.shows(scene == "printError" ? "printErrorButton" : "printConfirmationButton", printWaitMs));
        }
        // The header's icon has grown.
        QTRY_COMPARE(rig.find("receiptHeaderIcon")->scale(), 1.0);
        // A frame after the icon's growth has ended, so the grabbed picture does not show it
        // half-way.
        QVERIFY(rig.h.waitForFrame());
        const QImage image = rig.h.grab();
        Screenshot::save(image, QStringLiteral("receipt_screen_%1").arg(QTest::currentDataTag()));
        QCOMPARE(image.size(), size);

        QStringList targets{"receiptSkipButton"};
        // The error and loading scenes offer no print button, so looking for it there would fail
        // the check.
        if (scene != "error" && scene != "loading")
            targets << "receiptPrintButton";
        if (scene == "ready")
            targets << "receiptThumb_1"
                    << "receiptThumb_3";
        if (scene == "confirmation")
            targets << "printConfirmationButton";
        if (scene == "printError")
            targets << "printErrorButton";
        for (const QString &name : targets) {
            QQuickItem *item = rig.find(name);
            QVERIFY2(item && item->isVisible(), qPrintable(name));
            // Measured in scene coordinates, which include the scale and position of the parents.
            // The size is thus what a finger meets, and the last check shows the whole target lies
            // inside the window.
            const QRectF r = item->mapRectToScene(item->boundingRect());
            QVERIFY2(r.width() >= 44 && r.height() >= 44, qPrintable(name));
            QVERIFY2(QRectF(QPointF(0, 0), QSizeF(size)).contains(r), qPrintable(name));
        }
        // The band's red across the top of the page (dimmed under a dialog).
        if (scene == "confirmation" || scene == "printError") {
            // Ends here because the dimming changes the band's colour, so the comparison below
            // would fail on a correct page.
            rig.sink.holding = false;
            rig.sink.release();
            return;
        }
        QQuickItem *band = rig.find("receiptHeader");
        const QRectF b = band->mapRectToScene(band->boundingRect());
        // Samples a patch of 4 by 4 pixels, 30 to the right of and 10 below the band's top left
        // corner, clear of its edges. The 10 allows for small differences in colour.
        QVERIFY(Screenshot::containsColor(image, QRect(int(b.left() + 30), int(b.top() + 10), 4, 4), QColor(0xFFB6111F),
                                          10));
        // Lets go of the job held in the "printing" scene before the window is taken down.
        rig.sink.holding = false;
        rig.sink.release();
    }
};

// Runs all the tests in one GUI application, which the window tests need. The moc file is included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestReceiptScreen)
#include "tst_receipt_screen.moc"
