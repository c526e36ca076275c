// The in-gate flow controller over placeholder steps: its paths, back jumps and indicator
// jumps, one move per step, the two hand-overs in write order, and the rebuild after
// review with the step that resumes.
#include "data_formatters.h"
#include "flow_walk.h"
#include "ingate_flow_controller.h"
#include "log_capture.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

using Rig = FlowRig<IngateFlowControllerState>;

// Parses a JSON literal for the expected values. A typo in a literal ends the whole run through
// qFatal with the parser's message, so it can't pass as an empty value that happens to match. The
// result is a QJsonValue, so an array and an object fit the same test column.
QJsonValue json(const char *text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad JSON in the test: %s in %s", qPrintable(error.errorString()), text);
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// A braced list can't stand as the operand of <<, and a data column takes exactly its declared
// type. This names the type, so a row can write steps({1, 2, 6, 6}) for a QList<int> column.
QList<int> steps(std::initializer_list<int> s)
{
    return QList<int>(s);
}

// The state as a review page hands it back: codes, driver holder, rows, chassis list.
struct Seed
{
    // Rows fill these fields by position, so the order vehicle, equipment, rows, chassis, driver
    // is part of every Seed{...} below. Swapping the two codes would still compile.
    QString vehicle;
    QString equipment;
    QJsonValue rows;
    QStringList chassis;
    QJsonObject driver;

    // Must run before the controller's start(), which rebuilds the visit from what AppState holds
    // at that moment.
    void into(AppState &app) const
    {
        app.updateVehicleType(vehicle);
        app.updateEquipmentType(equipment);
        app.updateMovementType("IN-GATE");
        app.updateDriverDetails(QJsonObject{{"isDriverFound", true}, {"driverDetails", driver}});
        QJsonObject details{{"currentIndex", 0}};
        // Just an undefined value leaves "data" out. A null value isn't undefined and would be
        // stored as a null "data".
        if (!rows.isUndefined())
            details.insert("data", rows);
        app.updateEquipmentDetails(details);
        app.updateChassisNumbers(chassis);
    }
};

// Four taps that bring a semi truck from step 0 to step 4, the equipment type: 1, 2, 3, 4. Tests
// append the equipment choice to it, so their step numbers go on from 4.
const QStringList kTruckToEquipment{"semiTruck", "found", "continue", "continue"};

// A step that notes what the visit held when it was made and when it started.
class ProbeStep : public FlowStep
{
    Q_OBJECT
public:
    using FlowStep::FlowStep;
    // Static because the controller makes the step through the registry, out of the test's hands.
    // The factory in the test fills this one just before it constructs the step; start() fills the
    // other. The values outlive the step, so a test that reads the count has to reset it first.
    static inline QJsonArray madeWith;
    static inline QJsonArray startedWith;
    static inline int starts = 0;
    void start() override
    {
        ++starts;
        startedWith = itemsOf(*visit());
    }
};

} // namespace

// Lets a Seed travel in a QVariant, which QTest::addColumn and QFETCH rely on. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Seed)

