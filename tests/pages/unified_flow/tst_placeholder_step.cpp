// The placeholder steps: what each outcome writes into the visit and the application
// state and how it moves, and their view through the step host in a real window.
#include "app_state.h"
#include "canned_placeholder_step.h"
#include "flow_step_host.h"
#include "ingate_flow_state.h"
#include "quick_harness.h"
#include "step_kind.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaProperty>
#include <QQmlContext>
#include <QSignalSpy>
#include <QTest>
#include <functional>

using Setup = std::function<void(IngateFlowState &, AppState &)>;
// QtTest keeps row values in QVariant, so a type used in addColumn and QFETCH must be known to the
// meta-type system.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(StepKind)

namespace {

// An item as the fields where it differs from a blank item of its type.
QJsonObject compact(const EquipmentData &item)
{
    // The blank takes over the item's type, so the type itself never counts as a difference and
    // has to be put into the result by hand. An untouched container becomes {"equipmentType":
    // "CONTAINER"} and nothing more.
    EquipmentData blank;
    blank.equipmentType = item.equipmentType;
    QJsonObject out{{"equipmentType", item.equipmentType}};
    const QMetaObject &meta = EquipmentData::staticMetaObject;
    // Going through the meta-object means that a property added to EquipmentData later turns up in
    // the result without a change here, and fails the rows of steps that set it until they name
    // it.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty p = meta.property(i);
        // Read-only properties are left out, so the expected rows hold just what can be set on an
        // item.
        if (!p.isWritable())
            continue;
        const QVariant value = p.readOnGadget(&item);
        // A field that was written with its default value is left out too: a missing key in an
        // expected item means "same as blank", not "never written".
        if (value != p.readOnGadget(&blank))
            out.insert(QString::fromLatin1(p.name()), QJsonValue::fromVariant(value));
    }
    return out;
}

// Everything a step may write, flat, so a row names only what changed.
QJsonObject snapshot(const IngateFlowState &v, const AppState &a)
{
    // Keys with a dot are made here by flattening a map. Lists and the passenger object stay
    // whole, so one changed field inside them brings the whole value into the diff.
    QJsonObject s;
    // An unset type becomes JSON null instead of a missing key, so the first choice shows as a
    // change from null to a name.
    s["vehicleType"] = v.vehicleType() ? vehicleTypeName(*v.vehicleType()) : QJsonValue();
    s["equipmentType"] = v.equipmentType() ? equipmentTypeName(*v.equipmentType()) : QJsonValue();
    s["truckNumber"] = v.truckNumber();
    s["toLocation"] = v.toLocation();
    s["isDriverFound"] = v.isDriverFound();
    // The driver map is spread out under "driver.", so a step that adds one field is described by
    // one key. The visit's map is kept in a local because the holder's copy is compared with it
    // further down.
    const QJsonObject driver = v.driverDetails();
    for (auto it = driver.begin(); it != driver.end(); ++it)
        s["driver." + it.key()] = it.value();
    s["passenger"] = QJsonObject{{"licensePlate", v.licensePlate()}, {"driverLicense", v.driverLicense()},
                                 {"firstName", v.firstName()},       {"lastName", v.lastName()},
                                 {"company", v.company()},           {"companyCode", v.companyCode()},
                                 {"companyId", v.companyId()},       {"note", v.note()}};
    QJsonArray items;
    for (const EquipmentData &e : v.equipmentList())
        items.append(compact(e));
    s["items"] = items;
    s["bobtailChassis"] = v.bobtailData().chassisNumber;
    // The holder is the application's own driver record. Its nested driver map is shortened to
    // "visit" when it equals the visit's; if the two differ, the full map appears and the row
    // fails with the real contents.
    const QJsonObject holder = a.driverDetails();
    for (auto it = holder.begin(); it != holder.end(); ++it)
        s["holder." + it.key()] =
            it.key() == "driverDetails" && it.value() == QJsonValue(driver) ? QJsonValue("visit") : it.value();
    s["app.chassisNumbers"] = QJsonArray::fromStringList(a.chassisNumbers());
    s["app.chassisRecords"] = a.chassisDataIngate();
    s["app.rows"] = a.visitEquipment().value("data");
    return s;
}

