// What three steps do when their lookup call fails, against the backend saying "no" in
// its own words ({"success": false}), on loopback: the yard move's open-move check, the
// passenger plate lookup and the container in-gate lookup, one table over the failure
// forms (refused connection, an error page, a cut body, no JSON, a time-out).
#include "app_state.h"
#include "backend_http.h"
#include "clock.h"
#include "container_ingate_screen.h"
#include "crm_modal.h"
#include "driver_form_screen.h"
#include "fake_backend.h"
#include "fake_idle.h"
#include "fixture.h"
#include "ingate_flow_state.h"
#include "loading_overlay.h"
#include "passenger_vehicle_plate_lookup.h"
#include "step_test_support.h"
#include "visit_codes.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// These paths serve twice, to script the answer and to count the requests, so both always speak of
// the same call.
const QString kYardMove = QStringLiteral("Equipment/FindEquipmentOnYardMove");
const QString kPlate = QStringLiteral("MiscellaneousEquipment/FindMiscEquipmentByPlate");
const QStringList kContainerPaths{"Equipment/FindEquipmentOnYard", "Equipment/FindEquipmentOnSystem",
                                  "Equipment/FindMultipleEquipmentOnSchedule"};

// The form: "refused" (nothing listens), "timeout" (never answers), or a scripted answer.
FakeResponse responseOf(const QString &form)
{
    // "refused" has no branch and falls through to the plain "no" at the end; that answer is never
    // delivered, because applyForm closes the backend to connections.
    if (form == "timeout")
        return FakeResponse::neverAnswer();
    if (form == "500html")
        return FakeResponse::raw(500, "text/html", "<html><body>Bad gateway</body></html>");
    // Read whole, this body would report success with a chassis, so a step that took a cut answer
    // for a good one would not land on the expected outcome.
    if (form == "cut")
        return FakeResponse::closeMidBody(R"({"success":true,"data":[{"equipmentType":"CHASSIS"}]})");
    // The status is 200, so only parsing the body shows that the call failed.
    if (form == "notJson")
        return FakeResponse::raw(200, "application/json", "<html>maintenance</html>");
    return FakeResponse::json(QJsonObject{{"success", false}});
}

void applyForm(FakeBackend &backend, const QStringList &paths, const QString &form)
{
    for (const QString &path : paths)
        backend.on(path, responseOf(form));
    // Shortens the idle time-out to 200 ms, well inside the 5000 ms the lookups wait for their end
    // signal. It has to be set before the step sends anything.
    if (form == "timeout")
        BackendHttp::setIdleTimeoutMs(200);
    // Closes the whole backend and not just the given paths, so other calls of the step fail too
    // and no request is recorded.
    if (form == "refused")
        backend.refuseConnections();
}

// Counts the lookup's own paths only; the access and dispatch calls a driver form may send would
// otherwise blur the number.
int requestsOf(const FakeBackend &backend, const QStringList &paths)
{
    int n = 0;
    for (const FakeRequest &r : backend.requests())
        n += paths.contains(r.path) ? 1 : 0;
    return n;
}

// The screen's outcome as one word, and how many requests the lookup sent.
struct Outcome
{
    // Compared word for word with the table in outcomes_data, so a phrase changed in one place
    // must be changed in the other. A lookup that does not end leaves requests at 0.
    QString what;
    int requests = 0;
};

// A known driver continuing a yard move.
Outcome openMoveCheck(const QString &form)
{
    // Declaration order is lifetime order: the step, declared last of these, is destroyed before
    // the visit, app and clock whose pointers it was given, and the backend outlives them all.
    FakeBackend backend;
    BackendScope scope(backend);
    IngateFlowState visit;
    AppState app;
    ManualClock clock;
    app.updateMovementType(movementTypeCode(MovementType::yardMove));
    app.updateTerminal("DUNMARSH");
    // The provider's id, name and code match the company in the driver's lookup result below, so
    // the form starts with a company the app knows.
    app.updateDrayageProviders({CrmModal{301, "Qorb Drayage", "QORB"}});
    visit.updatePortPassLookupResult(QJsonObject{{"driverId", "d-1004"},
                                                 {"portPass", "PP102233"},
                                                 {"firstName", "Harjit"},
                                                 {"lastName", "Gill"},
                                                 {"driverLicenseNumber", "04418207"},
                                                 {"transportationCompanyName", "Qorb Drayage"},
                                                 {"transportationCompanyCode", "QORB"},
                                                 {"transportationCompanyId", "301"}},
                                     true, "d-1004");
    const QJsonObject answers = Fixture::json("backend/driver_form.json").toObject();
    // Clear access and an empty dispatch list keep the calls around the open-move check from
    // deciding the outcome; except when connections are refused, only that check varies.
    backend.on("Auth/TerminalAccess", FakeResponse::json(answers.value("accessClear")));
    backend.on("Dispatch/GetDispatch", FakeResponse::json(QJsonObject{{"success", true}, {"data", QJsonArray()}}));
    applyForm(backend, {kYardMove}, form);
    Notices notices;
    DriverFormScreenState step(StepContext{&visit, &app, &clock});
    // Both spies exist before submitForm(), so a signal emitted during that call is recorded too.
    QSignalSpy ended(&step, &DriverFormScreenState::submissionEnded);
    QSignalSpy continued(&step, &FlowStep::continueRequested);
    step.submitForm();
    // size() is asked first because QSignalSpy::wait() only notices signals emitted after it
    // starts; a submission that had already ended would otherwise run into the 5 seconds. The idle
    // wait then lets late requests arrive before they are counted.
    if (!(ended.size() || ended.wait(5000)) || !FakeIdle::wait(&backend))
        return {"did not end"};
    const int sent = requestsOf(backend, {kYardMove});
    if (continued.size() == 1)
        return {"goes on, open move " + app.driverDetails().value("isLastYardMove").toString(), sent};
    if (notices.seen.contains("toast: " + DriverFormScreenState::openMoveCheckFailedText))
        return {"stays: try again", sent};
    // Any other result carries the notices seen, so a failed comparison shows what the screen
    // said.
    return {"stays: " + notices.seen.join(", "), sent};
}

