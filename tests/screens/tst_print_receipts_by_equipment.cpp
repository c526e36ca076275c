// The reprint screen: its list through the state; printing against the fake backend, every
// answer it reads and the request held in flight; then in the kiosk's own window from the
// chooser's "Print Receipts" to the receipt page over the whole frame and back, the
// reference lists fetched again after the page's reset; and its screenshots.
#include "app_state.h"
#include "capturing_print_sink.h"
#include "choose_service.h"
#include "clock.h"
#include "dialog_host.h"
#include "fake_backend.h"
#include "fake_idle.h"
#include "fake_position.h"
#include "fake_updater.h"
#include "fonts.h"
#include "loading_overlay.h"
#include "log_capture.h"
#include "pdf_service.h"
#include "print_dialogs.h"
#include "print_receipts_by_equipment.h"
#include "receipt_screen.h"
#include "screen_rig.h"
#include "screenshot.h"
#include "temp_folder.h"
#include "translations.h"
#include "typing.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using ToastKind = LoadingOverlay::ToastKind;

namespace {
// The fake's answers are registered and its requests counted under this one path, so both must
// name what the state asks for.
const QString reprintPath = QStringLiteral("Equipment/GetEquipmentReceiptByEquipmentNumber");

// Undefined and null give different items: withUrl("A", Undefined) is {"equipmentNumber":"A"} with
// no URL key, while withUrl("A", Null) keeps the key with a null value. Both forms are needed,
// since the screen has to read either one as no receipt.
QJsonObject withUrl(const QString &number, const QJsonValue &url)
{
    QJsonObject o{{"equipmentNumber", number}};
    if (!url.isUndefined())
        o.insert("receiptUrl", url);
    return o;
}

// Takes any JSON value as data, not just an array, so that a row can put an object where the list
// belongs and keep the rest of the answer well formed.
QJsonObject envelope(const QJsonValue &data)
{
    return QJsonObject{{"success", true}, {"data", data}, {"errors", QJsonArray()}};
}

// The toasts and notices shown, as "kind:text".
struct Toasts
{
    // Recording starts when this object is made and covers the one shared overlay, so toasts shown
    // earlier are not in the list.
    QSignalSpy spy{LoadingOverlay::instance(), &LoadingOverlay::toasted};
    QStringList all() const
    {
        QStringList out;
        for (const QList<QVariant> &args : spy) {
            const auto kind = args.at(0).value<ToastKind>();
            // A kind that is neither Error nor Success is written as "info:". The prefix lets a
            // test match kind and text in one string, or filter for "error:" alone.
            out << (kind == ToastKind::Error     ? "error:"
                    : kind == ToastKind::Success ? "success:"
                                                 : "info:") +
                       args.at(1).toString();
        }
        return out;
    }
};

// A screen state over the fake backend, with a stand-in for the receipt page's component.
struct Peers
{
    // The order of these members matters, as they are destroyed in reverse: the state goes while
    // its page component, the engine and the backend still exist. The state sits in a unique_ptr
    // so that a test can reset it in the middle of a case, which stands for closing the screen.
    FakeBackend backend;
    BackendScope scope{backend};
    QQmlEngine engine;
    QQmlComponent page{&engine};
    std::unique_ptr<PrintReceiptsByEquipmentState> state = std::make_unique<PrintReceiptsByEquipmentState>();
    Toasts toasts;

    Peers()
    {
        // A bare Item is enough for a layer to open, so these cases test the state alone, without
        // downloads or rendering by the real receipt page.
        page.setData("import QtQuick\nItem {}", QUrl());
        state->setReceiptPage(&page);
    }
    void type(const QString &text) { state->equipmentController()->setText(text); }
    void add(const QString &text)
    {
        // Sets the whole text and then adds, as a user's typing and "Add" would. A refused number
        // stays in the field, and the next call overwrites it.
        type(text);
        state->_addEquipmentNumber();
    }
    QString field() const { return state->equipmentController()->text(); }
    // waitFor runs an event loop until the coroutine ends, so the answer has been dealt with when
    // this returns. With a held answer it would not return; such a test calls _printReceipts()
    // instead.
    void print() { QCoro::waitFor(state->printReceipts()); }
};

// The reference lists the chooser fetches, one small list each.
const QList<QPair<QString, QJsonArray>> kLists{
    {"CRMCompany/GetAllCompanyRolesSelect/customer", QJsonArray{QJsonObject{{"value", 1},
                                                                            {"label", "C1"},
                                                                            {"companyName", "C1 Co"},
                                                                            {"companyCode", "C1"},
                                                                            {"website", ""},
                                                                            {"email", ""}}}},
    {"CRMCompany/GetAllCompanyTypesSelect/drayageProvider", QJsonArray{QJsonObject{{"value", 2},
                                                                                   {"label", "D1"},
                                                                                   {"companyName", "D1 Co"},
                                                                                   {"companyCode", "D1"},
                                                                                   {"website", ""},
                                                                                   {"email", ""}}}},
    {"CRMCompany/GetAllCompanyTypesSelect/containerTerminal", QJsonArray{QJsonObject{{"value", 3},
                                                                                     {"label", "T1"},
                                                                                     {"companyName", "T1 Co"},
                                                                                     {"companyCode", "T1"},
                                                                                     {"website", ""},
                                                                                     {"email", ""}}}},
    {"CRMCompany/GetAllCompanyTypesSelect/steamshipLine", QJsonArray{QJsonObject{{"value", 4},
                                                                                 {"label", "L1"},
                                                                                 {"companyName", "L1 Co"},
                                                                                 {"companyCode", "L1"},
                                                                                 {"website", ""},
                                                                                 {"email", ""}}}},
    {"CRMCompany/GetAllCompanyTypesSelect/railRoad", QJsonArray{}},
    {"ConfigCache",
     QJsonArray{QJsonObject{{"type", "ContainerSize"}, {"id", "40HC"}, {"name", "40HC"}, {"description", "40 ft"}}}},
    {"ConfigCache/YardLocation", QJsonArray{}},
};

// The counts follow kLists, where each of these five lists has one entry. The rail road and yard
// location answers are empty arrays, so they could not tell a filled state from a reset one and
// are left out.
bool listsFull(const AppState &s)
{
    return s.customers().size() == 1 && s.drayageProviders().size() == 1 && s.containerTerminals().size() == 1 &&
           s.steamshipLines().size() == 1 && s.containerSizes().size() == 1;
}

// Not the negation of listsFull: a state with some lists filled fails both checks, so a partial
// reset is noticed too.
bool listsEmpty(const AppState &s)
{
    return s.customers().isEmpty() && s.drayageProviders().isEmpty() && s.containerTerminals().isEmpty() &&
           s.steamshipLines().isEmpty() && s.containerSizes().isEmpty();
}

// The fakes behind the kiosk's window; a base of KioskRig, so they outlive it.
struct KioskPeers
{
    // The backend comes first because the scope below is built on it and has to be gone before it.
    FakeBackend backend;
    BackendScope scope{backend};
    FakePosition position;
    UpdateServiceScope update;
    TempFolderScope tmp;
    CapturingPrintSink sink;
    ManualClock clock;
    LogCapture log;

