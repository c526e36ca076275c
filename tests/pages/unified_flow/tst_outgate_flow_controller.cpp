// The out-gate flow controller over placeholder steps: its paths with the two plate
// lookups, its back jumps, the hand-overs of a truck and of a passenger vehicle found by
// plate or not, and the rebuild after review.
#include "flow_walk.h"
#include "log_capture.h"
#include "outgate_flow_controller.h"

#include <QJsonDocument>
#include <QTest>

namespace {

using Rig = FlowRig<OutgateFlowControllerState>;

// Turns inline JSON text into one value, so a table column can hold a list or an object alike.
// Text that does not parse aborts the run.
QJsonValue json(const char *text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    // On a parse error the document is null, and the return below would turn that into an empty
    // object. A typo in a row would then be compared as {} instead of being reported.
    if (error.error != QJsonParseError::NoError)
        qFatal("bad JSON in the test: %s in %s", qPrintable(error.errorString()), text);
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// Gives a braced list a concrete type. The templated << of a test row cannot deduce one from bare
// braces, and the value must match the QList<int> column.
QList<int> steps(std::initializer_list<int> s)
{
    return QList<int>(s);
}

// What a review page hands back.
void seed(AppState &app, const QString &vehicle, const QString &equipment, const QJsonValue &rows,
          const QStringList &chassis = {})
{
    // The state is filled before the controller starts, since start() rebuilds the visit from it.
    // Row and type values go in unfiltered, so a test can pass codes and rows the flow does not
    // know.
    app.updateVehicleType(vehicle);
    app.updateEquipmentType(equipment);
    app.updateMovementType("OUT-GATE");
    // TRK7 is the number restore() later expects back from the visit's truckNumber().
    app.updateDriverDetails(QJsonObject{{"isDriverFound", true},
                                        {"driverDetails", QJsonObject{{"transportationNumber", "TRK7"}}},
                                        {"saveToProfile", false}});
    app.updateEquipmentDetails(QJsonObject{{"currentIndex", 0}, {"data", rows}});
    app.updateChassisNumbers(chassis);
}

// Four outcomes that move a semi truck from step 0 to step 4, the equipment choice. The outcome a
// row appends next is therefore the equipment type.
const QStringList kTruckToEquipment{"semiTruck", "found", "continue", "continue"};

} // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data exists. The tests build their own Rig, so no visit carries over from one row to the next.
class TestOutgateFlowController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Entry i of path is the step that is current after outcome i. Completing does not move the
    // step, so a finished walk repeats its last number: for the containers, "oneChassis" leads to
    // 6 and "continue" completes while still on 6.
    void walks_data()
    {
        QTest::addColumn<QStringList>("outcomes");
        QTest::addColumn<QList<int>>("path");
        QTest::addColumn<bool>("toReview");
        QTest::newRow("containers: review from 6, no condition step")
            << (kTruckToEquipment + QStringList{"container", "oneChassis", "continue"}) << steps({1, 2, 3, 4, 5, 6, 6})
            << true;
        // "trailer" at step 4 leads straight to 6, so 5 is missing from the path.
        QTest::newRow("trailer: no chassis step")
            << (kTruckToEquipment + QStringList{"trailer", "continue"}) << steps({1, 2, 3, 4, 6, 6}) << true;
        QTest::newRow("bobtail: review from 5")
            << (kTruckToEquipment + QStringList{"bobtail", "withChassis"}) << steps({1, 2, 3, 4, 5, 5}) << true;
        // The plate lookup sits on step 3 here. "found" jumps from 3 to 6, past the equipment
        // choice and the chassis.
        QTest::newRow("straight truck: plate found, then 6")
            << QStringList{"straightTruck", "skip", "continue", "found", "continue"} << steps({1, 2, 3, 6, 6}) << true;
        // Both answers leave the visit on step 3: a straight truck has no way on without a found
        // plate, unlike the passenger vehicle below.
        QTest::newRow("straight truck: plate not found stays")
            << QStringList{"straightTruck", "skip", "continue", "notFound", "failed"} << steps({1, 2, 3, 3, 3})
            << false;
        QTest::newRow("passenger vehicle found by plate")
            << QStringList{"passengerVehicle", "found"} << steps({1, 1}) << true;
        // For a passenger vehicle "notFound" moves on to the details on step 2, which complete the
        // visit. Only "failed" keeps it on the lookup.
        QTest::newRow("passenger vehicle not found: the details")
            << QStringList{"passengerVehicle", "notFound", "continue"} << steps({1, 2, 2}) << true;
        QTest::newRow("passenger lookup failed stays")
            << QStringList{"passengerVehicle", "failed"} << steps({1, 1}) << false;
    }

