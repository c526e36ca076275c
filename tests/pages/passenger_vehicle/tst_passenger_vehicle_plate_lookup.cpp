// The passenger plate lookup step against the fake backend: what is sent, which answers
// are found, not found or a failure that keeps the driver on the step, a double start,
// and the step in a real window.
#include "fake_backend.h"
#include "fake_idle.h"
#include "flow_step_rig.h"
#include "flow_walk.h"
#include "fonts.h"
#include "ingate_flow_state.h"
#include "loading_overlay.h"
#include "outgate_flow_controller.h"
#include "passenger_vehicle_plate_lookup.h"
#include "screen_rig.h"
#include "screenshot.h"
#include "step_kind.h"
#include "typing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

using Step = PassengerVehiclePlateLookupState;
// The tests check the number and body of the requests but not their path, so registering answers
// under this path is what ties the step to the endpoint.
const QString kPath = QStringLiteral("MiscellaneousEquipment/FindMiscEquipmentByPlate");

// Text that is malformed or holds no JSON object comes back as an empty object without an error. A
// typo in a row expecting notFound could therefore go unnoticed, because `{}` is itself expected
// to give notFound.
QJsonObject obj(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// The step on its own, without a window or a flow. Declaration order matters: the step is given
// pointers to visit, app and clock, so it comes last and is destroyed first, and the scope refers
// to the backend declared above it.
struct Lookup
{
    FakeBackend backend;
    BackendScope scope{backend};
    IngateFlowState visit;
    AppState app;
    ManualClock clock;
    std::unique_ptr<Step> step = std::make_unique<Step>(StepContext{&visit, &app, &clock});

    // Starts a lookup and waits for its end; false means lookupEnded did not come within 5000 ms.
    // The spy is attached before the start so that an end sent during the call is recorded too.
    bool lookUp()
    {
        QSignalSpy ended(step.get(), &Step::lookupEnded);
        step->_lookupPlate();
        // wait() reacts only to a new emission, so the list is checked first. Otherwise a lookup
        // that had already ended would sit out the timeout and count as failed.
        return !ended.isEmpty() || ended.wait(5000);
    }
};

// The first two each stand for one signal of the step. failed stands for neither: the driver gets
// a toast and stays where they are.
enum class Outcome { found, notFound, failed };

// A found record with keys the kiosk does not know.
const QJsonObject kRecord{{"id", 77},
                          {"equipmentNumber", "AB 12"},
                          {"driverFirstName", "ANA"},
                          {"timeIn", "2026-12-26T08:00:00Z"},
                          {"note", "own"},
                          {"licensePlate", "AB 12"},
                          {"extra", QJsonObject{{"k", QJsonArray{1, 2}}}}};

// A base class and not members of LookupRig, because bases are built before members and in the
// order listed. The fake backend is thus in place before FlowStepRig is constructed and outlives
// it.
struct LookupPeers
{
    FakeBackend backend;
    BackendScope scope{backend};
};
struct LookupRig : LookupPeers, FlowStepRig
{
};

} // namespace

// QTest needs the metatype to carry Outcome through addColumn and QFETCH. The macro specialises a
// Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Outcome)