    KioskPeers()
    {
        // Answers and clocks are set here, before the window is loaded, because the chooser
        // fetches these lists as it starts.
        for (const auto &[path, list] : kLists)
            backend.on(path, FakeResponse::json(list));
        backend.serveReceipts();
        // The screens read this clock in place of real time, so a test reaches a time-out by
        // advancing it rather than by waiting.
        ChooseServiceState::setClock(&clock);
        ReceiptScreenState::setClock(&clock);
    }
    ~KioskPeers()
    {
        // The clocks are static and would outlast this object. Without the reset the next test's
        // screens would hold a pointer to a destroyed clock.
        ChooseServiceState::setClock(nullptr);
        ReceiptScreenState::setClock(nullptr);
    }
    // Counts what the backend has recorded since the last clearRequests(), so a test that clears
    // first counts only what follows.
    int requestsTo(const QString &path) const
    {
        int n = 0;
        for (const FakeRequest &r : backend.requests())
            n += r.path == path;
        return n;
    }
    // The body of the last request to path.
    QJsonValue lastBodyTo(const QString &path) const
    {
        // The copy is kept in a variable so that both iterators belong to the same list. The walk
        // goes from the newest request back, and the first match is the last one sent.
        const QList<FakeRequest> all = backend.requests();
        for (auto it = all.crbegin(); it != all.crend(); ++it)
            if (it->path == path)
                return it->json();
        // With no such request the result is a JSON null, which equals no array, so a comparison
        // with the expected numbers fails instead of passing by accident.
        return {};
    }
    // The receipts answered for numbers: three items, one without a URL and one with an
    // empty one, each path given once.
    void answerReceipts(const QStringList &paths)
    {
        // Two items without a usable URL come first, so the number in a name is the item's index:
        // a single path becomes "HAS2". The page should then get one URL out of three items.
        QJsonArray items{withUrl("NOURL0000001", QJsonValue::Undefined), withUrl("EMPTY0000002", "")};
        for (const QString &p : paths)
            items.append(withUrl("HAS" + QString::number(items.size()), backend.urlOf(p).toString()));
        backend.on(reprintPath, FakeResponse::json(envelope(items)));
    }
};

// The kiosk's window on the chooser, its start-up work done.
struct KioskRig : KioskPeers, ScreenRig
{
    // A test that wants to look at the window while the first fetch is still running calls
    // loadWindow() alone, since settle() waits for that fetch to end.
    bool load(QSize size = {1600, 900}) { return loadWindow(size) && settle(); }
    bool settle()
    {
        // Ready means that the chooser exists and has finished fetching, that the overlay is down
        // and that the updater is idle; then one more frame is drawn. A chooser not yet found
        // counts as not ready, so this may be called straight after loading. It gives up with
        // false after 10 seconds.
        return QTest::qWaitFor(
                   [this] {
                       ChooseServiceState *c = chooser();
                       return c && !c->fetching() && !LoadingOverlay::instance()->busy() && !update.service->isBusy();
                   },
                   10000) &&
               h.waitForFrame();
    }
    // Null while the view is not there, or if its "state" property holds another type, so callers
    // must check the result or know that the screen is showing.
    ChooseServiceState *chooser() const
    {
        QQuickItem *view = find("chooseService");
        return view ? view->property("state").value<ChooseServiceState *>() : nullptr;
    }
    // Looks the screen up anew on each call. Comparing a later result with an earlier pointer
    // therefore shows whether the same screen is still there or a new one was made.
    PrintReceiptsByEquipmentState *reprint() const
    {
        QQuickItem *view = find("printReceiptsByEquipment");
        return view ? view->property("state").value<PrintReceiptsByEquipmentState *>() : nullptr;
    }
    ReceiptScreenState *receiptPage() const
    {
        QQuickItem *view = find("receiptScreen");
        return view ? view->property("state").value<ReceiptScreenState *>() : nullptr;
    }
    // Opens the reprint screen from the tiles.
    bool openReprint() { return tap("printReceiptsButton") && shows("printReceiptsByEquipment"); }
    // Types into the field as a keyboard would, then taps "Add" (or presses Enter).
    bool addByKeys(const QString &text, bool enter = false)
    {
        // The tap gives the field the focus; without it the keys sent to the window would go to
        // whatever item has it.
        if (!tap("reprintField"))
            return false;
        Typing::type(window(), text);
        if (!enter)
            return tap("reprintAddButton");
        // True here means only that the key was sent. Whether the number was added is for the
        // caller to check, by the text on the screen.
        QTest::keyClick(window(), Qt::Key_Return);
        return true;
    }
    // The item must be visible, at least 44 wide and 44 high in scene coordinates, and wholly
    // inside the window. In a 1280x720 window a button of height 44 that starts at y 690 ends at
    // 734 and fails. The rectangle is logged only when size or position is wrong, not when the
    // item is missing or hidden.
    bool touchTarget(const QString &name, QSize size) const
    {
        QQuickItem *item = find(name);
        if (!item || !item->isVisible())
            return false;
        const QRectF r = item->mapRectToScene(item->boundingRect());
        const bool ok = r.width() >= 44 && r.height() >= 44 && QRectF(QPointF(0, 0), QSizeF(size)).contains(r);
        if (!ok)
            qWarning() << name << r;
        return ok;
    }
};

// Opens a layer that has nothing to do with receipts and returns its id. Tests use it to show that
// the receipt page closes its own layer by id and not whichever is on top. The caller has to close
// it.
int otherDialog()
{
    return DialogHost::instance()->open(QUrl(QStringLiteral("qrc:/Kiosk/widgets/CustomAlert.qml")),
                                        {{QStringLiteral("message"), QStringLiteral("other")}});
}

// Receipts are rendered under the sanitizers on a busy machine: long limits.
constexpr int printWaitMs = 30000;
} // namespace

