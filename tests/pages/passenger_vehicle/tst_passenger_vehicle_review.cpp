// The passenger vehicle's review page against the fake backend: the record each of its
// three submissions sends, the gate told only after acceptance, the outcome texts, an
// out-gate whose page went away, and the page in the kiosk window.
#include "app_state.h"
#include "clock.h"
#include "dialog_host.h"
#include "fake_backend.h"
#include "fake_idle.h"
#include "fake_position.h"
#include "fake_updater.h"
#include "fonts.h"
#include "iso_time.h"
#include "loading_overlay.h"
#include "passenger_vehicle_review.h"
#include "review_maps.h"
#include "review_support.h"
#include "screen_rig.h"
#include "screenshot.h"
#include "translations.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

using Page = PassengerVehicleReviewState;
// Which of the two paths a submission uses is the main decision under test: the update closes a
// found record, the add creates a new one.
const QString addPath = ReviewFixtures::addRecordPath;
const QString updatePath = ReviewFixtures::updateRecordPath;

// The record the lookup found: keys the kiosk does not know, its own note and plate key.
const QJsonObject kFound{{"id", 8802},
                         {"equipmentNumber", "PV4821"},
                         {"equipmentType", "LicensePlate"},
                         {"timeIn", "2026-12-26T08:00:00Z"},
                         {"note", "came in for the marine office"},
                         {"licensePlate", "PV4821"},
                         {"equipment", QJsonArray{QJsonObject{{"equipmentType", "Other"}}}},
                         {"yardSection", QJsonObject{{"row", 3}, {"tags", QJsonArray{"a", "b"}}}}};

// The passenger visit: in or out, with the lookup's mark and record, the driver map changed.
QJsonObject passengerVisit(bool outgate, const QJsonValue &plateFound = QJsonValue(),
                           const QJsonValue &foundData = QJsonValue(), const QJsonObject &driverSet = {},
                           const QStringList &driverRemove = {})
{
    // Both directions start from the in-gate fixture, and an out-gate only swaps movementType. The
    // driver fields are therefore the same in both, and the expected bodies can share their
    // values.
    QJsonObject visit = ReviewFixtures::withDriver(ReviewFixtures::visit("passengerIngate"), driverSet, driverRemove);
    if (outgate)
        visit.insert("movementType", "OUT-GATE");
    QJsonObject holder = visit.value("driverHolder").toObject();
    if (!plateFound.isUndefined())
        holder.insert("isPlateFound", plateFound);
    if (!foundData.isUndefined())
        holder.insert("foundData", foundData);
    // value() gave a copy of the nested object, so changes to holder reach the visit only through
    // this insert.
    visit.insert("driverHolder", holder);
    return visit;
}

// The page without a window, on an AppState of its own. Tests submit through it, then read the
// backend for what was sent, the gate recorder for what the gate was told and ReviewAlerts for
// what the driver sees.
struct Rig
{
    FakeBackend backend;
    BackendScope scope{backend};
    GateRecorder gate;
    ManualClock clock;
    AppState state;
    std::unique_ptr<Page> page;

    explicit Rig(const QJsonObject &visit)
    {
        // The default answers go in first, so a test can replace one with backend.on() after the
        // rig is built, as refusals() does.
        ReviewFixtures::serveDefaults(backend);
        // The clock is set on the class, not on a page, so it is in place before the page exists
        // and has to be taken back in the destructor.
        ReviewController::setClock(&clock);
        ReviewFixtures::apply(state, visit);
        page = std::make_unique<Page>();
        page->setAppState(&state);
    }
    ~Rig()
    {
        // The page goes first, while the state, clock and backend it works with still exist. After
        // a test that already dropped the page, this reset does nothing.
        page.reset();
        DialogHost::instance()->closeAll();
        // The clock is a member of this rig, so leaving it set would give later controllers a
        // dangling pointer.
        ReviewController::setClock(nullptr);
    }
    // Confirms and waits up to 5000 ms for the page to stop being busy. A confirm that did nothing
    // would also return true, so callers check the requests or the alert as well. It uses the page
    // and must not be called after page.reset().
    bool submit()
    {
        page->confirm();
        return QTest::qWaitFor([this] { return !page->busy(); }, 5000);
    }
};

// Kept in a base listed before ScreenRig, so the fakes are constructed before the window rig and
// destroyed after it.
struct PageFakes
{
    FakeBackend backend;
    BackendScope scope{backend};
    FakePosition position;
    UpdateServiceScope update;
    GateRecorder gate;
};
struct PageRig : PageFakes, ScreenRig
{
};

} // namespace