    void walks()
    {
        QFETCH(QStringList, outcomes);
        QFETCH(QList<int>, path);
        QFETCH(bool, toReview);
        Rig rig;
        const QList<int> walked = rig.walk.walk(outcomes);
        // Checked before the path so that a walk that ended early reports its own error text
        // rather than just two unequal lists.
        QVERIFY2(walked.size() == outcomes.size(), qPrintable(rig.walk.error()));
        QCOMPARE(walked, path);
        QCOMPARE(rig.walk.completed(), toReview);
        // A finished visit must show no step page and an unfinished one must still show one, so
        // both sides of toReview are checked.
        QCOMPARE(!rig.walk.shown(), toReview);
    }

    // The outcomes lead to the step in from, then one back is made. A to of -1 stands for leaving
    // the flow.
    void backs_data()
    {
        QTest::addColumn<QStringList>("outcomes");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("step 0 leaves the flow") << QStringList{} << 0 << -1;
        // Back follows the path of the vehicle, not the step numbers: from 6 it lands on 3,
        // because this vehicle never passes 4 or 5.
        QTest::newRow("straight truck 6 to the plate lookup")
            << QStringList{"straightTruck", "skip", "continue", "found"} << 6 << 3;
        QTest::newRow("straight plate lookup to the driver form")
            << QStringList{"straightTruck", "skip", "continue"} << 3 << 2;
        QTest::newRow("passenger details 2 to the plate lookup")
            << QStringList{"passengerVehicle", "notFound"} << 2 << 1;
        QTest::newRow("passenger plate lookup to the vehicle") << QStringList{"passengerVehicle"} << 1 << 0;
        // The trailer has no chassis step, so back skips 5. The containers in the next row do stop
        // there.
        QTest::newRow("trailer 6 to 4") << (kTruckToEquipment + QStringList{"trailer"}) << 6 << 4;
        QTest::newRow("containers 6 to the chassis")
            << (kTruckToEquipment + QStringList{"container", "oneChassis"}) << 6 << 5;
    }

    void backs()
    {
        QFETCH(QStringList, outcomes);
        QFETCH(int, from);
        QFETCH(int, to);
        Rig rig;
        rig.controller.start();
        QCOMPARE(rig.walk.walk(outcomes).size(), outcomes.size());
        QCOMPARE(rig.controller.currentStep(), from);
        QVERIFY(rig.walk.back());
        QCOMPARE(rig.walk.left(), to < 0);
        // Once the flow has been left there is no target step to compare, so -1 is checked through
        // left() alone.
        if (to >= 0)
            QCOMPARE(rig.controller.currentStep(), to);
    }