class TestPassengerVehiclePlateLookup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Fonts::install();
        LoadingOverlay::instance()->setToastDuration(10);
    }
    // QTest runs this after each data row. The overlay is one shared instance, and its toast text
    // and busy state are compared below, so leftovers from one row could decide the next.
    void cleanup() { ScreenRig::resetSingletons(); }

    // What separates notFound from failed is whether a JSON object arrived, not the HTTP status. A
    // 500 with a JSON map is notFound, while a 500 with an HTML page is failed. Found needs both
    // success true and a filled map under data.
    void answers_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<Outcome>("outcome");

        const QJsonObject found{{"success", true}, {"data", kRecord}};
        QTest::newRow("found map") << FakeResponse::json(found) << false << Outcome::found;
        QTest::newRow("refusal 404")
            << FakeResponse::json(
                   obj(R"({"success": false, "messages": "No vehicle", "errors": ["No vehicle with plate AB 12 is in."]})"),
                   404)
            << false << Outcome::notFound;
        QTest::newRow("refusal 200") << FakeResponse::json(obj(R"({"success": false, "messages": ["none"]})")) << false
                                     << Outcome::notFound;
        // success true alone is not enough; without a data key there is no record to hand on.
        QTest::newRow("success no data") << FakeResponse::json(obj(R"({"success": true, "messages": "x"})")) << false
                                         << Outcome::notFound;
        // The list is not empty, so this row fails a check that only asks whether data holds
        // something.
        QTest::newRow("success list data")
            << FakeResponse::json(obj(R"({"success": true, "data": [1]})")) << false << Outcome::notFound;
        QTest::newRow("success empty data")
            << FakeResponse::json(obj(R"({"success": true, "data": {}})")) << false << Outcome::notFound;
        // The same answer as in the first row. Only the offline mark differs, so connectivity
        // alone turns found into failed.
        QTest::newRow("connectivity failure") << FakeResponse::json(found) << true << Outcome::failed;
        QTest::newRow("500 non-JSON") << FakeResponse::raw(500, "text/html", "<h1>oops</h1>") << false
                                      << Outcome::failed;
        // The connection closes inside the body, leaving a prefix that cannot be parsed. It must
        // not be taken for a refusal.
        QTest::newRow("cut answer") << FakeResponse::closeMidBody("{\"success\": true, \"da") << false
                                    << Outcome::failed;
        QTest::newRow("no JSON on 200") << FakeResponse::raw(200, "application/json", "{nope") << false
                                        << Outcome::failed;
        // Every answer of the backend's own without success true counts as not found.
        QTest::newRow("answer without success")
            << FakeResponse::json(obj(R"({"data": {"a": 1}})")) << false << Outcome::notFound;
        QTest::newRow("bare refusal") << FakeResponse::json(obj(R"({"success": false})")) << false << Outcome::notFound;
        // The wording of an error plays no part: a failure-like text inside a proper refusal still
        // means notFound.
        QTest::newRow("refusal with the client's texts")
            << FakeResponse::json(obj(R"({"success": false, "errors": ["Something went wrong"]})")) << false
            << Outcome::notFound;
        QTest::newRow("500 map") << FakeResponse::json(obj(R"({"success": false, "messages": "busy"})"), 500) << false
                                 << Outcome::notFound;
        QTest::newRow("empty body object") << FakeResponse::json(obj("{}")) << false << Outcome::notFound;
    }
    // Runs one lookup per row and checks the signals, the stored plate, the toast and the release
    // of the overlay together, so that an outcome cannot leak the side effects of another.
    void answers()
    {
        QFETCH(FakeResponse, response);
        QFETCH(bool, offline);
        QFETCH(Outcome, outcome);

        Lookup l;
        l.backend.on(kPath, response);
        if (offline)
            l.scope.connectivity().set(Connectivity::Offline);
        QSignalSpy found(l.step.get(), &FlowStep::found);
        QSignalSpy notFound(l.step.get(), &FlowStep::notFound);
        // The blanks and lower case test the clean-up before sending: " ab 12 " has to go out as
        // "AB 12", trimmed and upper-cased with the inner space kept.
        l.step->plateController()->setText(QStringLiteral(" ab 12 "));
        QVERIFY(l.lookUp());

        // How many requests an offline lookup makes is left open here, so lastRequest() is read
        // only when online.
        if (!offline) {
            QCOMPARE(l.backend.requests().size(), 1);
            QCOMPARE(QJsonDocument::fromJson(l.backend.lastRequest().body).object(),
                     (QJsonObject{{"equipmentNumber", "AB 12"}}));
        }
        // There is no further wait, so the signal must have been sent by the time lookUp returns.
        // For failed both counts have to be 0.
        QCOMPARE(found.size(), outcome == Outcome::found ? 1 : 0);
        QCOMPARE(notFound.size(), outcome == Outcome::notFound ? 1 : 0);
        if (outcome == Outcome::found)
            QCOMPARE(found.first().first().toJsonObject(), kRecord);
        // Only notFound stores the plate, and in its cleaned form. After found or failed the
        // visit's plate stays empty.
        QCOMPARE(l.visit.licensePlate(), outcome == Outcome::notFound ? QStringLiteral("AB 12") : QString());
        if (outcome == Outcome::failed) {
            QCOMPARE(LoadingOverlay::instance()->toastText(), Step::failedText);
            // Cleaning applies to the value sent, not to the field, so after a failure the driver
            // still has the entry as it was.
            QCOMPARE(l.step->plateController()->text(), QStringLiteral(" ab 12 "));
        }
        QVERIFY(!LoadingOverlay::instance()->busy());
        QVERIFY(!l.step->lookingUp());
    }

    void blankPlateSendsNothing_data()
    {
        QTest::addColumn<QString>("plate");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank") << QStringLiteral("   ");
    }
    void blankPlateSendsNothing()
    {
        QFETCH(QString, plate);
        Lookup l;
        // A good answer is ready, so a request sent by mistake would lead to a find instead of an
        // unrelated error.
        l.backend.on(kPath, FakeResponse::json(QJsonObject{{"success", true}, {"data", kRecord}}));
        l.step->plateController()->setText(plate);
        l.step->forward();
        QCOMPARE(LoadingOverlay::instance()->toastText(), Step::emptyPlateText);
        // Without this wait the request list could be read before a wrongly sent request had
        // reached the backend.
        QVERIFY(FakeIdle::wait(&l.backend));
        QVERIFY(l.backend.requests().isEmpty());
        QVERIFY(!l.step->lookingUp());
    }

    // Enter, then a tap on "Search" while the first lookup runs: one request, one move.
    void secondStartWhileRunningIsIgnored()
    {
        Lookup l;
        // Holding the answer keeps the first lookup running for as long as the test needs, with no
        // reliance on timing.
        l.backend.on(kPath, FakeResponse::json(QJsonObject{{"success", true}, {"data", kRecord}}).heldUntilReleased());
        QSignalSpy found(l.step.get(), &FlowStep::found);
        QSignalSpy ended(l.step.get(), &Step::lookupEnded);
        l.step->plateController()->setText(QStringLiteral("AB 12"));
        l.step->_lookupPlate();
        // The first request has to be at the backend before the second start, or the two would not
        // overlap for certain.
        QVERIFY(l.backend.waitForHeld(1));
        l.step->forward();
        QVERIFY(l.step->lookingUp());
        // The returned count is a check of its own: 1 means the second start left no other request
        // waiting.
        QCOMPARE(l.backend.release(), 1);
        QVERIFY(ended.wait(5000));
        QCOMPARE(l.backend.requests().size(), 1);
        QCOMPARE(found.size(), 1);
    }

    // Back while the lookup runs: the late answer moves nothing and stores nothing.
    void lateAnswerAfterBackChangesNothing()
    {
        Lookup l;
        // A refusal is used because notFound has two visible effects, the signal and the stored
        // plate, and both must be absent after back().
        l.backend.on(kPath,
                     FakeResponse::json(obj(R"({"success": false, "errors": ["none"]})"), 404).heldUntilReleased());
        QSignalSpy notFound(l.step.get(), &FlowStep::notFound);
        QSignalSpy ended(l.step.get(), &Step::lookupEnded);
        l.step->plateController()->setText(QStringLiteral("AB 12"));
        l.step->_lookupPlate();
        QVERIFY(l.backend.waitForHeld(1));
        l.step->back();
        l.backend.release();
        // lookupEnded is still expected after back(). It marks the moment when the answer has been
        // dealt with, so the empty checks below mean something.
        QVERIFY(ended.wait(5000));
        QVERIFY(notFound.isEmpty());
        QVERIFY(l.visit.licensePlate().isEmpty());
    }

    void startsFromTheVisitsPlate()
    {
        IngateFlowState visit;
        PassengerDetails d;
        d.licensePlate = QStringLiteral("ZX 9");
        // The visit gets its plate before the step is built, because the field is compared
        // straight after construction.
        visit.updatePassengerDetails(d);
        AppState app;
        Step step(StepContext{&visit, &app, nullptr});
        QCOMPARE(step.plateController()->text(), QStringLiteral("ZX 9"));
        QCOMPARE(step.continueLabel(), QStringLiteral("Search"));
        QVERIFY(step.canProceed());
    }

    // Inside the out-gate flow: a found record is handed to review with its mark; a
    // refusal goes on to the details with the plate stored.
    void insideTheOutgateFlow_data()
    {
        QTest::addColumn<bool>("found");
        QTest::newRow("found") << true;
        QTest::newRow("not found") << false;
    }
    void insideTheOutgateFlow()
    {
        QFETCH(bool, found);
        FakeBackend backend;
        BackendScope scope{backend};
        backend.on(kPath, found ? FakeResponse::json(QJsonObject{{"success", true}, {"data", kRecord}})
                                : FakeResponse::json(obj(R"({"success": false, "errors": ["No vehicle"]})"), 404));
        FlowRig<OutgateFlowControllerState> rig(false, placeholdersBut({StepKind::PassengerVehiclePlateLookup}));
        // The single choice leads to step 1, and the cast below confirms that the lookup is what
        // is shown there.
        QCOMPARE(rig.walk.walk({"passengerVehicle"}), QList<int>{1});
        auto *step = qobject_cast<Step *>(rig.walk.shown());
        QVERIFY(step);
        step->plateController()->setText(QStringLiteral("ab 12"));
        step->_lookupPlate();
        // A find completes the flow from step 1. The two keys read from the holder are the ones
        // the review page's tests put into driverHolder, so renaming one affects both pages.
        if (found) {
            QTRY_VERIFY(rig.walk.completed());
            const QJsonObject holder = rig.app.driverDetails();
            QCOMPARE(holder.value("isPlateFound"), QJsonValue(true));
            QCOMPARE(holder.value("foundData").toObject(), kRecord);
        } else {
            QTRY_COMPARE(rig.walk.step(), 2);
            QVERIFY(!rig.walk.completed());
        }
    }

    // In a real window: typed lower-case shows upper-case, Enter looks it up; pictures.
    void inWindow()
    {
        LookupRig rig;
        rig.backend.on(kPath, FakeResponse::json(QJsonObject{{"success", true}, {"data", kRecord}}));
        for (const QSize size : {QSize(1280, 720), QSize(1920, 1080)}) {
            QVERIFY(rig.load(size));
            auto *step = qobject_cast<Step *>(rig.show(StepKind::PassengerVehiclePlateLookup));
            QVERIFY(step);
            QVERIFY(rig.showsText(QStringLiteral("Look Up Passenger Vehicle")));
            QVERIFY(rig.showsText(QStringLiteral("Passenger Vehicle Out-Gate")));
            QVERIFY(rig.rectOf("plateField").height() >= 44);
            rig.screenshot(QStringLiteral("passenger_plate_lookup_%1x%2").arg(size.width()).arg(size.height()));
        }
        // The window was loaded once per size, so the step is fetched again here. It belongs to
        // the last size, 1920x1080.
        auto *step = rig.step<Step>();
        QSignalSpy found(step, &FlowStep::found);
        // The tap comes first so that the key events go to the field.
        rig.tap(QStringLiteral("plateField"));
        Typing::type(rig.window(), QStringLiteral("ab 12"));
        QCOMPARE(step->plateController()->text(), QStringLiteral("AB 12"));
        QTest::keyClick(rig.window(), Qt::Key_Return);
        // wait() misses a signal that was sent before it started; the second condition accepts
        // that case.
        QVERIFY(found.wait(5000) || !found.isEmpty());
        // One request in total also shows that loading both sizes and typing the plate sent
        // nothing.
        QCOMPARE(rig.backend.requests().size(), 1);
    }
};

QTEST_MAIN(TestPassengerVehiclePlateLookup)
#include "tst_passenger_vehicle_plate_lookup.moc"