QJsonObject diff(const QJsonObject &before, const QJsonObject &after)
{
    // Looking up a missing key gives an undefined value, which equals no stored one. A key that is
    // new therefore counts as changed even when its value is empty or false, as with
    // "driver.customerName": "" in the truck number row.
    QJsonObject out;
    for (auto it = after.begin(); it != after.end(); ++it)
        if (before.value(it.key()) != it.value())
            out.insert(it.key(), it.value());
    // The second pass catches keys that vanished, which the first pass cannot see. Without it a
    // step could drop a driver field and still match its row.
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!after.contains(it.key()))
            out.insert(it.key(), "<removed>");
    return out;
}

QJsonObject json(const char *text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    // A mistyped literal would otherwise parse to an empty object, and a row that expects no
    // change would then compare against the wrong thing without notice. Stopping the run points at
    // the text instead.
    if (error.error != QJsonParseError::NoError)
        qFatal("bad expected JSON: %s in %s", qPrintable(error.errorString()), text);
    return doc.object();
}

void containerVisit(IngateFlowState &v, AppState &)
{
    // Choosing the type also leaves one blank item of that type in the equipment list; setups and
    // rows below build on that item at index 0.
    v.updateEquipmentType(EquipmentType::container);
}
// Rows without a starting state still need something to call, as calling an empty std::function
// throws.
void nothing(IngateFlowState &, AppState &) {}

} // namespace