    // Back on the vehicle step by the indicator: keeping the straight truck keeps the item
    // entered for it (plate, customer, reference); another vehicle before starts a blank one.
    void vehicleJumpKeepsTheStraightTruck_data()
    {
        // Both rows walk to step 6 first, so an item already exists when the jump back to the
        // vehicle step is made.
        QTest::addColumn<QStringList>("outcomes");
        QTest::addColumn<bool>("kept");
        QTest::newRow("straight truck kept") << QStringList{"straightTruck", "skip", "continue", "found"} << true;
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

    // Jumps by the step indicator, without choosing an outcome on the pages passed. They may
    // change the page shown but not the data entered.
    void jumps()
    {
        Rig rig;
        QCOMPARE(rig.walk.walk(kTruckToEquipment + QStringList{"container", "oneChassis"}).size(), 6);
        // Taken before the jumps, to be compared after the way 6 to 4 and back to 6.
        const QJsonArray items = itemsOf(*rig.controller.visit());
        rig.controller._goToStep(7); // the out-gate flow has no step 7
        QCOMPARE(rig.controller.currentStep(), 6);
        rig.controller._goToStep(4);
        // The page name is checked as well as the number, since a jump has to swap the page and
        // not just the counter.
        QCOMPARE(rig.walk.stepName(), QString("EquipmentTypeScreen"));
        rig.controller._goToStep(6);
        QCOMPARE(rig.walk.stepName(), QString("ContainerOutgateScreen"));
        QCOMPARE(itemsOf(*rig.controller.visit()), items);
        QCOMPARE(rig.controller.visit()->equipmentType(), EquipmentType::container);
    }

    void handOvers_data()
    {
        QTest::addColumn<QStringList>("outcomes");
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<QStringList>("chassis");
        // The writes in the order they must happen. onComplete comes last, so whoever listens to
        // it finds the whole visit already written.
        const QStringList truck{"vehicleType",      "movementType", "equipmentType", "driverDetails",
                                "equipmentDetails", "terminal",     "onComplete"};
        QStringList emptied = truck;
        // Index 6 is the place of onComplete, so chassisNumbers lands between terminal and
        // onComplete.
        emptied.insert(6, "chassisNumbers");
        // The hand-over itself does not write the chassis here. CHS1001 was stored in place of
        // OLD1 earlier in the walk, before recording began.
        QTest::newRow("containers keep the chassis")
            << (kTruckToEquipment + QStringList{"container", "oneChassis", "continue"}) << truck
            << QStringList{"CHS1001"};
        // This path has no chassis step that could replace OLD1, so the hand-over has to clear it
        // or the old number would go along with the trailer.
        QTest::newRow("trailer empties the chassis")
            << (kTruckToEquipment + QStringList{"trailer", "continue"}) << emptied << QStringList{};
        QTest::newRow("straight truck empties the chassis")
            << QStringList{"straightTruck", "skip", "continue", "found", "continue"} << emptied << QStringList{};
        // A passenger vehicle does not touch the chassis at all: OLD1 is still there afterwards,
        // and no write of it is recorded.
        QTest::newRow("passenger found leaves the chassis")
            << QStringList{"passengerVehicle", "found"} << truck << QStringList{"OLD1"};
        QTest::newRow("passenger not found leaves the chassis")
            << QStringList{"passengerVehicle", "notFound", "continue"} << truck << QStringList{"OLD1"};
    }

    void handOvers()
    {
        QFETCH(QStringList, outcomes);
        QFETCH(QStringList, writes);
        QFETCH(QStringList, chassis);
        Rig rig;
        rig.app.updateTerminal("Terminal a");
        // A leftover chassis that shows whether a path replaces, empties or leaves the stored
        // numbers.
        rig.app.updateChassisNumbers({"OLD1"});
        rig.controller.start();
        // Everything but the last outcome is walked before the recorder is attached, so the record
        // holds only the writes of the hand-over.
        QCOMPARE(rig.walk.walk(outcomes.mid(0, outcomes.size() - 1)).size(), outcomes.size() - 1);
        AppStateRecorder recorder(rig.app);
        // The signal is noted in the same list as the writes, which is what lets the comparison
        // below check its place among them.
        QObject::connect(&rig.controller, &FlowControllerState::completeRequested, &rig.controller,
                         [&recorder] { recorder.note("onComplete"); });
        const quint64 generation = rig.app.visitGeneration();
        QVERIFY(rig.walk.choose(outcomes.last()));
        // A new generation: late work of the visit no longer writes.
        QCOMPARE(rig.app.visitGeneration(), generation + 1);
        QVERIFY(rig.walk.completed());
        QCOMPARE(recorder.writes(), writes);
        QCOMPARE(rig.app.chassisNumbers(), chassis);
        QCOMPARE(rig.app.terminal(), QString("TERMINAL A"));
        QCOMPARE(rig.app.movementType(), QString("OUT-GATE"));
        QCOMPARE(rig.app.driverDetails()["saveToProfile"], QJsonValue(false));
        // Holds for every row, the passenger vehicle whose plate was not found included:
        // isDriverFound does not follow the lookup.
        QCOMPARE(rig.app.driverDetails()["isDriverFound"], QJsonValue(true));
    }

    // The expected maps come from the visit's own builders, so this checks how the hand-over wraps
    // them, not their contents. The visit must still be readable after completion.
    void truckHolder()
    {
        Rig rig;
        QCOMPARE(rig.walk.walk(kTruckToEquipment + QStringList{"trailer", "continue"}).size(), 6);
        QVERIFY(rig.walk.completed());
        const IngateFlowState *visit = rig.controller.visit();
        QCOMPARE(rig.app.driverDetails(), QJsonObject({{"isDriverFound", true},
                                                       {"driverDetails", visit->buildDriverDetailsMap()},
                                                       {"saveToProfile", false}}));
        QCOMPARE(rig.app.visitEquipment(),
                 QJsonObject({{"currentIndex", 0}, {"data", visit->buildEquipmentDetailsList()}}));
        QCOMPARE(rig.app.equipmentType(), QString("TRAILER"));
    }

    // The driver map of a vehicle found by plate comes from the record, each value as
    // text in capitals; the record goes along as foundData.
    void passengerFoundByPlate()
    {
        Rig rig;
        QVERIFY(rig.walk.choose("passengerVehicle"));
        // Mixed on purpose: small letters, a number where text is expected, an object for the
        // company and a field the driver map does not use.
        const QJsonObject record{{"equipmentNumber", "pv 77"},
                                 {"driverLicenseNumber", 8123456},
                                 {"driverFirstName", "ann"},
                                 {"transportationCompany", QJsonObject{{"name", "x"}}},
                                 {"note", "kept"}};
        // The signal is raised on the page directly, so the flow gets this record instead of a
        // canned one.
        Q_EMIT rig.walk.shown()->found(record);
        QVERIFY(rig.walk.completed());
        // 8123456 becomes "8123456" and "pv 77" becomes "PV 77" in driverDetails, while foundData
        // keeps both as they came. The company object yields no name, and "note" does not reach
        // passengerNote.
        QCOMPARE(rig.app.driverDetails(), json(R"({"isDriverFound": true, "saveToProfile": false,
            "isPlateFound": true, "foundData": {"equipmentNumber": "pv 77", "driverLicenseNumber": 8123456,
                "driverFirstName": "ann", "transportationCompany": {"name": "x"}, "note": "kept"},
            "driverDetails": {"driverId": "", "transportationNumber": "PV 77", "driverLicenseNumber": "8123456",
                "firstName": "ANN", "lastName": "", "transportationCompanyName": "",
                "transportationCompanyCode": "MISC", "transportationCompanyId": "", "passengerNote": ""}})")
                                              .toObject());
        QCOMPARE(rig.app.vehicleType(), QString("PASSENGER_VEHICLE"));
        QCOMPARE(rig.app.equipmentType(), QString("PASSENGER_VEHICLE"));
        QCOMPARE(rig.app.visitEquipment(), QJsonObject({{"currentIndex", 0}, {"data", QJsonArray{}}}));
    }

