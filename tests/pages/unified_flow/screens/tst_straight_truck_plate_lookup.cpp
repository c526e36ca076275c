// The straight-truck plate lookup through its state, against the fake backend on loopback:
// what is sent, what a found truck leaves in the visit (item 0, the truck number, the
// driver map), every way of not finding it, a second submit while one runs, a late answer
// after Back or after the step went; then inside the out-gate flow on to the details, and
// in a real offscreen window with screenshots.
#include "app_state.h"
#include "backend_http.h"
#include "blank_items.h"
#include "custom_alert.h"
#include "dialog_host.h"
#include "fake_backend.h"
#include "fake_idle.h"
#include "flow_step_rig.h"
#include "flow_walk.h"
#include "fonts.h"
#include "ingate_flow_state.h"
#include "json_util.h"
#include "loading_overlay.h"
#include "outgate_flow_controller.h"
#include "screen_rig.h"
#include "screenshot.h"
#include "step_kind.h"
#include "step_test_support.h"
#include "straight_truck_outgate_screen.h"
#include "straight_truck_plate_lookup_screen.h"
#include "typing.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using S = StraightTruckPlateLookupScreenState;
namespace T = StraightTruckPlateTexts;

namespace {

const QString yardPath = QStringLiteral("Equipment/FindEquipmentOnYard");
// The plate as the step must send and store it. The tests type it in forms such as "  ab 12 ", so
// both the trimming and the upper-casing have to happen, while the blank inside stays.
const QString plate = QStringLiteral("AB 12");

// The record spells the plate "AB-12" and the driver types "AB 12". That difference lets a test
// tell whether a stored plate came from the typed text or from the answer.
const QJsonObject truckRecord{
    {"equipmentId", 9601},     {"equipmentNumber", "STK7721"},       {"equipmentType", "STRAIGHT_TRUCK"},
    {"licensePlate", "AB-12"}, {"equipmentStatus", "LOADED"},        {"customerName", "Lumen Grocers"},
    {"customerCode", "LGR"},   {"lastReferenceNumber", "BKG-61007"}, {"currentSealNumber", "SL1, SL2"}};

// The item a found truck must leave in the visit: the record read as a yard item, with its plate
// then replaced by the typed one, so "AB-12" becomes "AB 12". The value() call relies on
// truckRecord being readable.
EquipmentData foundTruck()
{
    return EquipmentData::fromYard(truckRecord, "STRAIGHT_TRUCK").value().copyWith({.licensePlate = plate});
}

// The driver map the driver form left, before the lookup.
const QJsonObject driverMap{{"driverId", "d-1001"}, {"firstName", "AMRIT"}, {"transportationNumber", "OLD"}};

// A visit as the flow leaves it just before the lookup: straight truck chosen and the driver form
// already filled in.
struct Rig : StepRig<S>
{

    Rig()
    {
        visit.updateVehicleType(VehicleType::straightTruck);
        visit.updateEquipmentType(EquipmentType::straightTruck);
        visit.updateDriverDetailsMap(driverMap);
        // Built last, so the step starts on a visit that already holds its types and the driver
        // map.
        make();
    }

    // Runs a submit to its end (an alert it opens counts as its end).
    bool submit(const QString &typed)
    {
        // The text goes in first because submit() takes no argument and reads the plate from the
        // step's controller.
        step->plateController()->setText(typed);
        return runsToEnd(step->submit());
    }
};

} // namespace