class TestPassengerVehicleReview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A failed check here makes QTest skip the test functions, so none of them runs on a
    // half-prepared case.
    void initTestCase() { QVERIFY(ScreenRig::startCase(10)); }
    void cleanup() { ScreenRig::resetSingletons(); }

    // The found record goes back as it came, with the plate entry, the out time and the
    // notes, and without its licensePlate key.
    void closesTheFoundRecord_data()
    {
        QTest::addColumn<QString>("driverNote");
        QTest::newRow("no driver note") << QString();
        QTest::newRow("driver note") << QStringLiteral("Left by the north lane");
    }
    void closesTheFoundRecord()
    {
        QFETCH(QString, driverNote);
        // The plate is given in lower case, yet the plate entry, the note and the alert are all
        // expected to carry PV4821.
        Rig r(passengerVisit(true, true, kFound, {{"passengerNote", driverNote}, {"transportationNumber", "pv4821"}}));
        QVERIFY(r.submit());
        QCOMPARE(r.backend.requests().size(), 1);
        QCOMPARE(r.backend.lastRequest().path, updatePath);
        const QJsonObject body = r.backend.lastRequest().json().toObject();

        // The manual clock is not advanced here, so the time read after the submission equals the
        // one written into the body, and timeOut and createdDate can be compared exactly.
        const QString now = IsoTime::utcText(r.clock.now());
        // Starting from the found record makes the final comparison cover what must survive
        // untouched: id, timeIn, the record's own note and the nested yardSection.
        QJsonObject expected = kFound;
        expected.remove("licensePlate");
        // insert() replaces the value under an existing key. The "Other" entry that came with the
        // record must be gone, not joined by the plate entry.
        expected.insert("equipment",
                        QJsonArray{QJsonObject{{"equipmentType", "LicensePlate"}, {"equipmentNumber", "PV4821"}}});
        expected.insert("timeOut", now);
        // The generated note comes first and is marked as not the user's; a driver note follows as
        // a second entry. Arrays compare in order, so swapping the two would fail.
        QJsonArray notes{QJsonObject{{"note", "Passenger vehicle PV4821 has been outgated."},
                                     {"createdBy", "TAMSEL Lanewick"},
                                     {"createdDate", now},
                                     {"isUserNote", false}}};
        if (!driverNote.isEmpty())
            notes.append(QJsonObject{
                {"note", driverNote}, {"createdBy", "TAMSEL Lanewick"}, {"createdDate", now}, {"isUserNote", true}});
        expected.insert("equipmentNotes", notes);
        QCOMPARE(body, expected);

        QCOMPARE(r.gate.calls.size(), 1);
        // The gate gets OUTGATE without a hyphen although the visit's movementType is OUT-GATE,
        // while an in-gate is reported as IN-GATE. The two spellings are not interchangeable.
        QCOMPARE(r.gate.calls.first().movementType, QStringLiteral("OUTGATE"));
        QCOMPARE(r.gate.calls.first().yard, QStringLiteral("TAMSEL"));
        QCOMPARE(ReviewAlerts::top().type, AlertType::success);
        QCOMPARE(ReviewAlerts::top().message, Page::outgatedText("PV4821"));
    }

    // The adds: an in-gate, an out-gate that found no record, and one whose found mark
    // came without a record (it must not send nothing, nor an empty update).
    void addsARecord_data()
    {
        QTest::addColumn<QJsonObject>("visit");
        QTest::addColumn<bool>("outgate");
        QTest::addColumn<QString>("note");

        QTest::newRow("in-gate") << passengerVisit(false) << false << "Visitor for the marine office";
        // With the driver's note removed, the record still has to carry a note key, holding an
        // empty text.
        QTest::newRow("in-gate empty note") << passengerVisit(false, {}, {}, {}, {"passengerNote"}) << false << "";
        // An explicit false mark sends an out-gate to the add, because there is no earlier record
        // to close.
        QTest::newRow("out-gate not found") << passengerVisit(true, false) << true << "Visitor for the marine office";
        QTest::newRow("found mark without record")
            << passengerVisit(true, true) << true << "Visitor for the marine office";
        QTest::newRow("found mark, null record")
            << passengerVisit(true, true, QJsonValue::Null) << true << "Visitor for the marine office";
    }
    void addsARecord()
    {
        QFETCH(QJsonObject, visit);
        QFETCH(bool, outgate);
        QFETCH(QString, note);
        Rig r(visit);
        QVERIFY(r.submit());
        QCOMPARE(r.backend.requests().size(), 1);
        QCOMPARE(r.backend.lastRequest().path, addPath);
        const QString now = IsoTime::utcText(r.clock.now());
        // The whole body is compared, so an extra key fails as well. Here the driver's note is a
        // plain text under note, whereas the update puts it into the equipmentNotes list.
        QJsonObject expected{
            {"equipment", QJsonArray{QJsonObject{{"equipmentType", "LicensePlate"}, {"equipmentNumber", "PV4821"}}}},
            {"timeIn", now},
            {"transportationCompany", "HARBOURLINE TRUCKING"},
            {"driverLicenseNumber", "05522319"},
            {"driverFirstName", "LENA"},
            {"driverLastName", "OKAFOR"},
            {"note", note},
        };
        // An out-gate without a record is entered and closed at once, so timeIn and timeOut hold
        // the same instant.
        if (outgate)
            expected.insert("timeOut", now);
        QCOMPARE(r.backend.lastRequest().json().toObject(), expected);
        QCOMPARE(r.gate.calls.size(), 1);
        QCOMPARE(r.gate.calls.first().movementType, outgate ? QStringLiteral("OUTGATE") : QStringLiteral("IN-GATE"));
        QCOMPARE(ReviewAlerts::top().message, outgate ? Page::outgatedText("PV4821") : Page::ingatedText("PV4821"));
    }

    // The last column is the exact alert text. A list of messages appears in brackets, ["x"] as
    // [x], and a plain text appears as it is. When the answer gives no usable message, the page's
    // own text for the direction takes over.
    void refusals_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("outgate");
        QTest::addColumn<QString>("text");
        const QJsonObject list{{"success", false}, {"messages", QJsonArray{"x"}}};
        const QJsonObject empty{{"success", false}, {"messages", QJsonArray{}}};
        QTest::newRow("messages list") << FakeResponse::json(list) << false << false << "[x]";
        QTest::newRow("messages text") << FakeResponse::json(QJsonObject{{"success", false}, {"messages", "No"}})
                                       << false << true << "No";
        // The answer is the same list as in the first row, so seeing the connectivity text instead
        // of [x] shows that the offline state decides.
        QTest::newRow("connectivity") << FakeResponse::json(list) << true << false << "[Connectivity Failure]";
        // An empty list must lead to the page's own text, not to a bare pair of brackets.
        QTest::newRow("empty messages") << FakeResponse::json(empty) << false << false << Page::ingateFailedText;
        // Valid JSON that is not an object counts as a refusal too, here a list and in the next
        // row a text.
        QTest::newRow("not a map") << FakeResponse::json(QJsonArray{1, 2}) << false << true << Page::outgateFailedText;
        QTest::newRow("a text") << FakeResponse::json(QJsonValue("fine")) << false << false << Page::ingateFailedText;
    }
    void refusals()
    {
        QFETCH(FakeResponse, response);
        QFETCH(bool, offline);
        QFETCH(bool, outgate);
        QFETCH(QString, text);
        // The false mark sends the out-gate rows to the add as well, so the answer registered for
        // addPath serves both directions.
        Rig r(passengerVisit(outgate, false));
        r.backend.on(addPath, response);
        if (offline)
            r.scope.connectivity().set(Connectivity::Offline);
        QVERIFY(r.submit());
        // submit() only waits for the page to stop being busy, so the alert gets a wait of its own
        // before it is read.
        QVERIFY(ReviewAlerts::waitForAlert());
        QCOMPARE(ReviewAlerts::top().type, AlertType::error);
        QCOMPARE(ReviewAlerts::top().message, text);
        // A refusal leaves no trace at the gate, and the page stays open for another try: not
        // accepted, with confirm available again.
        QVERIFY(r.gate.calls.isEmpty());
        QVERIFY(!r.page->accepted());
        QVERIFY(r.page->canConfirm());
    }

    // The gate is told only once the backend accepted, and still when the page is gone by then.
    void acceptedAfterThePageWent_data()
    {
        QTest::addColumn<bool>("outgate");
        QTest::newRow("out-gate") << true;
        QTest::newRow("in-gate") << false;
    }
    void acceptedAfterThePageWent()
    {
        QFETCH(bool, outgate);
        // The out-gate carries the found record and so takes the update, the in-gate takes the
        // add. Together the rows cover the page's loss on both paths.
        Rig r(outgate ? passengerVisit(true, true, kFound) : passengerVisit(false));
        const QString path = outgate ? updatePath : addPath;
        r.backend.on(
            path,
            FakeResponse::json(ReviewFixtures::answer(outgate ? "recordUpdated" : "recordAdded")).heldUntilReleased());
        r.page->confirm();
        QVERIFY(r.backend.waitForHeld(1));
        // The backend has the request but has not answered, so a gate call at this point would be
        // premature.
        QVERIFY(r.gate.calls.isEmpty());
        // The page is destroyed with its request in flight. What follows may look only at the
        // backend, the gate and the dialogs.
        r.page.reset();
        QCOMPARE(r.backend.release(), 1);
        QTRY_COMPARE(r.gate.calls.size(), 1);
        // Waiting until the backend is idle gives a late alert or a further request the chance to
        // appear before the checks that expect none.
        QVERIFY(FakeIdle::wait(&r.backend));
        QCOMPARE(r.gate.calls.first().movementType, outgate ? QStringLiteral("OUTGATE") : QStringLiteral("IN-GATE"));
        QCOMPARE(DialogHost::instance()->count(), 0);
        QCOMPARE(r.backend.requests().size(), 1);
    }

    void pageMarks()
    {
        Rig r(passengerVisit(true, true, kFound, {{"passengerNote", "  "}}));
        QVERIFY(r.page->isOutgate());
        QVERIFY(r.page->isPlateFound());
        QCOMPARE(r.page->foundData(), std::optional<QJsonObject>(kFound));
        QVERIFY(r.page->showsNote()); // blanks are text; the row shows "-"
        // This map has no found mark, and isPlateFound() is false afterwards: the update replaces
        // the driver details instead of merging into them.
        r.state.updateDriverDetails(QJsonObject{{"driverDetails", QJsonObject{{"passengerNote", ""}}}});
        QVERIFY(!r.page->showsNote());
        QVERIFY(!r.page->isPlateFound());
        // keys() comes back sorted, so the expected names are in alphabetical order. The lookup's
        // mark and record are not among what the page reviews.
        QCOMPARE(r.page->reviewMap().keys(), (QStringList{"driverLicenseNumber", "firstName", "lastName",
                                                          "licensePlate", "note", "transportationCompany"}));
    }

    // The router's page 2 in the kiosk window, in and out, with blank values shown as "-";
    // pictures in English and Punjabi at both sizes.
    void inWindow_data()
    {
        QTest::addColumn<bool>("outgate");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        // Two directions, two languages and two sizes give eight rows. Each tag, such as
        // out_Punjabi_1280x720, is also the end of the picture's name, so it must stay unique.
        for (bool out : {false, true})
            for (const char *language : {"English", "Punjabi"})
                for (QSize size : {QSize(1280, 720), QSize(1920, 1080)})
                    QTest::newRow(qPrintable(QStringLiteral("%1_%2_%3x%4")
                                                 .arg(out ? "out" : "in", language)
                                                 .arg(size.width())
                                                 .arg(size.height())))
                        << out << language << size;
    }
    void inWindow()
    {
        QFETCH(bool, outgate);
        QFETCH(QString, language);
        QFETCH(QSize, size);
        PageRig rig;
        // The window works with the shared AppState, not one owned by the rig, so language and
        // visit are both set on the instance before the window loads.
        AppState::instance()->updateLanguage(language);
        // The out-gate gets a last name of three blanks and no note, which provides the "-" and
        // the hidden note row checked below. The in-gate keeps the fixture's values.
        const QJsonObject visit = outgate ? passengerVisit(true, true, kFound, {{"lastName", "   "}}, {"passengerNote"})
                                          : passengerVisit(false);
        ReviewFixtures::apply(*AppState::instance(), visit);
        QVERIFY2(rig.loadWindow(size), qPrintable(rig.h.errors()));
        QVERIFY(rig.shows("passengerVehicleReview"));
        // Both items must exist in either direction, as only their visibility differs. The check
        // also guards the pointers used next.
        QVERIFY(rig.find("outgateLabel") && rig.find("noteRow"));
        QCOMPARE(rig.find("outgateLabel")->isVisible(), outgate);
        QVERIFY(rig.shows("driverPanel"));
        // The row is hidden for want of a note, not because of the direction: in pageMarks an
        // out-gate with a note reports showsNote().
        QCOMPARE(rig.find("noteRow")->isVisible(), !outgate);
        QVERIFY(rig.showsText("Driver Information"));
        QVERIFY(rig.showsText("PV4821"));
        if (outgate)
            QVERIFY(rig.showsText("-"));
        else
            QVERIFY(rig.showsText("Visitor for the marine office"));
        for (const char *button : {"reviewPrevious", "reviewConfirm"}) {
            QQuickItem *b = rig.find(button);
            QVERIFY(b);
            // The rectangle is mapped to the scene first, so any scaling of the page counts
            // towards the height.
            QVERIFY(b->mapRectToScene(b->boundingRect()).height() >= 44);
            // At the foot, in the window without scrolling.
            QVERIFY2(QRectF(QPointF(0, 0), QSizeF(size)).contains(b->mapRectToScene(b->boundingRect())), button);
        }
        // A grab taken before a frame is drawn could miss the current state of the page.
        QVERIFY(rig.h.waitForFrame());
        Screenshot::save(rig.h.grab(), "passenger_review_" + QString::fromLatin1(QTest::currentDataTag()));
    }
};

// Provides main() and runs the private slots. The .moc include after it is needed because the
// Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestPassengerVehicleReview)
#include "tst_passenger_vehicle_review.moc"