    void passengerNotFound()
    {
        Rig rig;
        QCOMPARE(rig.walk.walk({"passengerVehicle", "notFound", "continue"}).size(), 3);
        QVERIFY(rig.walk.completed());
        QJsonObject driver = rig.controller.visit()->buildDriverDetailsMap();
        // The stored driver map equals the visit's own except for this note, which is set here
        // before comparing.
        driver.insert("passengerNote", "DELIVERY");
        QCOMPARE(driver["transportationNumber"], QJsonValue(CannedPlaceholderStep::Canned::passengerPlate));
        // Without a record foundData is still present, as null. An object lacking the key would
        // not compare equal.
        QCOMPARE(rig.app.driverDetails(), QJsonObject({{"isDriverFound", true},
                                                       {"driverDetails", driver},
                                                       {"saveToProfile", false},
                                                       {"isPlateFound", false},
                                                       {"foundData", QJsonValue::Null}}));
    }

    void absentTypeWritesNothing()
    {
        Rig rig(true);
        // The vehicle type is left absent while the container type is present, so the rebuild
        // still reaches step 6 and the gap shows only on the hand-over.
        seed(rig.app, "", "CONTAINER", json(R"([{"equipmentNumber": "MSCU1234566", "isOnYard": true}])"));
        rig.controller.start();
        QCOMPARE(rig.controller.currentStep(), 6);
        // Attached after start(), so the lines logged by the rebuild stay out of the comparison.
        LogCapture log;
        AppStateRecorder recorder(rig.app);
        // The outcome itself is accepted, yet the hand-over is refused: no completion, no write,
        // and the page stays up.
        QVERIFY(rig.walk.choose("continue"));
        QVERIFY(!rig.walk.completed());
        QCOMPARE(recorder.writes(), QStringList());
        QVERIFY(rig.walk.shown());
        QCOMPARE(log.lines("kiosk.flow"),
                 QStringList({"[OUTGATE] Error: vehicleType or equipmentType is null", "[OUTGATE] vehicleType: null",
                              "[OUTGATE] equipmentType: EquipmentType.container"}));
    }