class TestPrintReceiptsByEquipment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(ScreenRig::startCase(50)); }

    // Runs after each data row as well as after each plain test. The overlay, the dialog host and
    // the app state are shared by the whole process, so a toast or layer left by one row would
    // otherwise show up in the next.
    void cleanup() { ScreenRig::resetSingletons(); }

    // The list: trimmed and in capitals, no repeat (whatever its case), blanks refused,
    // remove and "Clear All".
    void theList()
    {
        Peers p;
        // Counts the changes to the list, to show below that the refused entries did not signal
        // one.
        QSignalSpy changes(p.state.get(), &PrintReceiptsByEquipmentState::equipmentNumbersChanged);
        QCOMPARE(p.state->printLabel(), QString("Print Receipts (0)"));
        QVERIFY(!p.state->canSubmit());

        p.add(" abcd1234567 ");
        QCOMPARE(p.state->equipmentNumbers(), QStringList{"ABCD1234567"});
        // The field is emptied only when a number is accepted; the two refusals that follow leave
        // their text in it, exactly as typed.
        QCOMPARE(p.field(), QString());
        p.add("abcd1234567");
        QCOMPARE(p.state->equipmentNumbers(), QStringList{"ABCD1234567"});
        QCOMPARE(p.field(), QString("abcd1234567"));
        p.add("   ");
        QCOMPARE(p.field(), QString("   "));
        QCOMPARE(p.toasts.all(),
                 QStringList({"info:Equipment number already added", "info:Please enter an equipment number"}));
        // Three adds but one signal: only the first changed the list.
        QCOMPARE(changes.count(), 1);

        // Only the ends are trimmed. The space inside stays, so "trlu 58821" becomes "TRLU 58821",
        // and that is the text needed to remove it.
        p.add("trlu 58821");
        p.add("CSLU6004135");
        QCOMPARE(p.state->equipmentNumbers(), QStringList({"ABCD1234567", "TRLU 58821", "CSLU6004135"}));
        QCOMPARE(p.state->printLabel(), QString("Print Receipts (3)"));
        QVERIFY(p.state->canSubmit());
        p.state->_removeEquipmentNumber("TRLU 58821");
        QCOMPARE(p.state->equipmentNumbers(), QStringList({"ABCD1234567", "CSLU6004135"}));
        // Removal goes by value, and a number that is not listed changes nothing.
        p.state->_removeEquipmentNumber("NOT-LISTED");
        QCOMPARE(p.state->equipmentNumbers().size(), 2);

        // Text that was typed but not added has to go with the list.
        p.type("half typed");
        p.state->_clearAll();
        QCOMPARE(p.state->equipmentNumbers(), QStringList());
        QCOMPARE(p.field(), QString());
        QVERIFY(!p.state->canSubmit());

        // Printing an empty list only asks for a number.
        p.print();
        QCOMPARE(p.toasts.all().last(), QString("info:Please add at least one equipment number"));
        // Waiting for the backend to be idle first means that a request sent late would still be
        // counted in the next line.
        QVERIFY(FakeIdle::wait(&p.backend));
        QCOMPARE(p.backend.requests().size(), 0);
    }

    // Printing against the fake backend: the list goes as a JSON array in order; the URLs
    // are the non-empty receiptUrl texts in order, a shared one twice; every other answer
    // shows its text and keeps the list.
    void printing_data()
    {
        // A row with an empty error expects the page to open with the given URLs; a row with a
        // text expects that error toast and no page.
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QString>("error");
        const QString a = "https://receipts.example/a.pdf";
        const QString b = "https://receipts.example/b.pdf";
        // Two different outcomes: this text is for an answer that cannot be used, the next one for
        // a good answer that holds no receipt.
        const QString failed = PrintReceiptsByEquipmentState::failedText;
        const QString none = PrintReceiptsByEquipmentState::noReceiptsText;

        // Of A, B and C only C has a usable URL, so the result is one URL; items without one are
        // skipped and do not fail the print.
        QTest::newRow("three items, one without and one with an empty URL")
            << FakeResponse::json(
                   envelope(QJsonArray{withUrl("A", QJsonValue::Undefined), withUrl("B", ""), withUrl("C", a)}))
            << QStringList{a} << "";
        QTest::newRow("a null URL is none")
            << FakeResponse::json(envelope(QJsonArray{withUrl("A", QJsonValue::Null), withUrl("B", b)}))
            << QStringList{b} << "";
        // The same URL is kept twice, giving a, b, a: each item stands for a receipt to print, so
        // the list must not be reduced to distinct URLs.
        QTest::newRow("a shared URL twice, in order")
            << FakeResponse::json(envelope(QJsonArray{withUrl("A", a), withUrl("B", b), withUrl("C", a)}))
            << QStringList{a, b, a} << "";
        QTest::newRow("refused with errorDetail")
            << FakeResponse::json(QJsonObject{{"success", false}, {"errorDetail", "Equipment not found"}})
            << QStringList{} << "Equipment not found";
        // The data holds a good URL on purpose: a refusal must win over whatever else the answer
        // carries.
        QTest::newRow("refused without errorDetail")
            << FakeResponse::json(QJsonObject{{"success", false}, {"data", QJsonArray{withUrl("A", a)}}})
            << QStringList{} << failed;
        // The text "true" is not the boolean true, so this counts as refused although it looks
        // like a success.
        QTest::newRow("success not exactly true")
            << FakeResponse::json(QJsonObject{{"success", "true"}, {"data", QJsonArray{withUrl("A", a)}}})
            << QStringList{} << failed;
        QTest::newRow("no data") << FakeResponse::json(QJsonObject{{"success", true}}) << QStringList{} << failed;
        // The body of an error status is still read, so the server's own text reaches the user;
        // the next row has no JSON to read and falls back to the general text.
        QTest::newRow("error status with errorDetail")
            << FakeResponse::json(QJsonObject{{"success", false}, {"errorDetail", "Receipt service down"}}, 500)
            << QStringList{} << "Receipt service down";
        QTest::newRow("error status without a map")
            << FakeResponse::raw(502, "text/html", "<html>bad gateway</html>") << QStringList{} << failed;
        QTest::newRow("empty body") << FakeResponse::raw(200, "application/json", "") << QStringList{} << failed;
        // The items are fine but the envelope is missing, so there is no success flag to accept.
        QTest::newRow("a bare list") << FakeResponse::json(QJsonArray{withUrl("A", a)}) << QStringList{} << failed;
        // With success true and data of the wrong shape the answer counts as having no receipts,
        // not as a failure.
        QTest::newRow("data not a list") << FakeResponse::json(envelope(withUrl("A", a))) << QStringList{} << none;
        QTest::newRow("no URL at all") << FakeResponse::json(envelope(
                                              QJsonArray{withUrl("A", QJsonValue::Undefined), withUrl("B", "")}))
                                       << QStringList{} << none;
        QTest::newRow("an empty list") << FakeResponse::json(envelope(QJsonArray{})) << QStringList{} << none;
        // One bad item spoils the whole answer: A's good URL is not printed on its own.
        QTest::newRow("an item not an object") << FakeResponse::json(envelope(QJsonArray{withUrl("A", a), 7}))
                                               << QStringList{} << "Error: a receipt item is not an object";
        QTest::newRow("a URL not a text") << FakeResponse::json(envelope(QJsonArray{withUrl("A", 42)})) << QStringList{}
                                          << "Error: a receipt URL is not a text";
    }

    void printing()
    {
        QFETCH(FakeResponse, response);
        QFETCH(QStringList, urls);
        QFETCH(QString, error);
        Peers p;
        // The same answer is given to every request on this path, so the second try in the error
        // rows gets it too.
        p.backend.on(reprintPath, response);
        for (const char *n : {"mrdu3312079", "TRL58821", "HLXU4402150"})
            p.add(n);
        p.print();

        // Exactly one request, so one print does not ask once per number: all three travel in a
        // single body.
        QCOMPARE(p.backend.requests().size(), 1);
        const FakeRequest request = p.backend.lastRequest();
        QCOMPARE(request.method, QByteArray("POST"));
        // The body is the bare array in the order of adding, with no object around it. The first
        // number was typed in small letters and goes out in capitals.
        QCOMPARE(request.json(), QJsonValue(QJsonArray{"MRDU3312079", "TRL58821", "HLXU4402150"}));
        // Checked for every row, since a failing answer must also give the screen back; a flag
        // left set would block any further try.
        QVERIFY(!p.state->isLoading());
        QVERIFY(!LoadingOverlay::instance()->busy());
        // The list stays for another try, and stays while the receipt page is open.
        QCOMPARE(p.state->equipmentNumbers(), QStringList({"MRDU3312079", "TRL58821", "HLXU4402150"}));
        if (error.isEmpty()) {
            QCOMPARE(p.state->receiptUrls(), urls);
            // An id of 0 stands for no open page, so the id must be set and the host must know it
            // as open.
            QVERIFY(p.state->receiptLayerId() != 0);
            QVERIFY(DialogHost::instance()->isOpen(p.state->receiptLayerId()));
            QVERIFY(p.toasts.all().filter("error:").isEmpty());
        } else {
            // After an error neither the state nor the dialog host may have a layer, otherwise the
            // next print would be blocked by a page that nobody sees.
            QCOMPARE(p.state->receiptLayerId(), 0);
            QCOMPARE(DialogHost::instance()->count(), 0);
            QVERIFY2(p.toasts.all().contains("error:" + error), qPrintable(p.toasts.all().join(" | ")));
            // Another try asks again.
            p.print();
            QCOMPARE(p.backend.requests().size(), 2);
        }
    }

    void backendDown()
    {
        Peers p;
        // With the connection offline the print must end in the same general text as an unusable
        // answer, with the list kept and no page opened.
        p.scope.connectivity().set(Connectivity::Offline);
        p.add("MRDU3312079");
        p.print();
        QVERIFY2(p.toasts.all().contains("error:" + PrintReceiptsByEquipmentState::failedText),
                 qPrintable(p.toasts.all().join(" | ")));
        QCOMPARE(p.state->equipmentNumbers(), QStringList{"MRDU3312079"});
        QCOMPARE(DialogHost::instance()->count(), 0);
    }

    // While the request runs: "Add", delete, "Clear All" and print do nothing, the overlay
    // says what runs and the button "Processing...". Closing the screen then ("Back to
    // Main") takes the overlay with it, and the late answer opens nothing.
    void duringTheRequest_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("answer arrives") << false;
        QTest::newRow("screen closed first") << true;
    }

    void duringTheRequest()
    {
        QFETCH(bool, closed);
        Peers p;
        // The answer is held back until release(), which gives the test a stable moment in which
        // the request is running.
        p.backend.on(reprintPath,
                     FakeResponse::json(envelope(QJsonArray{withUrl("A", "https://receipts.example/a.pdf")}))
                         .heldUntilReleased());
        p.add("MRDU3312079");
        p.add("HLXU8122408");
        QSignalSpy ended(p.state.get(), &PrintReceiptsByEquipmentState::requestEnded);
        // Started without waiting for its end: print() would block here, as the answer comes only
        // with the release further down.
        p.state->_printReceipts();
        // Makes sure that the request has reached the backend before the busy state is looked at.
        QVERIFY(p.backend.waitForHeld(1));
        QVERIFY(p.state->isLoading());
        QVERIFY(!p.state->canSubmit());
        QCOMPARE(p.state->printLabel(), PrintReceiptsByEquipmentState::processingLabel);
        QVERIFY(LoadingOverlay::instance()->busy());
        QCOMPARE(LoadingOverlay::instance()->status(), PrintReceiptsByEquipmentState::fetchingStatus);

        // The helper puts the text in the field itself; that it is still there afterwards shows
        // that "Add" did not take it, and after "Clear All" that this did nothing either.
        p.add("CSLU6004135");
        QCOMPARE(p.field(), QString("CSLU6004135"));
        p.state->_removeEquipmentNumber("MRDU3312079");
        p.state->_clearAll();
        p.state->_printReceipts();
        QCOMPARE(p.state->equipmentNumbers(), QStringList({"MRDU3312079", "HLXU8122408"}));
        QCOMPARE(p.field(), QString("CSLU6004135"));
        // Still one: the second print during the request did not send another.
        QCOMPARE(p.backend.requests().size(), 1);

        if (closed) {
            // Destroying the state in the middle of the request must take down the overlay it put
            // up, or the kiosk would stay covered with no one left to remove it.
            p.state.reset();
            QVERIFY(!LoadingOverlay::instance()->busy());
        }
        // The request is still held even when the state is gone, so its answer really does arrive
        // late, with no screen to receive it.
        QCOMPARE(p.backend.release(), 1);
        QVERIFY(FakeIdle::wait(&p.backend));
        QCOMPARE(p.backend.requests().size(), 1);
        // Leaves before the checks below, because the state pointer is null in this row.
        if (closed) {
            QCOMPARE(DialogHost::instance()->count(), 0);
            return;
        }
        QCOMPARE(ended.count(), 1);
        QVERIFY(!p.state->isLoading());
        QVERIFY(!LoadingOverlay::instance()->busy());
        QCOMPARE(DialogHost::instance()->count(), 1);
        QCOMPARE(p.state->printLabel(), QString("Print Receipts (2)"));
    }

    // The receipt page's completion closes its own layer and empties the list; a screen
    // that goes while its page is open takes the page with it.
    void completionClosesThePage()
    {
        Peers p;
        p.backend.on(reprintPath, FakeResponse::json(envelope(QJsonArray{withUrl("A", "https://r.example/a.pdf")})));
        p.add("MRDU3312079");
        p.print();
        // The id is kept because the state sets its own to 0 on completion.
        const int page = p.state->receiptLayerId();
        // Opened after the receipt page and so above it: closing the top layer instead of the
        // page's own would take this one.
        const int other = otherDialog();
        p.type("typed");
        p.state->_receiptPageCompleted();
        QVERIFY(!DialogHost::instance()->isOpen(page));
        QVERIFY(DialogHost::instance()->isOpen(other));
        QCOMPARE(p.state->receiptLayerId(), 0);
        QCOMPARE(p.state->equipmentNumbers(), QStringList());
        QCOMPARE(p.field(), QString());
        // Closed by hand so that it does not stay open through the rest of the test.
        DialogHost::instance()->close(other);

        p.add("MRDU3312079");
        p.print();
        const int second = p.state->receiptLayerId();
        QVERIFY(DialogHost::instance()->isOpen(second));
        // No second request under an open page.
        p.print();
        // Two in all, one for each list printed; the third call found a page open and sent
        // nothing.
        QCOMPARE(p.backend.requests().size(), 2);
        p.state.reset();
        QVERIFY(!DialogHost::instance()->isOpen(second));

        // A page closed from outside (every layer at once) leaves the list for another try.
        auto state = std::make_unique<PrintReceiptsByEquipmentState>();
        // A fresh state is needed since the one in p was just destroyed; for the same reason
        // p.add() and p.print() cannot be used from here on.
        state->setReceiptPage(&p.page);
        state->equipmentController()->setText("MRDU3312079");
        state->_addEquipmentNumber();
        QCoro::waitFor(state->printReceipts());
        QVERIFY(state->receiptLayerId() != 0);
        // This way of closing does not go through the completion, so the id must fall back to 0 by
        // itself while the numbers stay.
        DialogHost::instance()->closeAll();
        QCOMPARE(state->receiptLayerId(), 0);
        QCOMPARE(state->equipmentNumbers(), QStringList{"MRDU3312079"});
        QCoro::waitFor(state->printReceipts());
        // Four in all: two from the first state and two from this one. The last shows that a page
        // closed from outside does not block printing.
        QCOMPARE(p.backend.requests().size(), 4);
        QVERIFY(DialogHost::instance()->isOpen(state->receiptLayerId()));
    }

    // In the kiosk's window: from the tiles to the reprint screen, numbers typed and added,
    // the receipt page over the whole frame (top bar included), then its end by skip,
    // time-out, the confirmation's Continue, or time-out over the open confirmation. After
    // it the list and field are empty, the reprint screen still shows, the page's layer
    // closed by its id, and the reference lists that the page's reset emptied are full
    // again once the tiles are back, fetched once.
    void afterTheReceiptPageCompletes_data()
    {
        // The test branches on these exact strings. "time-out over dialog" has no comparison of
        // its own and is what remains after the others.
        QTest::addColumn<QString>("end");
        QTest::newRow("skip") << "skip";
        QTest::newRow("time-out") << "time-out";
        QTest::newRow("printed, Continue") << "continue";
        QTest::newRow("time-out over the confirmation") << "time-out over dialog";
    }

    void afterTheReceiptPageCompletes()
    {
        QFETCH(QString, end);
        KioskRig rig;
        rig.answerReceipts({FakeReceipts::a4});
        QVERIFY(rig.load());
        AppState *app = AppState::instance();
        QVERIFY(listsFull(*app));
        QVERIFY(rig.openReprint());
        QVERIFY(!rig.find("chooserTiles")->isVisible());
        QVERIFY(rig.showsText("No equipment numbers added yet"));
        // Typed with spaces and small letters, and the next number is added by Enter, so both ways
        // of adding are covered.
        QVERIFY(rig.addByKeys(" mrdu3312079 "));
        QVERIFY(rig.showsText("MRDU3312079"));
        QVERIFY(rig.addByKeys("hlxu8122408", true));
        QVERIFY(rig.showsText("Print Receipts (2)"));
        QVERIFY(rig.tap("reprintPrintButton"));
        QVERIFY(rig.shows("reprintReceiptPage"));
        PrintReceiptsByEquipmentState *reprint = rig.reprint();
        // Kept to check later that this very layer was closed, as the state's own id is 0 by then.
        const int layer = reprint->receiptLayerId();
        QVERIFY(layer != 0);
        QCOMPARE(rig.lastBodyTo(reprintPath), QJsonValue(QJsonArray{"MRDU3312079", "HLXU8122408"}));

        // Over the whole frame: the top bar lies under it.
        QQuickItem *pageItem = rig.find("reprintReceiptPage");
        const QRectF pageRect = pageItem->mapRectToScene(pageItem->boundingRect());
        QQuickItem *app_ = rig.find("myApp");
        QCOMPARE(pageRect, app_->mapRectToScene(app_->boundingRect()));
        ReceiptScreenState *page = rig.receiptPage();
        QVERIFY(page);
        // The answer had three items and only one usable URL, so the page gets one.
        QCOMPARE(page->urlsToProcess(), QStringList{rig.backend.urlOf(FakeReceipts::a4).toString()});
        QTRY_VERIFY_WITH_TIMEOUT(!page->loading(), printWaitMs);
        QVERIFY(!page->hasError());
        QVERIFY(rig.h.waitForFrame());
        // The list stays while the page is open.
        QCOMPARE(reprint->equipmentNumbers().size(), 2);
        // Drops the start-up fetches and the reprint request from the record. The counts at the
        // end then cover only what the page's end set off.
        rig.backend.clearRequests();

        // Stays 0 except in the time-out row, where a foreign dialog is open that must survive the
        // page.
        int other = 0;
        if (end == "skip") {
            QVERIFY(rig.tap("receiptSkipButton"));
        } else if (end == "time-out") {
            other = otherDialog();
            // Moves the test clock on by the full time-out, so the page ends at once without real
            // waiting.
            rig.clock.advance(ReceiptScreenState::timeoutMs);
        } else {
            QVERIFY(rig.tap("receiptPrintButton"));
            QVERIFY(rig.shows("printConfirmationButton", printWaitMs));
            // The job went to the capturing sink, so nothing reaches a printer.
            QCOMPARE(rig.sink.jobs.size(), 1);
            if (end == "continue")
                QVERIFY(rig.tap("printConfirmationButton"));
            else
                rig.clock.advance(ReceiptScreenState::timeoutMs);
        }
        QVERIFY(rig.gone("reprintReceiptPage"));
        QVERIFY(!DialogHost::instance()->isOpen(layer));
        QCOMPARE(reprint->receiptLayerId(), 0);
        // In the last row the page ends while its confirmation is open, and that dialog must go
        // with it and not stay over the reprint screen.
        QVERIFY(rig.gone("printConfirmationButton"));
        if (other) {
            QVERIFY(DialogHost::instance()->isOpen(other));
            DialogHost::instance()->close(other);
        }
        QCOMPARE(DialogHost::instance()->count(), 0);
        QVERIFY(rig.shows("printReceiptsByEquipment"));
        // The same pointer as before: the screen lay under the page the whole time and was not
        // made again.
        QCOMPARE(rig.reprint(), reprint);
        QVERIFY(rig.showsText("No equipment numbers added yet"));
        QCOMPARE(reprint->equipmentNumbers(), QStringList());
        QCOMPARE(rig.text("kioskTextInput"), QString());

        // The page's reset emptied the lists; the chooser fetched them again, once.
        QVERIFY(rig.settle());
        QVERIFY(listsFull(*app));
        // Going back to the tiles must not start another fetch, which the counts below would show
        // as 2.
        QVERIFY(rig.tap("reprintBackButton"));
        QVERIFY(rig.shows("chooserTiles"));
        QVERIFY(rig.settle());
        QVERIFY(listsFull(*app));
        // A fetch still on its way would escape the count, so the backend must be idle first.
        QVERIFY(FakeIdle::wait(&rig.backend));
        for (const auto &[path, list] : kLists)
            QVERIFY2(rig.requestsTo(path) == 1, qPrintable(path));
        // The completion must not send the same print again.
        QCOMPARE(rig.requestsTo(reprintPath), 0);
        // The downloaded PDFs must be gone once the page has ended.
        QCOMPARE(rig.tmp.files(), QStringList());
        // "is not defined" is how QML words a reference error, such as one from a handler that
        // runs on after its page was taken down.
        QVERIFY2(!rig.log.contains("is not defined") && !rig.log.contains("completion failed"),
                 qPrintable(rig.log.lines().join('\n')));
    }

    // A refresh already under way when the page's reset comes is not doubled: it stores its
    // answers after the reset, and the lists are full.
    void noSecondRefreshWhileOneRuns()
    {
        KioskRig rig;
        const QString customers = kLists.first().first;
        // Replaces the answer set by the rig, so the chooser's first refresh cannot end before the
        // release.
        rig.backend.on(customers, FakeResponse::json(kLists.first().second).heldUntilReleased());
        rig.answerReceipts({FakeReceipts::a4});
        // load() would wait for the refresh to end and fail, as one of its answers is held.
        QVERIFY(rig.loadWindow());
        QVERIFY(rig.backend.waitForHeld(1, 5000, customers));
        ChooseServiceState *chooser = rig.chooser();
        QVERIFY(chooser->fetching());
        // The overlay of the running refresh takes touches: the screen is driven by its state.
        chooser->_showPrintReceipts();
        QVERIFY(rig.shows("printReceiptsByEquipment"));
        PrintReceiptsByEquipmentState *reprint = rig.reprint();
        reprint->equipmentController()->setText("MRDU3312079");
        reprint->_addEquipmentNumber();
        // Waiting is fine here: the reprint answer is not held, only the customers list is.
        QCoro::waitFor(reprint->printReceipts());
        QVERIFY(rig.shows("receiptScreen"));
        ReceiptScreenState *page = rig.receiptPage();
        QTRY_VERIFY_WITH_TIMEOUT(!page->loading(), printWaitMs);
        // Made just before the completion, so the single signal it counts is the one from the
        // page's end.
        QSignalSpy resets(AppState::instance(), &AppState::stateReset);
        page->_handleComplete();
        QCOMPARE(resets.count(), 1);
        // The reset cleared what the running refresh had stored so far; the lists are filled only
        // after the release.
        QVERIFY(listsEmpty(*AppState::instance()));
        QVERIFY(rig.gone("reprintReceiptPage"));
        QVERIFY(chooser->fetching());

        QCOMPARE(rig.backend.release(customers), 1);
        QVERIFY(rig.settle());
        QVERIFY(FakeIdle::wait(&rig.backend));
        // The record was not cleared in this test, so a count of one covers the start-up fetch as
        // well and leaves no room for a second refresh.
        QCOMPARE(rig.requestsTo(customers), 1);
        QVERIFY(listsFull(*AppState::instance()));
    }

    // "Back to Main" in the window while the request is held: the button stays enabled (the
    // busy overlay takes taps, so it is pressed through its signal), the tiles come back,
    // and the answer opens nothing.
    void backToMainDuringTheRequest()
    {
        KioskRig rig;
        QVERIFY(rig.load());
        // Set after the window is up, so the held answer is in place before the first print.
        rig.backend.on(
            reprintPath,
            FakeResponse::json(envelope(QJsonArray{withUrl("A", rig.backend.urlOf(FakeReceipts::a4).toString())}))
                .heldUntilReleased());
        QVERIFY(rig.openReprint());
        QVERIFY(rig.addByKeys("MRDU3312079"));
        QVERIFY(rig.tap("reprintPrintButton"));
        QVERIFY(rig.backend.waitForHeld(1, 5000, reprintPath));
        QVERIFY(rig.showsText("Processing..."));
        // The delete buttons are numbered from 1, so this is the one of the only row.
        QVERIFY(!rig.find("reprintAddButton")->isEnabled());
        QVERIFY(!rig.find("reprintClearButton")->isEnabled());
        QVERIFY(!rig.find("reprintDelete_1")->isEnabled());
        QQuickItem *back = rig.find("reprintBackButton");
        QVERIFY(back->isEnabled());
        QVERIFY(QMetaObject::invokeMethod(back, "clicked"));
        QVERIFY(rig.shows("chooserTiles"));
        QVERIFY(rig.gone("printReceiptsByEquipment"));
        QVERIFY(!LoadingOverlay::instance()->busy());
        QCOMPARE(rig.backend.release(reprintPath), 1);
        QVERIFY(FakeIdle::wait(&rig.backend));
        QVERIFY(rig.h.waitForFrame());
        QCOMPARE(DialogHost::instance()->count(), 0);
        // Asked after the late answer has come in and a frame has been drawn, by when a page
        // opened by it would be found.
        QVERIFY(!rig.find("receiptScreen"));
        QVERIFY(!LoadingOverlay::instance()->busy());
    }

    // A URL that two items share is downloaded twice, into two files, and printed twice.
    void sharedUrlDownloadedTwice()
    {
        KioskRig rig;
        const QString url = rig.backend.urlOf(FakeReceipts::a4).toString();
        rig.backend.on(reprintPath, FakeResponse::json(envelope(QJsonArray{withUrl("A", url), withUrl("B", url)})));
        QVERIFY(rig.load());
        QVERIFY(rig.openReprint());
        QVERIFY(rig.addByKeys("MRDU3312079"));
        QVERIFY(rig.addByKeys("HLXU8122408"));
        // Leaves only the downloads and the reprint request in the record from here on.
        rig.backend.clearRequests();
        QVERIFY(rig.tap("reprintPrintButton"));
        QVERIFY(rig.shows("receiptScreen"));
        ReceiptScreenState *page = rig.receiptPage();
        QTRY_VERIFY_WITH_TIMEOUT(!page->loading(), printWaitMs);
        QCOMPARE(rig.requestsTo(FakeReceipts::a4), 2);
        const QStringList paths = page->localPdfPaths();
        QCOMPARE(paths.size(), 2);
        // Two separate files: with one shared path the second download would write over the first.
        QVERIFY(paths.at(0) != paths.at(1));
        QVERIFY(rig.showsText("Your 2 receipts are ready"));
        QVERIFY(rig.tap("receiptPrintButton"));
        QVERIFY(rig.shows("printConfirmationButton", printWaitMs));
        // Both receipts go out as one job under the combined name, not as a job each.
        QCOMPARE(rig.sink.jobs.size(), 1);
        QCOMPARE(rig.sink.jobs.first().jobName, PdfService::combinedJobName);
        QVERIFY(rig.tap("printConfirmationButton"));
        QVERIFY(rig.gone("receiptScreen"));
        QVERIFY(rig.settle());
        QVERIFY(FakeIdle::wait(&rig.backend));
    }

    // The screen empty, with three numbers, and processing, looked at: nothing clipped,
    // touch targets of at least 44 px.
    void screenshots_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("scene");
        // Two sizes by three scenes give six rows with tags such as "three_1280x720". The tag
        // becomes part of the picture's file name, so it has to be different for each row.
        for (const QSize size : {QSize(1280, 720), QSize(1920, 1080)})
            for (const char *scene : {"empty", "three", "processing"})
                QTest::addRow("%s_%dx%d", scene, size.width(), size.height()) << size << QString(scene);
    }

    void screenshots()
    {
        QFETCH(QSize, size);
        QFETCH(QString, scene);
        KioskRig rig;
        // Only the "processing" scene sends this request. Its answer has no receipts, so releasing
        // it at the end opens no page.
        rig.backend.on(reprintPath, FakeResponse::json(envelope(QJsonArray{})).heldUntilReleased());
        QVERIFY(rig.load(size));
        // A held answer goes out before the window does.
        const auto release = qScopeGuard([&rig] {
            // The guard is declared after the rig and so runs before the rig is destroyed, even
            // when a check above returns early. In scenes without a request nothing is released
            // and there is no wait.
            if (rig.backend.release(reprintPath) > 0)
                QTest::qWaitFor([&rig] { return !LoadingOverlay::instance()->busy(); });
        });
        QVERIFY(rig.openReprint());
        if (scene != "empty") {
            for (const char *n : {"MRDU3312079", "HLXU8122408", "TRL58821"})
                QVERIFY(rig.addByKeys(n));
            QVERIFY(rig.showsText("Print Receipts (3)"));
        }
        if (scene == "processing") {
            QVERIFY(rig.tap("reprintPrintButton"));
            QVERIFY(rig.backend.waitForHeld(1, 5000, reprintPath));
            QVERIFY(rig.showsText("Processing..."));
            QVERIFY(rig.find("reprintPrintRing")->isVisible());
        }
        // The keyboard the field called up is put away for the picture.
        rig.window()->contentItem()->forceActiveFocus();
        // A toast still showing would lie over the screen in the picture.
        QTRY_VERIFY(!LoadingOverlay::instance()->toastVisible());
        QVERIFY(rig.h.waitForFrame());
        const QImage image = rig.h.grab();
        Screenshot::save(image, QStringLiteral("print_receipts_by_equipment_%1").arg(QTest::currentDataTag()));
        // The picture has one pixel for each scene unit, which the colour check below relies on
        // when it uses scene coordinates as pixels.
        QCOMPARE(image.size(), size);

        QStringList targets{"reprintBackButton", "reprintField", "reprintAddButton", "reprintClearButton",
                            "reprintPrintButton"};
        // Delete buttons exist only when there are rows. The first and the last of the three are
        // checked, as the last is the likeliest to be cut off.
        if (scene != "empty")
            targets << "reprintDelete_1"
                    << "reprintDelete_3";
        for (const QString &name : targets)
            QVERIFY2(rig.touchTarget(name, size), qPrintable(name));
        if (scene == "empty")
            QVERIFY(rig.showsText("No equipment numbers added yet"));
        // The header's red bar is in the picture (dimmed under the busy overlay).
        QQuickItem *bar = ScreenRig::below(rig.find("reprintHeader"), "headerUnderline");
        const QRect barRect = bar->mapRectToScene(bar->boundingRect()).toRect();
        // The rectangle is drawn in by 4 at the sides and 1 at top and bottom to keep blended
        // edges out: a bar of 100x6 is searched over 92x4. In the busy scene the expected colour
        // is the red at 60 percent: 187, 16, 30 becomes 112, 10, 18, which is 0x700A12.
        if (scene != "processing")
            QVERIFY(Screenshot::containsColor(image, barRect.adjusted(4, 1, -4, -1), QColor(0xFFBB101E), 40));
        else
            QVERIFY(Screenshot::containsColor(image, barRect.adjusted(4, 1, -4, -1), QColor(0xFF700A12), 40));
    }
};

// The test class is declared in a source file and not in a header, so its generated meta-object
// code has to be included after it.
QTEST_MAIN(TestPrintReceiptsByEquipment)
#include "tst_print_receipts_by_equipment.moc"