class TestStraightTruckPlateLookup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { startStepCase(); }
    // Qt Test calls this after each data row, not just after each function. The rows share one
    // process and with it LoadingOverlay::instance() and DialogHost::instance(), so an alert left
    // open by one row would show up in the openAlerts() of the next.
    void cleanup() { ScreenRig::resetSingletons(); }

    // The found truck becomes item 0 from either start: it takes the place of the blank item, or
    // it is added when the list is empty. Both rows expect a list of exactly one.
    void aTruckOnTheYardIsStored_data()
    {
        QTest::addColumn<bool>("emptyList");
        QTest::newRow("replaces the blank item") << false;
        QTest::newRow("appended to an empty list") << true;
    }
    void aTruckOnTheYardIsStored()
    {
        QFETCH(bool, emptyList);
        Rig r;
        if (emptyList)
            r.visit.clearEquipmentList();
        r.backend.on(yardPath, FakeResponse::json(found(truckRecord)));
        // Taken from the visit and not from driverMap, so the later comparison also covers
        // whatever the visit itself keeps in that map.
        const QJsonObject before = r.visit.driverDetails();
        QCOMPARE(before.value("driverId"), QJsonValue("d-1001"));
        // Notices and the two spies must exist before the submit, since they record just what
        // comes after their creation.
        Notices seen;
        QSignalSpy overlay(LoadingOverlay::instance(), &LoadingOverlay::shown);
        QSignalSpy moves(r.step.data(), &FlowStep::found);
        QVERIFY(r.submit("  ab 12 "));

        QCOMPARE(r.backend.requests().size(), 1);
        QCOMPARE(r.backend.requests().first().path, yardPath);
        // The whole body is compared, so an extra key fails as surely as a wrong plate. "  ab 12 "
        // was typed and "AB 12" is sent.
        QCOMPARE(r.backend.requests().first().json(), QJsonValue(QJsonObject{{"licensePlate", plate}}));
        // Comparing whole lists also checks the length: a truck added next to the blank item,
        // instead of replacing it, fails here.
        QCOMPARE(r.visit.equipmentList(), QList<EquipmentData>{foundTruck()});
        const EquipmentData item = r.visit.equipmentList().first();
        QCOMPARE(item.equipmentNumber, QString("STK7721"));
        QCOMPARE(item.sealNumber, QString("SL1, SL2"));
        QVERIFY(item.isOnYard);
        QCOMPARE(r.visit.truckNumber(), plate);
        // Only the truck number changes in the driver map.
        QJsonObject expected = before;
        // "OLD" becomes "AB 12", while driverId "d-1001" and the first name must come through
        // untouched.
        expected["transportationNumber"] = plate;
        QCOMPARE(r.visit.driverDetails(), expected);
        // The flow's hand-over to review keeps the plate as the truck number.
        QCOMPARE(r.visit.buildDriverDetailsMap().value("transportationNumber"), QJsonValue(plate));

        QCOMPARE(moves.size(), 1);
        // The signal carries the record as the backend sent it, plate "AB-12" included. The typed
        // plate is put into the stored item, not into this record.
        QCOMPARE(moves.first().first().toJsonObject(), truckRecord);
        QCOMPARE(seen.seen, QStringList{"success: " + T::found});
        QCOMPARE(overlay.first().first().toString(), T::lookingUp);
        QVERIFY(openAlerts().isEmpty());
        QVERIFY(!r.step->lookingUp());
        QVERIFY(!LoadingOverlay::instance()->busy());
    }

    void aBlankPlateSendsNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
    }
    void aBlankPlateSendsNothing()
    {
        QFETCH(QString, typed);
        Rig r;
        Notices seen;
        QVERIFY(r.submit(typed));
        QCOMPARE(seen.seen, QStringList{"toast: " + T::enterPlate});
        // Waits until the backend is idle before the requests are counted. Without it a request
        // still on its way would be missed and the empty list would prove nothing.
        QVERIFY(FakeIdle::wait(&r.backend));
        QVERIFY(r.backend.requests().isEmpty());
        // The blank item the visit started with is still there, so a refused submit neither
        // removes nor fills it.
        QCOMPARE(r.visit.equipmentList(), QList<EquipmentData>{BlankItems::blank("STRAIGHT_TRUCK")});
    }

    // Nothing found, a refusal, a failed call or an answer of the wrong form: the alert,
    // and the visit as it was.
    void failures_data()
    {
        // The body column doubles as a switch: the texts "offline" and "down" choose a way of
        // failing, and the status of those rows goes unused.
        QTest::addColumn<QJsonValue>("body"); // "offline", "down": no answer of the backend
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("alert");
        // A text in errors is shown as the reason. An empty list or a null entry gives no usable
        // text, so the next two rows fall back to the plain not-found alert.
        QTest::newRow("errors [X]") << json(R"({"success":false,"errors":["X"]})") << 404 << T::refused(plate, "X");
        QTest::newRow("errors []") << json(R"({"success":false,"errors":[]})") << 404 << T::notFound(plate);
        QTest::newRow("errors [null]") << json(R"({"success":false,"errors":[null]})") << 404 << T::notFound(plate);
        QTest::newRow("no errors") << json(R"({"success":false})") << 200 << T::notFound(plate);
        // Only the boolean true counts as success. The text "true" ends as not found, even though
        // a data map comes with it.
        QTest::newRow("success not true")
            << json(R"({"success":"true","data":{"a":"b"}})") << 200 << T::notFound(plate);
        // From here success is true but the data can't be used. That is reported as a failure
        // naming the wrong form and not as a missing truck, and an empty map counts as such a
        // failure too.
        QTest::newRow("data a list") << json(R"({"success":true,"data":[{"equipmentNumber":"X"}]})") << 200
                                     << T::failed("the yard record is a list, not a map");
        QTest::newRow("data absent") << json(R"({"success":true})") << 200
                                     << T::failed("the yard record is no map, not a map");
        QTest::newRow("data null") << json(R"({"success":true,"data":null})") << 200
                                   << T::failed("the yard record is null, not a map");
        QTest::newRow("data empty") << json(R"({"success":true,"data":{}})") << 200
                                    << T::failed("the yard record is empty");
        QTest::newRow("line a number") << json(R"({"success":true,"data":{"equipmentNumber":"S","line":7}})") << 200
                                       << T::failed("Yard record: \"line\" must be a text");
        QTest::newRow("answer a list") << json(R"([{"success":true}])") << 200
                                       << T::failed("the answer is a list, not a map");
        // The client's own answers: no connection names its reason; a refused request none.
        QTest::newRow("no connection") << QJsonValue("offline") << 0 << T::refused(plate, "Connectivity Failure");
        QTest::newRow("backend down") << QJsonValue("down") << 0 << T::notFound(plate);
    }
    void failures()
    {
        QFETCH(QJsonValue, body);
        QFETCH(int, status);
        QFETCH(QString, alert);
        Rig r;
        // Declared in the function's own scope and not inside the branch, so the offline state
        // lasts through the submit and the checks after it.
        FakeConnectivity connectivity;
        if (body == QJsonValue("offline"))
            connectivity.set(Connectivity::Offline);
        else if (body == QJsonValue("down"))
            BackendHttp::setBaseUrl(downUrl());
        else
            r.backend.on(yardPath, FakeResponse::json(body, status));
        // The items and the driver map as they were before the submit; a failed lookup has to
        // leave both equal to these copies.
        const QList<EquipmentData> items = r.visit.equipmentList();
        const QJsonObject driver = r.visit.driverDetails();
        QSignalSpy moves(r.step.data(), &FlowStep::found);
        QVERIFY(r.submit(" ab 12"));
        QTRY_COMPARE(openAlerts(), QStringList{alert});
        // Row 0 is the alert just checked, since openAlerts() held exactly one entry. Its type and
        // buttons are read from the properties the dialog host keeps for it.
        const QVariantMap shown =
            DialogHost::instance()->data(DialogHost::instance()->index(0), DialogHost::PropertiesRole).toMap();
        QCOMPARE(shown.value("type").toInt(), int(AlertType::error));
        QCOMPARE(shown.value("buttonTexts").toStringList(), QStringList{"OK"});
        QCOMPARE(moves.size(), 0);
        QCOMPARE(r.visit.equipmentList(), items);
        QCOMPARE(r.visit.driverDetails(), driver);
        QVERIFY(r.visit.truckNumber().isEmpty());
        QVERIFY(!r.step->lookingUp());
        // The step can be submitted again even though the alert is still open; a failure must not
        // leave it locked.
        QVERIFY(r.step->canProceed());
        QVERIFY(!LoadingOverlay::instance()->busy());
        // The plate stays as typed for another try.
        QCOMPARE(r.step->plateController()->text(), QString(" ab 12"));
    }

    // Enter, the action key and the forward button while a lookup runs send nothing more,
    // and the flow is told once.
    void aSecondSubmitWhileOneRunsDoesNothing()
    {
        Rig r;
        // Held back so that the lookup is surely still running when the second and third submits
        // come. With an instant answer they could be taken as new lookups.
        r.backend.on(yardPath, FakeResponse::json(found(truckRecord)).heldUntilReleased());
        QSignalSpy moves(r.step.data(), &FlowStep::found);
        r.step->plateController()->setText(plate);
        // _onSubmit() returns while the lookup is still running, which the rest of this test
        // needs. The rig's own submit() would wait for an answer that is not released until later.
        r.step->_onSubmit();
        QVERIFY(r.backend.waitForHeld());
        QVERIFY(r.step->lookingUp());
        QVERIFY(!r.step->canProceed());
        // A running lookup shows in lookingUp() and canProceed(), not in isLoading(). Code that
        // wants to know whether this step is busy has to ask the first two.
        QVERIFY(!r.step->isLoading());
        r.step->_onSubmit();
        r.step->forward();
        QCOMPARE(r.backend.release(), 1);
        QTRY_VERIFY(!r.step->lookingUp());
        // The step is done by now, but a second request could still be under way. The wait makes
        // the count of one below final.
        QVERIFY(FakeIdle::wait(&r.backend));
        QCOMPARE(r.backend.requests().size(), 1);
        QCOMPARE(moves.size(), 1);
        QCOMPARE(r.visit.equipmentList(), QList<EquipmentData>{foundTruck()});
        QVERIFY(r.step->canProceed());
    }

    // An answer that comes after Back, or after the step went, stores nothing and tells no one.
    void aLateAnswer_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("onYard");
        QTest::newRow("destroyed, found") << "destroy" << true;
        QTest::newRow("destroyed, not found") << "destroy" << false;
        QTest::newRow("Back, found") << "back" << true;
        QTest::newRow("Back, not found") << "back" << false;
    }
    void aLateAnswer()
    {
        QFETCH(QString, how);
        QFETCH(bool, onYard);
        Rig r;
        r.backend.on(yardPath,
                     onYard ? FakeResponse::json(found(truckRecord)).heldUntilReleased()
                            : FakeResponse::json(json(R"({"success":false,"errors":["X"]})"), 404).heldUntilReleased());
        Notices seen;
        QSignalSpy moves(r.step.data(), &FlowStep::found);
        QSignalSpy backs(r.step.data(), &FlowStep::backRequested);
        r.step->plateController()->setText(plate);
        r.step->_onSubmit();
        QVERIFY(r.backend.waitForHeld());
        // Copied while the lookup is running, so the comparisons at the end show what the late
        // answer did and nothing that happened before it.
        const QList<EquipmentData> items = r.visit.equipmentList();
        const QJsonObject driver = r.visit.driverDetails();
        if (how == "destroy") {
            // Deletes the step in the middle of its lookup. The overlay has to be free at once,
            // without waiting for the answer, or it would go on covering the screen that follows.
            delete r.step.data();
            QVERIFY(!LoadingOverlay::instance()->busy());
        } else {
            // Back stays enabled while the lookup runs.
            r.step->back();
            QCOMPARE(backs.size(), 1);
        }
        // Created after the delete or the Back, so a dismissal those caused is not counted. The
        // signal seen below therefore belongs to the released answer, also in the rows where the
        // overlay was no longer busy.
        QSignalSpy answered(LoadingOverlay::instance(), &LoadingOverlay::dismissed);
        QCOMPARE(r.backend.release(), 1);
        QTRY_VERIFY(!answered.isEmpty());
        QVERIFY(FakeIdle::wait(&r.backend));
        QCOMPARE(moves.size(), 0);
        QCOMPARE(r.visit.equipmentList(), items);
        QCOMPARE(r.visit.driverDetails(), driver);
        QVERIFY(r.visit.truckNumber().isEmpty());
        // Covers both kinds of answer: the found rows must not announce success and the not-found
        // rows must not open their alert.
        QVERIFY(seen.seen.isEmpty());
        QVERIFY(openAlerts().isEmpty());
        // In the destroyed rows r.step is null after the delete, so the step is asked just in the
        // Back rows.
        if (r.step)
            QVERIFY(!r.step->lookingUp());
    }

    // Inside the out-gate flow: the found truck opens the details step with its seals; on
    // to review with the plate as the truck number.
    void inTheOutgateFlow()
    {
        FakeBackend backend;
        BackendScope scope(backend);
        backend.on(yardPath, FakeResponse::json(found(truckRecord)));
        // The two steps under test are the real ones and placeholders stand in for the others, so
        // the walk gets through them without filling in their forms.
        FlowRig<OutgateFlowControllerState> rig(
            false, placeholdersBut({StepKind::StraightTruckPlateLookup, StepKind::StraightTruckOutgate}));
        QCOMPARE(rig.walk.walk({"straightTruck", "found", "continue"}), (QList<int>{1, 2, 3}));
        auto *lookup = qobject_cast<S *>(rig.walk.shown());
        QVERIFY(lookup);
        lookup->plateController()->setText(" ab 12 ");
        lookup->_onSubmit();
        // The found signal takes the flow from step 3 straight to step 6. The answer arrives
        // through the event loop, hence the waiting comparison.
        QTRY_COMPARE(rig.walk.step(), 6);
        auto *details = qobject_cast<StraightTruckOutgateScreenState *>(rig.walk.shown());
        QVERIFY(details);
        QCOMPARE(details->numberController()->text(), QString("STK7721"));
        QCOMPARE(details->plateController()->text(), plate);
        QCOMPARE(details->sealController()->text(), QString("SL1, SL2"));
        // The customer text is put together from two fields of the record: code "LGR" and name
        // "Lumen Grocers" give "LGR (Lumen Grocers)".
        QCOMPARE(details->customerController()->text(), QString("LGR (Lumen Grocers)"));
        QVERIFY(details->showsOnYard());
        QVERIFY(details->showsSealField());

        // Back to the lookup: its field opens empty; a second find replaces item 0 whole.
        details->numberController()->setText("EDITED");
        QVERIFY(rig.walk.back());
        QCOMPARE(rig.walk.step(), 3);
        // The shown step is asked for again after each move, because the earlier pointer belongs
        // to a step the flow has since left.
        lookup = qobject_cast<S *>(rig.walk.shown());
        QVERIFY(lookup && lookup->plateController()->text().isEmpty());
        lookup->plateController()->setText(plate);
        lookup->_onSubmit();
        QTRY_COMPARE(rig.walk.step(), 6);
        details = qobject_cast<StraightTruckOutgateScreenState *>(rig.walk.shown());
        QVERIFY(details);
        QCOMPARE(details->numberController()->text(), QString("STK7721"));

        details->forward();
        QVERIFY(rig.walk.completed());
        QCOMPARE(rig.app.driverDetails().value("driverDetails").toObject().value("transportationNumber"),
                 QJsonValue(plate));
        // Review gets the equipment as rows under "data". The first row must carry the typed plate
        // "AB 12" and not the "AB-12" of the record.
        const QJsonObject row = rig.app.visitEquipment().value("data").toArray().first().toObject();
        QCOMPARE(row.value("equipmentNumber"), QJsonValue("STK7721"));
        QCOMPARE(row.value("licensePlate"), QJsonValue(plate));
        QCOMPARE(row.value("sealNumber"), QJsonValue("SL1, SL2"));
        QCOMPARE(row.value("customerCode"), QJsonValue("LGR"));
    }

    void inAWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void inAWindow()
    {
        QFETCH(QSize, size);
        FakeBackend backend;
        BackendScope scope(backend);
        // Held so that the window can be looked at while the lookup runs; the enabled state of the
        // buttons is checked before the release.
        backend.on(yardPath, FakeResponse::json(found(truckRecord)).heldUntilReleased());
        FlowStepRig rig;
        rig.visit.updateEquipmentType(EquipmentType::straightTruck);
        QVERIFY2(rig.load(size, 3), qPrintable(rig.h.errors()));
        auto *step = qobject_cast<S *>(rig.show(StepKind::StraightTruckPlateLookup));
        QVERIFY(step);
        QVERIFY(rig.showsText("License Plate Number"));
        QVERIFY(rig.showsText("Enter the license plate number to find equipment on yard"));
        QCOMPARE(rig.text("flowForwardLabel"), QString("Continue"));
        rig.screenshot(QStringLiteral("straight_truck_plate_lookup_%1").arg(QTest::currentDataTag()));

        // Each control must lie wholly inside the window, as contains() fails for a rectangle that
        // is partly outside, and measure at least 44 by 44 so that a finger can hit it.
        const QRect window(QPoint(0, 0), size);
        for (const char *name : {"plateField", "flowForward", "flowBack"}) {
            const QRect r = rig.rectOf(QString::fromLatin1(name));
            QVERIFY2(window.contains(r), name);
            QVERIFY2(r.height() >= 44 && r.width() >= 44, name);
        }

        const int hints =
            ScreenRig::below(rig.find("plateField"), "kioskTextInput")->property("inputMethodHints").toInt();
        // Tests one bit of the mask, so the field may carry other input hints as well.
        QVERIFY(hints & Qt::ImhUppercaseOnly);

        // Typed lower-case shows upper-case; Enter looks it up, and while it runs the
        // forward button is off and Back is not.
        QSignalSpy moves(&rig.host, &FlowStepHost::found);
        QVERIFY(rig.tap("plateField"));
        Typing::type(rig.window(), "ab 12");
        QCOMPARE(step->plateController()->text(), plate);
        QTest::keyClick(rig.window(), Qt::Key_Return);
        QVERIFY(backend.waitForHeld());
        QTRY_VERIFY(!rig.find("flowForward")->isEnabled());
        QVERIFY(rig.find("flowBack")->isEnabled());
        QTest::keyClick(rig.window(), Qt::Key_Return);
        // The result of the tap is left unchecked because the button is disabled. What matters is
        // the count of one request and one found signal at the end.
        rig.tap("flowForward");
        QCOMPARE(backend.release(), 1);
        QTRY_COMPARE(moves.size(), 1);
        QVERIFY(FakeIdle::wait(&backend));
        QCOMPARE(backend.requests().size(), 1);
        QCOMPARE(rig.visit.equipmentList().first().equipmentNumber, QString("STK7721"));
    }
};

QTEST_MAIN(TestStraightTruckPlateLookup)
#include "tst_straight_truck_plate_lookup.moc"