    // step is where the rebuilt visit opens. types joins the vehicle, the equipment and, if set,
    // the bobtail chassis with spaces, "-" marking an absent type.
    void restore_data()
    {
        QTest::addColumn<QString>("vehicle");
        QTest::addColumn<QString>("equipment");
        QTest::addColumn<QJsonValue>("rows");
        QTest::addColumn<QStringList>("chassis");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("types");
        QTest::addColumn<QJsonValue>("items");

        // Ids come back as text, 41 as "41". The second row is read through its other keys,
        // containerNumber and id. isScheduled, isDamaged and the row's chassisNumber do not appear
        // in the item.
        QTest::newRow("containers on the yard, with what the row settled")
            << "SEMI_TRUCK"
            << "CONTAINER" << json(R"([{"equipmentNumber": "MSCU1234566", "equipmentStatus": "LOADED", "isOnYard": true,
                         "equipmentId": 41, "releaseType": "RELEASE", "isTurnaround": true,
                         "confirmTurnAround": true, "isValidatedByDriver": true, "isScheduled": true,
                         "isDamaged": true, "sealNumber": "S1", "chassisNumber": "CH1"},
                        {"containerNumber": "TGHU7654320", "equipmentStatus": "EMPTY", "id": "42"}])")
            << QStringList{"CH1"} << 6 << "semiTruck container"
            << json(R"([{"equipmentType": "CONTAINER", "equipmentNumber": "MSCU1234566",
                         "equipmentStatus": "LOADED", "isOnYard": true, "equipmentId": "41",
                         "releaseType": "RELEASE", "isTurnaround": true, "confirmTurnAround": true,
                         "isValidatedByDriver": true, "sealNumber": "S1", "isLookedUp": true},
                        {"equipmentType": "CONTAINER", "equipmentNumber": "TGHU7654320", "equipmentId": "42",
                         "isLookedUp": true}])");
        // Codes match regardless of case, and the equipment code also without its underscore.
        QTest::newRow("straight truck by the equipment alias")
            << "straight_truck"
            << "straighttruck"
            << json(R"([{"equipmentNumber": "ST3001", "licensePlate": "PLT3001", "equipmentStatus": "LOADED"}])")
            << QStringList{} << 6 << "straightTruck straightTruck"
            << json(R"([{"equipmentType": "STRAIGHTTRUCK", "equipmentNumber": "ST3001", "licensePlate": "PLT3001",
                         "equipmentStatus": "LOADED", "isLookedUp": true}])");
        // Only the first chassis, CH5, is taken over. A bobtail opens on step 5, the one it goes
        // to review from.
        QTest::newRow("bobtail with its first chassis")
            << "SEMI_TRUCK"
            << "BOBTAIL" << json(R"([{"equipmentType": "BOBTAIL"}])") << QStringList{"CH5", "CH6"} << 5
            << "semiTruck bobtail CH5" << json(R"([{"equipmentType": "BOBTAIL", "isLookedUp": true}])");
        QTest::newRow("bobtail without a chassis")
            << "SEMI_TRUCK"
            << "BOBTAIL" << json(R"([])") << QStringList{} << 5 << "semiTruck bobtail" << json(R"([])");
        // Opens on the lookup, not the details. The equipment type stays unset although its code
        // was stored.
        QTest::newRow("passenger vehicle: the plate lookup, plate empty")
            << "PASSENGER_VEHICLE"
            << "PASSENGER_VEHICLE" << json(R"([])") << QStringList{} << 1 << "passengerVehicle -" << json(R"([])");
        // An unknown vehicle falls back to the semi truck, while unknown equipment stays unset but
        // keeps its code FLATBED in the item. The row [1] is dropped, leaving one item of two.
        QTest::newRow("unknown codes, a row that is no map")
            << "VAN"
            << "FLATBED" << json(R"([[1], {"equipmentNumber": "F1"}])") << QStringList{} << 6 << "semiTruck -"
            << json(R"([{"equipmentType": "FLATBED", "equipmentNumber": "F1", "isLookedUp": true}])");
    }

    void restore()
    {
        QFETCH(QString, vehicle);
        QFETCH(QString, equipment);
        QFETCH(QJsonValue, rows);
        QFETCH(QStringList, chassis);
        QFETCH(int, step);
        QFETCH(QString, types);
        QFETCH(QJsonValue, items);
        Rig rig(true);
        seed(rig.app, vehicle, equipment, rows, chassis);
        LogCapture log;
        rig.controller.start();
        const IngateFlowState *visit = rig.controller.visit();
        QCOMPARE(rig.controller.currentStep(), step);
        // The names carry their enum as a prefix: "EquipmentType.container" gives "container".
        QStringList got{visit->vehicleType() ? vehicleTypeName(*visit->vehicleType()).section('.', 1) : "-",
                        visit->equipmentType() ? equipmentTypeName(*visit->equipmentType()).section('.', 1) : "-"};
        if (!visit->bobtailData().chassisNumber.isEmpty())
            got << visit->bobtailData().chassisNumber;
        QCOMPARE(got.join(' '), types);
        QCOMPARE(QJsonValue(itemsOf(*visit)), items);
        QCOMPARE(visit->truckNumber(), QString("TRK7"));
        // Empty in the straight truck row too: its plate PLT3001 belongs to the item, not to the
        // visit.
        QCOMPARE(visit->licensePlate(), QString());
        // Just the first two lines are compared, so a rebuild may log more after them. The codes
        // are logged in capitals, whatever case they were stored in.
        QCOMPARE(log.lines("kiosk.flow").mid(0, 2),
                 QStringList({"[OUTGATE] Restoring vehicleCode: " + vehicle.toUpper(),
                              "[OUTGATE] Restoring equipmentCode: " + equipment.toUpper()}));
    }
};

// The test class is declared in this source file, so the generated moc code has to be included
// after it for Q_OBJECT to link.
QTEST_MAIN(TestOutgateFlowController)
#include "tst_outgate_flow_controller.moc"