// The tests share no visit or application state, since each builds its own. What they change in
// the step registry is bound to local scope objects and ends with them.
class TestPlaceholderStep : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A row gives the step, the outcome to choose, the state to start from, the expected move and
    // the exact diff. The move is "continue", "found", "notFound" or "stay"; "stay" matches none
    // of the signal names, so it demands that all three signals stay silent.
    void outcomes_data()
    {
        QTest::addColumn<StepKind>("kind");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("move");
        QTest::addColumn<QJsonObject>("changes");

        using K = StepKind;
        // The streamed value must have exactly the column's type. A bare function name or lambda
        // would not match, so the setups are stored as Setup first.
        const Setup none = nothing;
        const Setup container = containerVisit;
        // The movement type is what makes the driver form write isLastYardMove: the plain driver
        // form rows expect no such key, the yard move rows expect "NO" or "YES".
        const Setup yardMove = [](IngateFlowState &v, AppState &a) {
            a.updateMovementType("YARD-MOVE");
            a.updateTerminal("TERMINAL C");
            v.updateVehicleType(VehicleType::semiTruck);
            v.updateEquipmentType(EquipmentType::container);
        };
        // Just two fields are filled, with values other than the canned 1001 and ALEX, so a row
        // can tell a kept field from one the step filled in.
        const Setup foundDriver = [](IngateFlowState &v, AppState &a) {
            a.updateMovementType("IN-GATE");
            v.updatePortPassLookupResult(QJsonObject{{"driverId", "77"}, {"firstName", "SAM"}}, true);
        };
        // Replacing index 0 works because choosing the type has already put an item there. The
        // second status is padded and in lower case on purpose: the damage step has to recognise "
        // empty " as empty.
        const Setup twoContainersOneEmpty = [](IngateFlowState &v, AppState &) {
            v.updateEquipmentType(EquipmentType::container);
            v.updateEquipmentAtIndex(0, EquipmentData{.equipmentNumber = "MSCU1234566",
                                                      .equipmentType = "CONTAINER",
                                                      .equipmentStatus = "LOADED"});
            v.addEquipmentWithData(EquipmentData{
                .equipmentNumber = "TGHU7654320", .equipmentType = "CONTAINER", .equipmentStatus = " empty "});
        };
        // The known record has needsAutoOutgate set to true, while a record made by the chassis
        // step has false. If the step replaced the known one, app.chassisRecords would appear in
        // the diff.
        const Setup bobtail = [](IngateFlowState &v, AppState &a) {
            v.updateEquipmentType(EquipmentType::bobtail);
            a.updateChassisDataIngate(QJsonArray{QJsonObject{{"chassisNo", "CHS1001"}, {"needsAutoOutgate", true}}});
        };
        const Setup trailer = [](IngateFlowState &v, AppState &) { v.updateEquipmentType(EquipmentType::trailer); };
        const Setup straight = [](IngateFlowState &v, AppState &) {
            v.updateEquipmentType(EquipmentType::straightTruck);
        };
        // With no item at all, a step that only updates index 0 would have nothing to write to.
        const Setup emptyList = [](IngateFlowState &v, AppState &) { v.clearEquipmentList(); };
        // The plate differs from the canned PV2024, so overwriting it would be visible.
        const Setup passengerPlate = [](IngateFlowState &v, AppState &) {
            v.updateVehicleType(VehicleType::passengerVehicle);
            v.updatePassengerDetails(PassengerDetails{.licensePlate = "KEPT01"});
        };

        QTest::newRow("vehicle type: straight") << K::VehicleType << "straightTruck" << none << "continue"
                                                << json(R"({"vehicleType": "VehicleType.straightTruck"})");
        // Starting from a container shows that the old item is replaced: the expected list holds
        // the bobtail alone.
        QTest::newRow("equipment type: bobtail")
            << K::EquipmentType << "bobtail" << container << "continue"
            << json(R"({"equipmentType": "EquipmentType.bobtail", "items": [{"equipmentType": "BOBTAIL"}]})");
        QTest::newRow("port pass: found")
            << K::PortPassLookup << "found" << none << "continue"
            << json(R"({"isDriverFound": true, "driver.driverId": "1001", "driver.portPass": "PP1001",
                        "driver.portPassNumber": "PP1001", "driver.driverLicenseNumber": "08123456",
                        "driver.transportationType": "TRUCK", "driver.transportationCompanyName": "PLACEHOLDER DRAYAGE",
                        "driver.transportationCompanyCode": "PHD", "driver.transportationCompanyId": "7",
                        "driver.driverPhoneNumber": "6045550100", "driver.email": "driver@example.com",
                        "driver.firstName": "ALEX", "driver.lastName": "DRIVER"})");
        // isDriverFound is already false and so is not listed. The number that was tried is still
        // kept in the visit.
        QTest::newRow("port pass: not found")
            << K::PortPassLookup << "notFound" << none << "continue" << json(R"({"driver.portPass": "PP9999"})");
        // No "driver." key is listed, so id 77 and the name SAM have to survive; skipping clears
        // just the found flag here.
        QTest::newRow("port pass: skip after a found driver")
            << K::PortPassLookup << "skip" << foundDriver << "continue" << json(R"({"isDriverFound": false})");
        // isDriverFound is listed although it is false, because the holder had no such key before.
        // "visit" demands that the holder's driver map equals the visit's after the step has
        // finished writing.
        QTest::newRow("driver form")
            << K::DriverForm << "continue" << none << "continue"
            << json(R"({"driver.driverId": "1001", "driver.firstName": "ALEX", "driver.lastName": "DRIVER",
                        "driver.driverLicenseNumber": "08123456", "driver.transportationCompanyName": "PLACEHOLDER DRAYAGE",
                        "driver.transportationCompanyCode": "PHD", "driver.transportationCompanyId": "7",
                        "holder.isDriverFound": false, "holder.driverDetails": "visit"})");
        // driverId and firstName are missing from the changes, which means 77 and SAM were kept
        // while the empty fields were filled from the canned driver.
        QTest::newRow("driver form keeps a found driver")
            << K::DriverForm << "continue" << foundDriver << "continue"
            << json(R"({"driver.lastName": "DRIVER", "driver.driverLicenseNumber": "08123456",
                        "driver.transportationCompanyName": "PLACEHOLDER DRAYAGE",
                        "driver.transportationCompanyCode": "PHD", "driver.transportationCompanyId": "7",
                        "holder.isDriverFound": true, "holder.driverDetails": "visit"})");
        QTest::newRow("driver form: yard move, none open")
            << K::DriverForm << "noOpenMove" << yardMove << "continue"
            << json(R"({"driver.driverId": "1001", "driver.firstName": "ALEX", "driver.lastName": "DRIVER",
                        "driver.driverLicenseNumber": "08123456", "driver.transportationCompanyName": "PLACEHOLDER DRAYAGE",
                        "driver.transportationCompanyCode": "PHD", "driver.transportationCompanyId": "7",
                        "holder.isDriverFound": false, "holder.driverDetails": "visit", "holder.isLastYardMove": "NO"})");
        // An open move also fills the application's chassis numbers and equipment rows. The rows
        // are compared whole, so an extra or missing field in them fails the test.
        QTest::newRow("driver form: yard move, one open")
            << K::DriverForm << "openMove" << yardMove << "continue"
            << json(R"({"driver.driverId": "1001", "driver.firstName": "ALEX", "driver.lastName": "DRIVER",
                        "driver.driverLicenseNumber": "08123456", "driver.transportationCompanyName": "PLACEHOLDER DRAYAGE",
                        "driver.transportationCompanyCode": "PHD", "driver.transportationCompanyId": "7",
                        "driver.transportationNumberId": "7", "driver.transportationNumber": "TRK4821",
                        "driver.fromLocation": "TERMINAL A", "driver.toLocation": "TERMINAL C",
                        "holder.isDriverFound": false, "holder.driverDetails": "visit", "holder.isLastYardMove": "YES",
                        "app.chassisNumbers": ["CHS1001"],
                        "app.rows": [{"equipmentType": "CONTAINER", "id": 5001, "equipmentId": 5001,
                                      "equipmentNumber": "MSCU1234566", "containerNumber": "MSCU1234566",
                                      "customerName": "PLACEHOLDER CUSTOMER", "referenceNumber": "REF3001",
                                      "sealNumber": "SEAL3001", "isValidatedByDriver": false, "isScheduled": true}]})");
        // The number goes to two places, the visit and its driver map. The empty and false values
        // are listed because their keys are new.
        QTest::newRow("truck number") << K::TruckNumber << "continue" << none << "continue"
                                      << json(R"({"truckNumber": "TRK4821", "driver.transportationNumber": "TRK4821",
                        "driver.needsAutoIngate": false, "driver.needsAutoOutgate": false,
                        "driver.customerName": "", "driver.transportationNumberId": ""})");
        QTest::newRow("passenger details keep the plate a lookup left")
            << K::DriverDetails << "continue" << passengerPlate << "continue"
            << json(R"({"passenger": {"licensePlate": "KEPT01", "driverLicense": "08123456", "firstName": "ALEX",
                        "lastName": "DRIVER", "company": "PLACEHOLDER DRAYAGE", "companyCode": "PHD",
                        "companyId": "7", "note": "DELIVERY"}})");
        // Neither items nor bobtailChassis is listed: for a container visit the chassis go to the
        // application state alone.
        QTest::newRow("chassis: two") << K::ChassisNumber << "twoChassis" << container << "continue"
                                      << json(R"({"app.chassisNumbers": ["CHS1001", "CHS1002"],
                        "app.chassisRecords": [
                            {"chassisNo": "CHS1001", "needsAutoOutgate": false, "chassisId": "", "lastCustomer": ""},
                            {"chassisNo": "CHS1002", "needsAutoOutgate": false, "chassisId": "", "lastCustomer": ""}]})");
        // app.chassisRecords is absent because CHS1001 is already known and its record must stay
        // as it was, with needsAutoOutgate still true.
        QTest::newRow("chassis of a bobtail, known record kept")
            << K::ChassisNumber << "oneChassis" << bobtail << "continue"
            << json(R"({"app.chassisNumbers": ["CHS1001"], "bobtailChassis": "CHS1001"})");
        QTest::newRow("bobtail with a chassis")
            << K::BobtailIngate << "withChassis" << bobtail << "continue"
            << json(R"({"app.chassisNumbers": ["CHS1001"], "bobtailChassis": "CHS1001"})");
        // An empty diff with "continue" means that the step moves on without writing anything.
        QTest::newRow("bobtail alone") << K::BobtailIngate << "noChassis" << bobtail << "continue" << json(R"({})");
        QTest::newRow("containers: all loaded")
            << K::ContainerIngate << "allLoaded" << container << "continue" << json(R"({"items": [
                {"equipmentType": "CONTAINER", "equipmentNumber": "MSCU1234566", "equipmentStatus": "LOADED",
                 "line": "MSC", "equipmentSize": "40HC", "isLookedUp": true},
                {"equipmentType": "CONTAINER", "equipmentNumber": "TGHU7654320", "equipmentStatus": "LOADED",
                 "line": "MSC", "equipmentSize": "40HC", "isLookedUp": true}]})");
        // The second container has no equipmentStatus here because its status equals that of a
        // blank item, which compact() leaves out.
        QTest::newRow("containers: one empty")
            << K::ContainerIngate << "oneEmpty" << container << "continue" << json(R"({"items": [
                {"equipmentType": "CONTAINER", "equipmentNumber": "MSCU1234566", "equipmentStatus": "LOADED",
                 "line": "MSC", "equipmentSize": "40HC", "isLookedUp": true},
                {"equipmentType": "CONTAINER", "equipmentNumber": "TGHU7654320",
                 "line": "MSC", "equipmentSize": "40HC", "isLookedUp": true}]})");
        QTest::newRow("container out-gate")
            << K::ContainerOutgate << "continue" << container << "continue"
            << json(R"({"items": [{"equipmentType": "CONTAINER", "equipmentNumber": "MSCU1234566",
                        "equipmentStatus": "LOADED", "isLookedUp": true, "isOnYard": true}]})");
        // The status must come back exactly as it was stored, spaces included, and the loaded
        // container must not be marked.
        QTest::newRow("condition: the empty one damaged")
            << K::ContainerDamageCheck << "damaged" << twoContainersOneEmpty << "continue" << json(R"({"items": [
                {"equipmentType": "CONTAINER", "equipmentNumber": "MSCU1234566", "equipmentStatus": "LOADED"},
                {"equipmentType": "CONTAINER", "equipmentNumber": "TGHU7654320", "equipmentStatus": " empty ",
                 "isDamaged": true}]})");
        QTest::newRow("trailer in-gate")
            << K::TrailerIngate << "continue" << trailer << "continue"
            << json(R"({"items": [{"equipmentType": "TRAILER", "equipmentNumber": "TRLU5002003",
                        "customerName": "PLACEHOLDER CUSTOMER", "customerCode": "PHC", "licensePlate": "PLT3001",
                        "isLookedUp": true}]})");
        QTest::newRow("trailer out-gate")
            << K::TrailerOutgate << "continue" << trailer << "continue"
            << json(R"({"items": [{"equipmentType": "TRAILER", "equipmentNumber": "TRLU5002003",
                        "equipmentStatus": "LOADED", "sealNumber": "SEAL3001", "licensePlate": "PLT3001",
                        "isLookedUp": true, "isOnYard": true}]})");
        QTest::newRow("straight truck in-gate")
            << K::StraightTruckIngate << "continue" << straight << "continue"
            << json(R"({"items": [{"equipmentType": "STRAIGHT_TRUCK", "equipmentNumber": "ST3001",
                        "referenceNumber": "REF3001", "customerName": "PLACEHOLDER CUSTOMER", "customerCode": "PHC",
                        "licensePlate": "PLT3001", "isLookedUp": true}]})");
        // The list starts empty, so the step has to add the item itself.
        QTest::newRow("straight truck out-gate on an empty list")
            << K::StraightTruckOutgate << "continue" << emptyList << "continue"
            << json(R"({"items": [{"equipmentType": "STRAIGHT_TRUCK", "equipmentNumber": "ST3001",
                        "equipmentStatus": "LOADED", "referenceNumber": "REF3001",
                        "customerName": "PLACEHOLDER CUSTOMER", "customerCode": "PHC", "sealNumber": "SEAL3001",
                        "licensePlate": "PLT3001", "isLookedUp": true}]})");
        // The plate also becomes the driver's transportation number, next to the item that was
        // looked up.
        QTest::newRow("straight truck plate: found")
            << K::StraightTruckPlateLookup << "found" << straight << "found"
            << json(R"({"items": [{"equipmentType": "STRAIGHT_TRUCK", "equipmentNumber": "ST3001",
                        "equipmentStatus": "LOADED", "licensePlate": "PLT3001", "isLookedUp": true, "isOnYard": true}],
                        "driver.needsAutoIngate": false, "driver.needsAutoOutgate": false,
                        "driver.transportationNumber": "PLT3001"})");
        // Unlike the passenger lookup below, a straight truck plate that is not found emits
        // nothing and keeps the driver on the step.
        QTest::newRow("straight truck plate: not found")
            << K::StraightTruckPlateLookup << "notFound" << straight << "stay" << json(R"({})");
        QTest::newRow("straight truck plate: failed")
            << K::StraightTruckPlateLookup << "failed" << straight << "stay" << json(R"({})");
        // The visit does not change at all; the record travels in the signal's argument, which
        // outcomes() checks separately.
        QTest::newRow("passenger plate: found")
            << K::PassengerVehiclePlateLookup << "found" << passengerPlate << "found" << json(R"({})");
        // Only the plate is new, but the passenger object is compared whole, so its seven empty
        // fields are listed as well.
        QTest::newRow("passenger plate: not found")
            << K::PassengerVehiclePlateLookup << "notFound" << none << "notFound"
            << json(R"({"passenger": {"licensePlate": "PV2024", "driverLicense": "", "firstName": "", "lastName": "",
                        "company": "", "companyCode": "", "companyId": "", "note": ""}})");
        QTest::newRow("passenger plate: failed")
            << K::PassengerVehiclePlateLookup << "failed" << none << "stay" << json(R"({})");
        QTest::newRow("yard move details") << K::YardMoveDetails << "continue" << yardMove << "continue"
                                           << json(R"({"truckNumber": "TRK4821", "toLocation": "TERMINAL B",
                        "items": [{"equipmentType": "CONTAINER", "equipmentNumber": "MSCU1234566",
                                   "equipmentStatus": "LOADED", "chassisNumber": "CHS1001",
                                   "isLookedUp": true, "isOnYard": true}]})");
    }

    void outcomes()
    {
        QFETCH(StepKind, kind);
        QFETCH(QString, outcome);
        QFETCH(Setup, setup);
        QFETCH(QString, move);
        QFETCH(QJsonObject, changes);

        IngateFlowState visit;
        AppState app;
        // The setup runs before the step is built and before the first snapshot. The step thus
        // sees the finished starting state, and the setup's own writes stay out of the diff.
        setup(visit, app);
        CannedPlaceholderStep step(kind, StepContext{&visit, &app, nullptr});
        // The spies are attached before choose(). Signals are counted right after it with no event
        // loop in between, so a placeholder has to write and move within that call.
        QSignalSpy continued(&step, &FlowStep::continueRequested);
        QSignalSpy found(&step, &FlowStep::found);
        QSignalSpy notFound(&step, &FlowStep::notFound);
        const QJsonObject before = snapshot(visit, app);
        QVERIFY(step.choose(outcome));
        const QJsonObject got = diff(before, snapshot(visit, app));
        // The failure message is the actual diff as compact JSON, ready to be held against the
        // row.
        QVERIFY2(got == changes, QJsonDocument(got).toJson(QJsonDocument::Compact).constData());

        // Each signal is checked for silence as well as for presence, so a step that emits two
        // moves fails.
        QCOMPARE(continued.size(), move == "continue" ? 1 : 0);
        QCOMPARE(found.size(), move == "found" ? 1 : 0);
        QCOMPARE(notFound.size(), move == "notFound" ? 1 : 0);
        // The size check above has already returned if nothing was emitted, so first() has an
        // entry. The visit's plate was KEPT01, yet the record carries the canned PV2024.
        if (kind == StepKind::PassengerVehiclePlateLookup && move == "found")
            QCOMPARE(found.first().first().toJsonObject(),
                     json(R"({"equipmentNumber": "PV2024", "driverLicenseNumber": "08123456",
                              "driverFirstName": "ALEX", "driverLastName": "DRIVER",
                              "transportationCompany": "PLACEHOLDER DRAYAGE"})"));
        // The straight truck's data went into the equipment list, so its signal carries an empty
        // object.
        if (kind == StepKind::StraightTruckPlateLookup && move == "found")
            QCOMPARE(found.first().first().toJsonObject(), QJsonObject());
    }

    void everyKindHasOutcomesAndABar()
    {
        IngateFlowState visit;
        AppState app;
        for (StepKind kind : allStepKinds()) {
            CannedPlaceholderStep step(kind, StepContext{&visit, &app, nullptr});
            QVERIFY2(!step.outcomeIds().isEmpty(), qPrintable(stepKindName(kind)));
            QCOMPARE(step.title(), stepKindName(kind));
            // An unknown outcome id is refused by the return value.
            QVERIFY(!step.choose("no such outcome"));
            QVERIFY(step.canProceed());
        }
        CannedPlaceholderStep portPass(StepKind::PortPassLookup, StepContext{&visit, &app, nullptr});
        QCOMPARE(portPass.continueLabel(), QString("Skip"));
        // A port pass left over from a failed lookup gives the skip something to clear.
        visit.updatePortPassLookupResult(QJsonObject{{"portPass", "X1"}}, false);
        QSignalSpy continued(&portPass, &FlowStep::continueRequested);
        // The bar's forward button acts as the skip outcome here: it moves on once and the number
        // X1 is gone.
        portPass.forward();
        QCOMPARE(continued.size(), 1);
        QCOMPARE(visit.driverDetails().value("portPass").toString(), QString());
        CannedPlaceholderStep lookup(StepKind::PassengerVehiclePlateLookup, StepContext{&visit, &app, nullptr});
        QCOMPARE(lookup.continueLabel(), QString("Search"));
    }

    void aRetiredPlaceholderWritesNothing()
    {
        IngateFlowState visit;
        AppState app;
        CannedPlaceholderStep step(StepKind::TruckNumber, StepContext{&visit, &app, nullptr});
        QSignalSpy continued(&step, &FlowStep::continueRequested);
        step.retire();
        // choose() still returns true, because the outcome is known; being retired shows only in
        // the missing write and the missing signal.
        QVERIFY(step.choose("continue"));
        QCOMPARE(visit.truckNumber(), QString());
        QCOMPARE(continued.size(), 0);
    }

    void registryFallsBackToPlaceholders()
    {
        IngateFlowState visit;
        const StepContext context{&visit, nullptr, nullptr};
        // The override gives the kind a step of its own while this object lives, so the checks do
        // not depend on which real step is registered.
        StepRegistry::Override own(
            StepKind::TruckNumber, [](const StepContext &c) -> FlowStep * { return new FlowStep(c); },
            QStringLiteral("pages/unified_flow/PlaceholderScreen.qml"));
        StepInstance made = StepRegistry::instance().create(StepKind::TruckNumber, context);
        QVERIFY(!qobject_cast<PlaceholderStep *>(made.step));
        // The created step belongs to the caller, so it is deleted before made is reused.
        delete made.step;
        {
            // The placeholder scope wins over the override while it is open; after the closing
            // brace the same call gives the override's step again.
            PlaceholderScope scope({StepKind::TruckNumber});
            made = StepRegistry::instance().create(StepKind::TruckNumber, context);
            auto *placeholder = qobject_cast<PlaceholderStep *>(made.step);
            QVERIFY(placeholder);
            QCOMPARE(placeholder->kind(), StepKind::TruckNumber);
            // The context has no application state, and the placeholder falls back to the shared
            // instance.
            QCOMPARE(placeholder->app(), AppState::instance());
            QCOMPARE(made.view, QUrl("qrc:/Kiosk/pages/unified_flow/PlaceholderScreen.qml"));
            delete made.step;
        }
        made = StepRegistry::instance().create(StepKind::TruckNumber, context);
        QVERIFY(!qobject_cast<PlaceholderStep *>(made.step));
        delete made.step;
    }

    void aKindWithoutAStepShowsABarePlaceholder()
    {
        IngateFlowState visit;
        // A registry built on its own has no steps registered. It answers with the plain
        // PlaceholderStep, which has a title and a view but no outcomes to choose.
        const StepRegistry empty;
        const StepInstance made = empty.create(StepKind::TruckNumber, StepContext{&visit, nullptr, nullptr});
        auto *placeholder = qobject_cast<PlaceholderStep *>(made.step);
        QVERIFY(placeholder);
        QVERIFY(!qobject_cast<CannedPlaceholderStep *>(made.step));
        QCOMPARE(placeholder->title(), QString("TruckNumberScreen"));
        QVERIFY(placeholder->outcomeIds().isEmpty());
        QCOMPARE(made.view, QUrl("qrc:/Kiosk/pages/unified_flow/PlaceholderScreen.qml"));
        delete made.step;
    }

    void inAWindowThroughTheHost()
    {
        // Locals are destroyed in reverse order, so the harness with its window goes first, and
        // the host and states that the QML refers to outlive it.
        IngateFlowState visit;
        AppState app;
        FlowStepHost host(StepContext{&visit, &app, nullptr});
        PlaceholderScope placeholders;
        QuickHarness h;
        // The property has to exist before the item is loaded, as the QML text binds host to
        // testHost.
        h.engine().rootContext()->setContextProperty("testHost", &host);
        QVERIFY2(h.loadItem("FlowStepHost { width: 1400; height: 700; host: testHost }", {1400, 700}),
                 qPrintable(h.errors()));
        QSignalSpy found(&host, &FlowStepHost::found);
        QSignalSpy notFound(&host, &FlowStepHost::notFound);
        QSignalSpy back(&host, &FlowStepHost::backRequested);

        // Every kind's view loads with its buttons.
        for (StepKind kind : allStepKinds()) {
            // The title is looked up straight after show(), so the view must be loaded within that
            // call.
            host.show(kind);
            QQuickItem *title = h.find("placeholderTitle");
            QVERIFY2(title, qPrintable(stepKindName(kind)));
            QCOMPARE(title->property("text").toString(), stepKindName(kind));
        }

        host.show(StepKind::PassengerVehiclePlateLookup);
        // Taps aim at scene positions, which are only settled once a frame has been laid out.
        QVERIFY(h.waitForFrame());
        // QVERIFY2 returns from the lambda alone, not from the test, so the signal count after a
        // tap is what stops the test if a button was missing.
        auto tap = [&h](const QString &name) {
            QQuickItem *item = h.find(name);
            QVERIFY2(item, qPrintable(name));
            const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            QTest::mouseClick(h.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        };
        tap("outcome_notFound");
        QCOMPARE(notFound.size(), 1);
        QCOMPARE(visit.licensePlate(), CannedPlaceholderStep::Canned::passengerPlate);
        // The controller left the step on screen: the next outcome passes too.
        tap("outcome_found");
        QCOMPARE(found.size(), 1);
        tap("flowBack");
        QCOMPARE(back.size(), 1);
    }
};

// The class is declared in a .cpp file, so its generated meta-object code has to be included at
// the end of that same file.
QTEST_MAIN(TestPlaceholderStep)
#include "tst_placeholder_step.moc"