class TestIngateFlowController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The path holds the current step after each outcome, so both lists have the same length. The
    // last number repeats because the hand-over to review doesn't change the step: with
    // "container", "oneChassis", "allLoaded" the flow goes 4, 5, 6 and stays on 6.
    void walks_data()
    {
        QTest::addColumn<QStringList>("outcomes");
        QTest::addColumn<QList<int>>("path");
        QTest::newRow("containers all loaded: 6 goes to review")
            << (kTruckToEquipment + QStringList{"container", "oneChassis", "allLoaded"})
            << steps({1, 2, 3, 4, 5, 6, 6});
        QTest::newRow("an empty container: the condition check follows")
            << (kTruckToEquipment + QStringList{"container", "twoChassis", "oneEmpty", "damaged"})
            << steps({1, 2, 3, 4, 5, 6, 7, 7});
        // The trailer goes from 4 straight to 6, since step 5 asks for the chassis that containers
        // and bobtails need.
        QTest::newRow("trailer: no chassis step")
            << QStringList{"semiTruck", "skip", "continue", "continue", "trailer", "continue"}
            << steps({1, 2, 3, 4, 6, 6});
        QTest::newRow("bobtail: review from 5")
            << QStringList{"semiTruck", "notFound", "continue", "continue", "bobtail", "noChassis"}
            << steps({1, 2, 3, 4, 5, 5});
        // Steps 3 to 5 drop out because the vehicle choice has already settled the equipment. The
        // first "continue" leads from 2 to 6 and the second one hands over.
        QTest::newRow("straight truck: 0, 1, 2, 6")
            << QStringList{"straightTruck", "found", "continue", "continue"} << steps({1, 2, 6, 6});
        QTest::newRow("passenger vehicle: review from 1")
            << QStringList{"passengerVehicle", "continue"} << steps({1, 1});
    }

    void walks()
    {
        QFETCH(QStringList, outcomes);
        QFETCH(QList<int>, path);
        Rig rig;
        const QList<int> walked = rig.walk.walk(outcomes);
        // The walk ends early at an outcome it can't choose. Comparing the lengths first reports
        // the walk's own error text instead of a bare list mismatch.
        QVERIFY2(walked.size() == outcomes.size(), qPrintable(rig.walk.error()));
        QCOMPARE(walked, path);
        QVERIFY(rig.walk.completed());
        QVERIFY(!rig.walk.left());
        // Handed over: the step is gone and nothing moves any more.
        QVERIFY(!rig.walk.shown());
        QVERIFY(rig.controller.leaving());
        // After the hand-over a jump is ignored: the step number stays where the walk ended,
        // although 1 is a valid step.
        rig.controller._goToStep(1);
        QCOMPARE(rig.controller.currentStep(), path.last());
    }

    // Choosing the vehicle sets the equipment type in the same move and creates one item that
    // holds nothing but its type. That is why this path can skip the equipment step.
    void straightTruckBecomesItsEquipment()
    {
        Rig rig;
        QVERIFY(rig.walk.choose("straightTruck"));
        QCOMPARE(rig.controller.visit()->equipmentType(), EquipmentType::straightTruck);
        QCOMPARE(itemsOf(*rig.controller.visit()), json(R"([{"equipmentType": "STRAIGHT_TRUCK"}])"));
    }

    // "from" is checked before Back is pressed, so a change in the forward path shows up as such
    // and not as a wrong way back. Back follows the path of the chosen equipment, not the numbers:
    // from 6 it leads to 2, 4 or 5.
    void backs_data()
    {
        QTest::addColumn<QStringList>("outcomes");
        QTest::addColumn<int>("from");
        // -1: the flow was left (the router's onBack).
        QTest::addColumn<int>("to");
        QTest::newRow("step 0 leaves the flow") << QStringList{} << 0 << -1;
        QTest::newRow("driver form to the lookup") << QStringList{"semiTruck", "skip"} << 2 << 1;
        QTest::newRow("straight truck 6 to 2") << QStringList{"straightTruck", "skip", "continue"} << 6 << 2;
        QTest::newRow("trailer 6 to 4") << (kTruckToEquipment + QStringList{"trailer"}) << 6 << 4;
        QTest::newRow("containers 6 to the chassis")
            << (kTruckToEquipment + QStringList{"container", "oneChassis"}) << 6 << 5;
        QTest::newRow("condition check to the containers")
            << (kTruckToEquipment + QStringList{"container", "oneChassis", "oneEmpty"}) << 7 << 6;
        QTest::newRow("bobtail 5 to the equipment type") << (kTruckToEquipment + QStringList{"bobtail"}) << 5 << 4;
        QTest::newRow("passenger details to the vehicle") << QStringList{"passengerVehicle"} << 1 << 0;
    }

    void backs()
    {
        QFETCH(QStringList, outcomes);
        QFETCH(int, from);
        QFETCH(int, to);
        Rig rig;
        // The first row has no outcomes to walk, yet Back needs step 0 on screen.
        rig.controller.start();
        QCOMPARE(rig.walk.walk(outcomes).size(), outcomes.size());
        QCOMPARE(rig.controller.currentStep(), from);
        QVERIFY(rig.walk.back());
        // Leaving and completing are two different ends: Back from step 0 removes the step without
        // a hand-over. The checks below need a shown step, so this row stops here.
        if (to < 0) {
            QVERIFY(rig.walk.left());
            QVERIFY(!rig.walk.shown());
            QVERIFY(!rig.walk.completed());
            return;
        }
        QCOMPARE(rig.controller.currentStep(), to);
        QVERIFY(rig.walk.shown());
        QVERIFY(!rig.walk.left());
    }

    // Back on the vehicle step by the indicator: keeping the straight truck keeps the item
    // entered for it (plate, customer, reference); another vehicle before starts a blank one.
    void vehicleJumpKeepsTheStraightTruck_data()
    {
        QTest::addColumn<QStringList>("outcomes");
        QTest::addColumn<bool>("kept");
        // Both rows jump from step 6: the straight truck gets there by 1, 2, 6 and the semi truck
        // by 1 to 4, then 5 and 6. The difference in the result therefore comes from the vehicle
        // chosen before, not from the step.
        QTest::newRow("straight truck kept") << QStringList{"straightTruck", "skip", "continue"} << true;
        QTest::newRow("semi truck with a container")
            << (kTruckToEquipment + QStringList{"container", "oneChassis"}) << false;
    }

    void vehicleJumpKeepsTheStraightTruck()
    {
        QFETCH(QStringList, outcomes);
        QFETCH(bool, kept);
        Rig rig;
        checkVehicleJump(rig.controller, rig.walk, outcomes, kept);
    }

    // The indicator jumps back to a step; every entry of the visit stays.
    void jumpsKeepTheVisit()
    {
        Rig rig;
        QCOMPARE(rig.walk.walk(kTruckToEquipment + QStringList{"container", "oneChassis", "oneEmpty"}).size(), 7);
        QCOMPARE(rig.controller.currentStep(), 7);
        IngateFlowState *visit = rig.controller.visit();
        // Copies taken before the first jump. The visit object itself stays the same through the
        // jumps, so comparing it with itself later would show nothing.
        const QJsonArray items = itemsOf(*visit);
        const QJsonObject driver = visit->driverDetails();

        rig.controller._goToStep(4);
        QCOMPARE(rig.walk.stepName(), QString("EquipmentTypeScreen"));
        rig.controller._goToStep(1);
        QCOMPARE(rig.walk.stepName(), QString("PortPassLookupScreen"));
        // The steps run from 0 to 7, so 8 is the first number past the end. An outside number is
        // ignored and not clamped: the flow stays on 1 and doesn't land on 0 or 7.
        for (int outside : {-1, 8, 99})
            rig.controller._goToStep(outside);
        QCOMPARE(rig.controller.currentStep(), 1);
        QCOMPARE(visit->vehicleType(), VehicleType::semiTruck);
        QCOMPARE(visit->equipmentType(), EquipmentType::container);
        QCOMPARE(visit->truckNumber(), CannedPlaceholderStep::Canned::truckNumber);
        QCOMPARE(visit->driverDetails(), driver);
        QCOMPARE(itemsOf(*visit), items);
        // _goToStep accepts a step further on as well, here from 1 to 6, and passes over the steps
        // between without asking for their entries again.
        rig.controller._goToStep(6);
        QCOMPARE(rig.walk.stepName(), QString("ContainerIngateScreen"));
        QCOMPARE(rig.controller.currentStep(), 6);
    }

    // The equipment choice counts as it is when the driver continues, not as it was when
    // the step was made: "Container" chosen the first time leads to the chassis step.
    void typesAreReadWhenTheDriverActs()
    {
        Rig rig;
        QCOMPARE(rig.walk.walk(kTruckToEquipment).size(), 4);
        // The type is an optional and still empty while step 4 is on screen. A controller that had
        // read it when making the step would have no equipment to choose the next step by; read at
        // the tap, "container" leads to 5 and "trailer" would lead to 6.
        QVERIFY(!rig.controller.visit()->equipmentType());
        QVERIFY(rig.walk.choose("container"));
        QCOMPARE(rig.controller.currentStep(), 5);
    }

    // A second tap on a vehicle card or on "Container" (a late timer of the step that
    // was left) moves the flow no further.
    void oneMovePerStep_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("after");
        QTest::newRow("vehicle card") << QStringList{} << "semiTruck" << 1;
        QTest::newRow("Container") << kTruckToEquipment << "container" << 5;
    }

    void oneMovePerStep()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, outcome);
        QFETCH(int, after);
        Rig rig;
        rig.controller.start();
        QCOMPARE(rig.walk.walk(before).size(), before.size());
        // Guarded pointers, because the flow deletes a replaced step later from the event loop.
        // The check below makes sure that the tapped step still exists before it is used again.
        QPointer<FlowStep> tapped = rig.walk.shown();
        QVERIFY(rig.walk.choose(outcome));
        QCOMPARE(rig.controller.currentStep(), after);
        QPointer<FlowStep> next = rig.walk.shown();
        QVERIFY(tapped && tapped != next);
        // The old step tries twice, once with the bare signal and once through its button.
        // choose() still returns true, since the button exists on the old placeholder; what counts
        // is that neither the number nor the shown step changes.
        Q_EMIT tapped->continueRequested();
        QVERIFY(qobject_cast<PlaceholderStep *>(tapped.data())->choose(outcome));
        QCOMPARE(rig.controller.currentStep(), after);
        QCOMPARE(rig.walk.shown(), next.data());
    }

    void handOvers_data()
    {
        QTest::addColumn<QStringList>("outcomes");
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<QStringList>("chassis");
        const QStringList truck{"vehicleType",      "movementType", "equipmentType", "driverDetails",
                                "equipmentDetails", "terminal",     "onComplete"};
        QStringList emptied = truck;
        // Index 6 is the place of "onComplete", so the emptied chassis list is written after
        // "terminal" and still before the router is told.
        emptied.insert(6, "chassisNumbers");
        QTest::newRow("containers keep the chassis the chassis step wrote")
            << (kTruckToEquipment + QStringList{"container", "twoChassis", "allLoaded"}) << truck
            << QStringList{"CHS1001", "CHS1002"};
        QTest::newRow("trailer empties the chassis list")
            << (kTruckToEquipment + QStringList{"trailer", "continue"}) << emptied << QStringList{};
        QTest::newRow("straight truck empties the chassis list")
            << QStringList{"straightTruck", "skip", "continue", "continue"} << emptied << QStringList{};
        // This path has no chassis step and its hand-over doesn't touch the list, so the value
        // from before the visit is still there.
        QTest::newRow("passenger vehicle leaves the chassis list")
            << QStringList{"passengerVehicle", "continue"} << truck << QStringList{"OLD1"};
    }

    // One recorder over AppState: each update notifies once, in the hand-over's order,
    // and the router's onComplete comes after the last.
    void handOvers()
    {
        QFETCH(QStringList, outcomes);
        QFETCH(QStringList, writes);
        QFETCH(QStringList, chassis);
        Rig rig;
        rig.app.updateTerminal("Terminal a");
        // An old entry makes three results distinguishable: replaced by the chassis step, emptied
        // by the hand-over, or left as it was.
        rig.app.updateChassisNumbers({"OLD1"});
        rig.controller.start();
        // Walks up to the last outcome before the recorder exists. What the steps write on their
        // way, such as the chassis numbers, stays out of the list, and the recorder sees the
        // hand-over alone.
        QCOMPARE(rig.walk.walk(outcomes.mid(0, outcomes.size() - 1)).size(), outcomes.size() - 1);
        AppStateRecorder recorder(rig.app);
        // The router's signal goes into the same list as the writes, so one comparison proves the
        // order of both.
        QObject::connect(&rig.controller, &FlowControllerState::completeRequested, &rig.controller,
                         [&recorder] { recorder.note("onComplete"); });
        const quint64 generation = rig.app.visitGeneration();
        QVERIFY(rig.walk.choose(outcomes.last()));
        // A new generation: late work of the visit no longer writes.
        QCOMPARE(rig.app.visitGeneration(), generation + 1);
        QVERIFY(!recorder.writes().contains("onComplete")); // on the next turn, not inside the tap
        QVERIFY(rig.walk.completed());
        // The comparison is exact: a write that is missing, doubled or out of order fails the row.
        QCOMPARE(recorder.writes(), writes);
        QCOMPARE(rig.app.chassisNumbers(), chassis);
        // AppState gives the terminal back in capitals, and the hand-over writes it again without
        // changing it.
        QCOMPARE(rig.app.terminal(), QString("TERMINAL A"));
        QCOMPARE(rig.app.movementType(), QString("IN-GATE"));
    }

    void truckHandOverWritesTheVisit()
    {
        Rig rig;
        // Six outcomes lead to step 6. The next two are chosen one by one: "oneEmpty" opens the
        // condition check at 7, and "damaged" hands over from there.
        QCOMPARE(rig.walk.walk({"semiTruck", "skip", "continue", "continue", "container", "oneChassis"}).size(), 6);
        IngateFlowState *visit = rig.controller.visit();
        QVERIFY(rig.walk.choose("oneEmpty"));
        QVERIFY(rig.walk.choose("damaged"));
        QVERIFY(rig.walk.completed());
        QCOMPARE(rig.app.vehicleType(), QString("SEMI_TRUCK"));
        QCOMPARE(rig.app.equipmentType(), QString("CONTAINER"));
        // The lookup was skipped, and the holder still says the driver was found.
        QVERIFY(!visit->isDriverFound());
        QCOMPARE(rig.app.driverDetails(),
                 QJsonObject({{"isDriverFound", true}, {"driverDetails", visit->buildDriverDetailsMap()}}));
        QCOMPARE(rig.app.visitEquipment(),
                 QJsonObject({{"currentIndex", 0}, {"data", visit->buildEquipmentDetailsList()}}));
        const QJsonArray rows = rig.app.visitEquipment().value("data").toArray();
        // The damage mark belongs to a single container. The empty one is the second row, so the
        // mark is looked for at index 1.
        QCOMPARE(rows.at(1).toObject().value("isDamaged"), QJsonValue(true));
        QCOMPARE(rig.app.terminal(), QString());
    }

    void passengerHandOverWritesTheVisit()
    {
        Rig rig;
        QCOMPARE(rig.walk.walk({"passengerVehicle", "continue"}).size(), 2);
        QVERIFY(rig.walk.completed());
        IngateFlowState *visit = rig.controller.visit();
        QJsonObject driver = visit->buildDriverDetailsMap();
        // The passenger hand-over adds the note to the driver's map, on top of what the visit
        // builds. The truck hand-over sends that map as it is.
        driver.insert("passengerNote", "DELIVERY");
        QCOMPARE(rig.app.vehicleType(), QString("PASSENGER_VEHICLE"));
        // A passenger vehicle has no equipment of its own, so its code stands in both fields and
        // "data" is an empty array, not a missing key.
        QCOMPARE(rig.app.equipmentType(), QString("PASSENGER_VEHICLE"));
        QCOMPARE(rig.app.driverDetails(), QJsonObject({{"isDriverFound", true}, {"driverDetails", driver}}));
        QCOMPARE(rig.app.visitEquipment(), QJsonObject({{"currentIndex", 0}, {"data", QJsonArray{}}}));
    }

    // A hand-over without both types writes nothing and keeps the step; three debug lines
    // say why.
    void absentTypeWritesNothing()
    {
        Rig rig(true);
        // "CHASSIS" is a code without an equipment type, so the restored visit has a vehicle but
        // no equipment. This is how the flow reaches step 6 with one of the two types absent.
        Seed{"SEMI_TRUCK", "CHASSIS", json(R"([{"equipmentNumber": "MSCU1234566"}])"), {}, {}}.into(rig.app);
        rig.controller.start();
        QCOMPARE(rig.controller.currentStep(), 6);
        FlowStep *step = rig.walk.shown();
        // Starts after the restore, whose own lines go to the same category and would spoil the
        // count of three.
        LogCapture log;
        AppStateRecorder recorder(rig.app);
        QVERIFY(rig.walk.choose("allLoaded"));
        QVERIFY(!rig.walk.completed());
        QCOMPARE(recorder.writes(), QStringList());
        QCOMPARE(rig.walk.shown(), step);
        QCOMPARE(rig.controller.currentStep(), 6);
        QCOMPARE(log.lines("kiosk.flow"), QStringList({"Error: vehicleType or equipmentType is null",
                                                       "vehicleType: VehicleType.semiTruck", "equipmentType: null"}));
        // The step stayed, so the driver may try again.
        Q_EMIT step->continueRequested();
        // Three lines for each attempt, so six prove that the second continue got through. A
        // refused hand-over must not leave the step blocked.
        QCOMPARE(log.lines("kiosk.flow").size(), 6);
    }

    void restore_data()
    {
        QTest::addColumn<Seed>("seed");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("types");
        QTest::addColumn<QJsonValue>("items");

        // A full row as review returns it. On the way into an item the container number, "id", the
        // chassis number and the yard data are dropped, the numeric weight 30480 becomes the text
        // "30480", and "isLookedUp" is added.
        const QJsonValue loaded = json(R"({"equipmentNumber": "MSCU1234566", "containerNumber": "MSCU1234566",
            "equipmentType": "CONTAINER", "equipmentStatus": "LOADED", "line": "MSC", "lineLabel": "MSC Line",
            "equipmentSize": "40HC", "equipmentId": "5001", "id": 9, "maxWeight": 30480, "tare": "3900",
            "sealNumber": "S1", "referenceNumber": "R1", "referenceNumberLabel": "R1 label", "customerName": "ACME",
            "customerCode": "AC", "fromLocation": "YARD 4", "isScheduled": true, "isTurnaround": true,
            "confirmTurnAround": true, "releaseType": "RELEASE", "isValidatedByDriver": true,
            "chassisNumber": "CHS9", "isOnYard": true, "yardData": {"id": 1}})");
        const QJsonValue loadedItem = json(R"({"equipmentNumber": "MSCU1234566", "equipmentType": "CONTAINER",
            "equipmentStatus": "LOADED", "line": "MSC", "lineLabel": "MSC Line", "equipmentSize": "40HC",
            "equipmentId": "5001", "maxWeight": "30480", "tare": "3900", "sealNumber": "S1",
            "referenceNumber": "R1", "referenceNumberLabel": "R1 label", "customerName": "ACME",
            "customerCode": "AC", "fromLocation": "YARD 4", "isScheduled": true, "isTurnaround": true,
            "confirmTurnAround": true, "releaseType": "RELEASE", "isValidatedByDriver": true,
            "isLookedUp": true})");
        // A sparse row shows the fallbacks: the container number serves as equipment number, "id"
        // 77 becomes the equipment id "77", and the type comes from the visit's equipment code.
        // The status keeps its spaces, yet it counts as empty and leads to step 7.
        const QJsonValue empty = json(R"({"containerNumber": "TGHU7654320", "equipmentStatus": " empty ",
            "id": 77, "isDamaged": true})");
        const QJsonValue emptyItem = json(R"({"equipmentNumber": "TGHU7654320", "equipmentType": "CONTAINER",
            "equipmentStatus": " empty ", "equipmentId": "77", "isDamaged": true, "isLookedUp": true})");

        QTest::newRow("container with an empty one: the condition check")
            << Seed{"SEMI_TRUCK", "CONTAINER", QJsonArray{loaded, empty}, {"CHS1"}, {}} << 7 << "semiTruck container"
            << QJsonValue(QJsonArray{loadedItem, emptyItem});
        QTest::newRow("container all loaded: the containers")
            << Seed{"SEMI_TRUCK", "CONTAINER", QJsonArray{loaded}, {}, {}} << 6 << "semiTruck container"
            << QJsonValue(QJsonArray{loadedItem});
        // Codes match in any case. The row names no type, so the item takes TRAILER from the
        // equipment code.
        QTest::newRow("trailer in lower case")
            << Seed{"semi_truck",
                    "trailer",
                    json(R"([{"equipmentNumber": "TRLU5002003", "trailerNumber": "TRLU5002003",
                              "equipmentStatus": "LOADED", "licensePlate": "PLT1", "customerName": "ACME"}])"),
                    {},
                    {}}
            << 6 << "semiTruck trailer"
            << json(R"([{"equipmentType": "TRAILER", "equipmentNumber": "TRLU5002003", "equipmentStatus": "LOADED",
                         "licensePlate": "PLT1", "customerName": "ACME", "isLookedUp": true}])");
        // The item loses its "EMPTY" status, and the flow resumes at 6: the condition check at 7
        // is for containers.
        QTest::newRow("straight truck by its alias")
            << Seed{"STRAIGHTTRUCK",
                    "STRAIGHT_TRUCK",
                    json(R"([{"equipmentType": "STRAIGHT_TRUCK", "equipmentNumber": "ST3001",
                              "licensePlate": "PLT3001", "equipmentStatus": "EMPTY"}])"),
                    {},
                    {}}
            << 6 << "straightTruck straightTruck"
            << json(R"([{"equipmentType": "STRAIGHT_TRUCK", "equipmentNumber": "ST3001",
                         "licensePlate": "PLT3001", "isLookedUp": true}])");
        // The third word of "types" is the bobtail's chassis number. It is held beside the items,
        // so the item itself carries no chassis.
        QTest::newRow("bobtail: the chassis step with the first chassis")
            << Seed{"SEMITRUCK",
                    "BOBTAIL",
                    json(R"([{"equipmentType": "BOBTAIL", "chassisNumber": "CH9"}])"),
                    {"CH9", "CH8"},
                    {}}
            << 5 << "semiTruck bobtail CH9" << json(R"([{"equipmentType": "BOBTAIL", "isLookedUp": true}])");
        // The equipment code written at the hand-over doesn't come back as an equipment type,
        // hence the dash.
        QTest::newRow("passenger vehicle: the details, empty")
            << Seed{"PASSENGER", "PASSENGER_VEHICLE", QJsonArray{}, {}, {}} << 1 << "passengerVehicle -"
            << QJsonValue(QJsonArray{});
        // An unknown vehicle code falls back to the semi truck, while an unknown equipment code
        // gives no type. The item still keeps "CHASSIS" as its text.
        QTest::newRow("unknown codes: a semi truck without equipment")
            << Seed{"TRACTOR", "CHASSIS", json(R"([{"equipmentNumber": "X1"}])"), {}, {}} << 6 << "semiTruck -"
            << json(R"([{"equipmentType": "CHASSIS", "equipmentNumber": "X1", "isLookedUp": true}])");
        // An empty vehicle code differs from an unknown one: there is no fallback, and the vehicle
        // stays absent. Of the four rows just the object becomes an item.
        QTest::newRow("no vehicle code, rows that are no maps skipped")
            << Seed{"",
                    "CONTAINER",
                    json(R"([5, "MSCU1234566", null, {"containerNumber": "A1",
                                                 "equipmentStatus": "LOADED"}])"),
                    {},
                    {}}
            << 6 << "- container"
            << json(R"([{"equipmentType": "CONTAINER", "equipmentNumber": "A1", "equipmentStatus": "LOADED",
                         "isLookedUp": true}])");
    }

    void restore()
    {
        QFETCH(Seed, seed);
        QFETCH(int, step);
        QFETCH(QString, types);
        QFETCH(QJsonValue, items);
        Rig rig(true);
        seed.into(rig.app);
        // Listens before start(), because the two lines checked below are written during the
        // rebuild.
        LogCapture log;
        rig.controller.start();
        IngateFlowState *visit = rig.controller.visit();
        QCOMPARE(rig.controller.currentStep(), step);
        QVERIFY(rig.walk.shown());
        // The names come as "VehicleType.semiTruck"; the part after the dot is compared, and a
        // dash stands for an absent type.
        QStringList got{visit->vehicleType() ? vehicleTypeName(*visit->vehicleType()).section('.', 1) : "-",
                        visit->equipmentType() ? equipmentTypeName(*visit->equipmentType()).section('.', 1) : "-"};
        if (!visit->bobtailData().chassisNumber.isEmpty())
            got << visit->bobtailData().chassisNumber;
        QCOMPARE(got.join(' '), types);
        QCOMPARE(QJsonValue(itemsOf(*visit)), items);
        // The codes are logged in capitals but before an alias is resolved: "semi_truck" appears
        // as "SEMI_TRUCK", while "STRAIGHTTRUCK" stays as it is. Further lines may follow, so the
        // first two are compared.
        QCOMPARE(log.lines("kiosk.flow").mid(0, 2),
                 QStringList({"Restoring vehicleCode: " + seed.vehicle.toUpper(),
                              "Restoring equipmentCode: " + seed.equipment.toUpper()}));
        // The passenger fields start empty: setting the vehicle type clears them.
        QCOMPARE(visit->note(), QString());
        // The rebuild reads the chassis list and leaves it in AppState unchanged.
        QCOMPARE(rig.app.chassisNumbers(), seed.chassis);
    }

    void restoreTakesTheDriver()
    {
        Rig rig(true);
        Seed{"SEMI_TRUCK",
             "TRAILER",
             QJsonArray{},
             {},
             QJsonObject{{"firstName", "SAM"}, {"transportationNumber", "TRK9"}, {"transportationType", "TRUCK"}}}
            .into(rig.app);
        rig.controller.start();
        IngateFlowState *visit = rig.controller.visit();
        // The truck number isn't stored under that name: it comes back from the driver's
        // "transportationNumber".
        QCOMPARE(visit->truckNumber(), QString("TRK9"));
        QCOMPARE(visit->driverDetails()["firstName"], QJsonValue("SAM"));
        QCOMPARE(visit->driverDetails()["portPass"], QJsonValue("")); // the start keys stay
        // Only the rows give items, and there were none.
        QCOMPARE(itemsOf(*visit), json(R"([])"));
    }

    // The rebuild runs before the step is made: the step's start() sees the rebuilt
    // items, and a mark that changes later does not restart the flow.
    void stepStartsOnTheRestoredVisit()
    {
        // The container step is left out of the placeholders so that the probe below can take its
        // place.
        Rig rig(true, placeholdersBut({StepKind::ContainerIngate}));
        ProbeStep::starts = 0;
        StepRegistry::Override probe(
            StepKind::ContainerIngate,
            [](const StepContext &c) -> FlowStep * {
                ProbeStep::madeWith = itemsOf(*c.visit);
                return new ProbeStep(c);
            },
            "pages/unified_flow/PlaceholderScreen.qml");
        const QJsonValue rows = json(R"([{"equipmentNumber": "MSCU1234566", "equipmentStatus": "LOADED",
            "isTurnaround": true, "confirmTurnAround": true}])");
        Seed{"SEMI_TRUCK", "CONTAINER", rows, {}, {}}.into(rig.app);
        const QJsonArray restored = json(R"([{"equipmentType": "CONTAINER", "equipmentNumber": "MSCU1234566",
            "equipmentStatus": "LOADED", "isTurnaround": true, "confirmTurnAround": true, "isLookedUp": true}])")
                                        .toArray();
        rig.controller.start();
        // The step is made inside start(), so this can be compared at once. The step's own start()
        // runs later from the event loop, hence the waiting check that follows.
        QCOMPARE(ProbeStep::madeWith, restored);
        QTRY_COMPARE(ProbeStep::starts, 1);
        QCOMPARE(ProbeStep::startedWith, restored);
        // The mark was taken at the start. Clearing it afterwards changes neither the controller's
        // answer nor the step.
        rig.controller.setReturningFromReview(false);
        QVERIFY(rig.controller.returningFromReview());
        QCOMPARE(rig.controller.currentStep(), 6);
    }

    // A loaded container taken from the system answer comes back from review and is sent
    // with its id.
    void restoredLoadedContainerKeepsItsId()
    {
        Rig rig(true);
        Seed{"SEMI_TRUCK",
             "CONTAINER",
             json(R"([{"equipmentNumber": "MSCU1234566", "containerNumber": "MSCU1234566",
                       "equipmentStatus": "LOADED", "equipmentId": "5001", "isTurnaround": true,
                       "confirmTurnAround": true}])"),
             {"CHS1001"},
             {}}
            .into(rig.app);
        rig.controller.start();
        QCOMPARE(rig.controller.currentStep(), 6);
        // The bare signal continues without an outcome button, so the restored row is handed over
        // and no canned containers take its place.
        Q_EMIT rig.walk.shown()->continueRequested();
        QVERIFY(rig.walk.completed());
        const QJsonArray rows = rig.app.visitEquipment().value("data").toArray();
        const Result<QJsonObject> body = DataFormatters::containerIngateV2Formatter(
            QJsonObject{{"containersList", rows}, {"chassisNumbers", QJsonArray{"CHS1001"}}});
        // The result holds a body or an error. This check has to come before the body is read
        // below.
        QVERIFY2(body.ok(), qPrintable(body.error()));
        const QJsonObject sent = (*body)["loadedContainerList"][0].toObject();
        QCOMPARE(sent["equipmentNumber"], QJsonValue("MSCU1234566"));
        // The id has made the full round from the review row through the item and the hand-over
        // into the request body, and it is still text.
        QCOMPARE(sent["equipmentId"], QJsonValue("5001"));
        QCOMPARE(sent["confirmTurnAround"], QJsonValue(true));
        QCOMPARE(rig.app.chassisNumbers(), QStringList{"CHS1001"});
    }
};

// Supplies main() for this test program. The moc file is included at the end because the classes
// with Q_OBJECT are defined in this source file, and the generated code needs their full
// definitions.
QTEST_MAIN(TestIngateFlowController)
#include "tst_ingate_flow_controller.moc"