Outcome plateLookup(const QString &form)
{
    FakeBackend backend;
    BackendScope scope(backend);
    IngateFlowState visit;
    AppState app;
    ManualClock clock;
    applyForm(backend, {kPlate}, form);
    Notices notices;
    PassengerVehiclePlateLookupState step(StepContext{&visit, &app, &clock});
    QSignalSpy ended(&step, &PassengerVehiclePlateLookupState::lookupEnded);
    QSignalSpy notFound(&step, &FlowStep::notFound);
    // Typed in lower case on purpose: a backend "no" must leave "PV 4821" in the visit for the
    // next step, while a failed call must leave the visit's plate empty.
    step.plateController()->setText("pv 4821");
    step._lookupPlate();
    if (!(ended.size() || ended.wait(5000)))
        return {"did not end"};
    const int sent = requestsOf(backend, {kPlate});
    if (notFound.size() == 1 && visit.licensePlate() == "PV 4821")
        return {"not found: details next", sent};
    if (notices.seen.last().endsWith(PassengerVehiclePlateLookupState::failedText) && visit.licensePlate().isEmpty())
        return {"stays: try again", sent};
    return {"stays: " + notices.seen.join(", "), sent};
}

struct ContainerRig : StepRig<ContainerIngateScreenState>
{
    ContainerRig()
    {
        // The type is set before make() creates the step, so the step starts on a container visit.
        visit.updateEquipmentType(EquipmentType::container);
        make();
    }
};

Outcome containerLookup(const QString &form)
{
    ContainerRig r;
    applyForm(r.backend, kContainerPaths, form);
    Notices notices;
    // A well-formed ISO 6346 number: its weighted sum is 6185, which leaves 3 when divided by 11,
    // and 3 is the last digit. A check-digit test would therefore let it through to the lookup.
    r.step->cards()->setText(0, ContainerIngateScreenState::NumberField, "CSQU3054383");
    if (!runsToEnd(r.step->validate(0)))
        return {"did not end"};
    const int sent = requestsOf(r.backend, kContainerPaths);
    // value(0) yields a default item when the list is empty, so a lookup that stored nothing ends
    // in "other" and does not read past the list.
    const EquipmentData item = r.visit.equipmentList().value(0);
    if (item.isLookedUp && !item.isScheduled && notices.seen.last() == "toast: " + ContainerIngateTexts::validated)
        return {"unscheduled", sent};
    return {"other: " + notices.seen.join(", "), sent};
}

} // namespace

class TestCallFailureOutcomes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { startStepCase(); }
    void cleanup() { endStepTest(); }

    void outcomes_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("requests"); // of the lookup's own path(s)

        // The number is how many requests per path reach the backend: none when the connection is
        // refused, one otherwise, a time-out included, so a silent retry would show. Six forms for
        // three callers make 18 rows.
        const QList<std::pair<QString, int>> forms{{"refused", 0}, {"500html", 1}, {"cut", 1},
                                                   {"notJson", 1}, {"timeout", 1}, {"no", 1}};
        for (const auto &[form, sent] : forms) {
            const bool failed = form != "no";
            // Without knowing of an open move the driver could start a second one; the
            // backend's no is "none".
            QTest::newRow(qPrintable("open move, " + form))
                << "openMove" << form << (failed ? "stays: try again" : "goes on, open move NO") << sent;
            // Without knowing whether the vehicle is in, a new record could make a second one.
            QTest::newRow(qPrintable("plate, " + form))
                << "plate" << form << (failed ? "stays: try again" : "not found: details next") << sent;
            // A lookup that fails is a miss: each of the three is asked in turn, and a number
            // found nowhere is unscheduled.
            QTest::newRow(qPrintable("container, " + form)) << "container" << form << "unscheduled" << 3 * sent;
        }
    }
    void outcomes()
    {
        QFETCH(QString, caller);
        QFETCH(QString, form);
        QFETCH(QString, what);
        QFETCH(int, requests);
        // Any caller other than "openMove" and "plate" runs the container lookup, so a new caller
        // in the table needs its own branch here.
        const Outcome o = caller == "openMove" ? openMoveCheck(form)
                          : caller == "plate"  ? plateLookup(form)
                                               : containerLookup(form);
        QCOMPARE(o.what, what);
        QCOMPARE(o.requests, requests);
        // Each way of failing must also release the loading overlay, or the kiosk would stay
        // covered after the call.
        QVERIFY(!LoadingOverlay::instance()->busy());
    }
};

QTEST_MAIN(TestCallFailureOutcomes)
#include "tst_call_failure_outcomes.moc"
