// The visit state: its notifications, its ignored operations and its two builders.
#include "ingate_flow_state.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>

using StateStep = std::function<void(IngateFlowState &)>;
// addColumn and QFETCH carry table cells through Qt's meta-type system, so a step stored as a
// std::function has to be a declared meta-type.
Q_DECLARE_METATYPE(StateStep)
Q_DECLARE_METATYPE(EquipmentType)

namespace {

// What a step could change, for comparing a state before and after.
QJsonObject snapshot(const IngateFlowState &s)
{
    // The list is flattened in order, so an added, removed or reordered item makes two snapshots
    // differ.
    QJsonArray items;
    for (const EquipmentData &e : s.equipmentList()) {
        QJsonObject m = e.toMap();
        // Written explicitly so that a change of this flag alone shows up in the comparison,
        // whatever toMap() puts in the map.
        m.insert("isLookedUp", e.isLookedUp);
        items.append(m);
    }
    // Both kinds go in as indexes, and a missing found driver becomes null so that it differs from
    // a driver whose name is empty. The reference cache is not part of the snapshot, so a step
    // that touched only the cache would compare as equal.
    return QJsonObject{
        {"vehicleType", s.vehicleTypeIndex()},
        {"equipmentType", s.equipmentTypeIndex()},
        {"truckNumber", s.truckNumber()},
        {"toLocation", s.toLocation()},
        {"driverDetails", s.driverDetails()},
        {"isDriverFound", s.isDriverFound()},
        {"foundDriver", s.foundDriver() ? s.foundDriver()->fullName() : QJsonValue(QJsonValue::Null)},
        {"passenger", QJsonArray{s.licensePlate(), s.driverLicense(), s.firstName(), s.lastName(), s.company(),
                                 s.companyCode(), s.companyId(), s.note()}},
        {"items", items},
        {"bobtail",
         QJsonArray{s.bobtailData().equipmentStatus, s.bobtailData().customerName, s.bobtailData().customerCode,
                    s.bobtailData().referenceNumber, s.bobtailData().chassisNumber}},
    };
}

// Only the number and the status vary. The item's own type text is CONTAINER even when a test adds
// it to a trailer visit, and the remaining fields keep their defaults.
EquipmentData container(const QString &number, const QString &status = QStringLiteral("EMPTY"))
{
    return EquipmentData{.equipmentNumber = number, .equipmentType = "CONTAINER", .equipmentStatus = status};
}

// The values are lower case on purpose: passengerDetailsSetOnlyWhatIsGiven reads "ann" back as
// typed, while passengerDriverMap expects "ANN" from the builder. The state therefore keeps the
// typed text, and upper case appears only in the built map.
void fillPassenger(IngateFlowState &s)
{
    s.updatePassengerDetails(PassengerDetails{.licensePlate = "abc 123",
                                              .driverLicense = "d1234567",
                                              .firstName = "ann",
                                              .lastName = "lee",
                                              .company = "acme",
                                              .companyCode = "",
                                              .companyId = "42",
                                              .note = "visitor"});
}

} // namespace

// Each test function builds its own IngateFlowState, so nothing carries over between tests or
// rows. Qt Test calls a slot ending in _data first and then runs the slot of the same name once
// per row, which is why each pair must keep matching names and column types.
class TestIngateFlowState : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startValues()
    {
        IngateFlowState s;
        QCOMPARE(s.vehicleType(), std::nullopt);
        QCOMPARE(s.equipmentType(), std::nullopt);
        // The list starts with one blank container item although no equipment type is chosen yet.
        // Several rows in notifications_data rely on this, for example replacing at index 0
        // without any setup.
        QCOMPARE(s.equipmentList(), QList<EquipmentData>{EquipmentData{.equipmentType = "CONTAINER"}});
        QCOMPARE(s.bobtailData(), BobtailData{});
        // The comparison above holds for whatever defaults BobtailData has, so this line pins the
        // actual default text.
        QCOMPARE(s.bobtailData().equipmentStatus, QStringLiteral("EMPTY"));
        // The comparison is exact, so an added key fails it as well as a missing one. driverId
        // starts as null here, whereas the map built for a passenger visit carries an empty text.
        const QJsonObject expected{
            {"driverId", QJsonValue::Null},
            {"portPass", ""},
            {"portPassNumber", ""},
            {"driverLicenseNumber", ""},
            {"firstName", ""},
            {"lastName", ""},
            {"transportationCompanyName", ""},
            {"transportationCompanyCode", ""},
            {"transportationCompanyId", ""},
            {"driverPhoneNumber", ""},
            {"email", ""},
            {"transportationNumber", ""},
        };
        QCOMPARE(s.driverDetails(), expected);
        QVERIFY(s.referenceNumbersByLine().isEmpty());
    }

    // Each update notifies exactly once; the ignored ones notify nobody and change nothing.
    void notifications_data()
    {
        // Notifications sent by "setup" are not counted, because the spy is attached only after it
        // has run. Only "step" is measured.
        QTest::addColumn<StateStep>("setup");
        QTest::addColumn<StateStep>("step");
        QTest::addColumn<int>("notifications");
        const StateStep none = [](IngateFlowState &) {};
        // The type has to come first, since adding a blank item before any type is ignored.
        // Choosing the type leaves one blank item and addEquipment appends a second, so the valid
        // indexes are 0 and 1.
        const StateStep twoContainers = [](IngateFlowState &s) {
            s.updateEquipmentType(EquipmentType::container);
            s.addEquipment();
        };
        QTest::newRow("truck number") << none << StateStep([](auto &s) { s.updateTruckNumber("t1"); }) << 1;
        QTest::newRow("to location") << none << StateStep([](auto &s) { s.updateToLocation("B1"); }) << 1;
        QTest::newRow("driver field") << none << StateStep([](auto &s) { s.updateDriverDetailsField("email", "e"); })
                                      << 1;
        // A call that gives no field at all is still an update and notifies; only the operations
        // in the rows expecting 0 stay silent.
        QTest::newRow("passenger details, none given")
            << none << StateStep([](auto &s) { s.updatePassengerDetails(PassengerDetails{}); }) << 1;
        QTest::newRow("bobtail") << none << StateStep([](auto &s) { s.updateBobtailData({.chassisNumber = "C1"}); })
                                 << 1;
        QTest::newRow("add with data") << none << StateStep([](auto &s) { s.addEquipmentWithData(container("A")); })
                                       << 1;
        QTest::newRow("clear list") << none << StateStep([](auto &s) { s.clearEquipmentList(); }) << 1;
        QTest::newRow("add blank as container visit")
            << twoContainers << StateStep([](auto &s) { s.addEquipment(); }) << 1;
        QTest::newRow("remove one of two") << twoContainers << StateStep([](auto &s) { s.removeEquipment(1); }) << 1;
        QTest::newRow("replace at 0") << none << StateStep([](auto &s) { s.updateEquipmentAtIndex(0, container("B")); })
                                      << 1;
        QTest::newRow("add blank before any type") << none << StateStep([](auto &s) { s.addEquipment(); }) << 0;
        // Blank items can be added to a container visit but not to a trailer visit. The setup's
        // own notification falls before the spy, so the expected count is 0.
        QTest::newRow("add blank as trailer visit")
            << StateStep([](auto &s) { s.updateEquipmentType(EquipmentType::trailer); })
            << StateStep([](auto &s) { s.addEquipment(); }) << 0;
        // A fresh state holds one item, so index 0 is valid here and yet ignored: removal never
        // takes the list below one item.
        QTest::newRow("remove the last item") << none << StateStep([](auto &s) { s.removeEquipment(0); }) << 0;
        QTest::newRow("remove at -1") << twoContainers << StateStep([](auto &s) { s.removeEquipment(-1); }) << 0;
        // With two items the last valid index is 1, so 2 is the first one past the end.
        QTest::newRow("remove at length") << twoContainers << StateStep([](auto &s) { s.removeEquipment(2); }) << 0;
        QTest::newRow("replace at -1") << none
                                       << StateStep([](auto &s) { s.updateEquipmentAtIndex(-1, container("B")); }) << 0;
        // The fresh list has length 1, which makes index 1 the first one out of range. The call
        // must not append an item instead.
        QTest::newRow("replace at length")
            << none << StateStep([](auto &s) { s.updateEquipmentAtIndex(1, container("B")); }) << 0;
        // Both setters run in one step, so a notification from either would break the expected
        // count of 0.
        QTest::newRow("kind index of no kind") << none << StateStep([](auto &s) {
            s.updateVehicleTypeIndex(3);
            s.updateEquipmentTypeIndex(-1);
        }) << 0;
    }
    void notifications()
    {
        QFETCH(StateStep, setup);
        QFETCH(StateStep, step);
        QFETCH(int, notifications);
        IngateFlowState s;
        setup(s);
        // Taken after the setup, so the comparison covers the step alone.
        const QJsonObject before = snapshot(s);
        QSignalSpy spy(&s, &IngateFlowState::changed);
        step(s);
        QCOMPARE(spy.count(), notifications);
        // Rows that expect a notification check only the count; what the updates store is covered
        // by the other tests.
        if (notifications == 0)
            QCOMPARE(snapshot(s), before);
    }

    // A new equipment type (the same one too) resets the list and the bobtail but keeps
    // the reference cache.
    void equipmentTypeResetsEquipment()
    {
        // Three filled items and a changed bobtail are put in place first, so that the reset has
        // something visible to clear.
        IngateFlowState s;
        s.updateEquipmentType(EquipmentType::container);
        s.updateEquipmentAtIndex(0, container("A"));
        s.addEquipmentWithData(container("B"));
        s.addEquipmentWithData(container("C"));
        s.updateBobtailData({.equipmentStatus = "LOADED", .chassisNumber = "C1"});
        // referenceNumbersByLine() gives access to the cache itself, so the entry inserted here is
        // still there when the test looks for it after the type change.
        s.referenceNumbersByLine().insert("MSC", QJsonArray{QJsonObject{{"referenceNumber", "R1"}}});

        QSignalSpy spy(&s, &IngateFlowState::changed);
        s.updateEquipmentType(EquipmentType::trailer);
        QCOMPARE(spy.count(), 1);
        // The reset does not leave an empty list: one blank item remains, and its type text
        // follows the newly chosen type.
        QCOMPARE(s.equipmentList(), QList<EquipmentData>{EquipmentData{.equipmentType = "TRAILER"}});
        QCOMPARE(s.bobtailData(), BobtailData{});
        QVERIFY(s.referenceNumbersByLine().contains("MSC"));

        // The list is now the blank trailer item plus D. Choosing trailer a second time must bring
        // it back to one item with no number, which shows that an unchanged type is not skipped.
        s.addEquipmentWithData(container("D"));
        s.updateEquipmentType(EquipmentType::trailer);
        QCOMPARE(s.equipmentList().size(), 1);
        QCOMPARE(s.equipmentList().first().equipmentNumber, QString());
    }

    // Choosing a vehicle (again) clears the passenger fields and the found driver only.
    void vehicleTypeClearsPassenger()
    {
        IngateFlowState s;
        // Chosen once before the fields are filled, so the later call with the same value tests
        // choosing again and not a change of vehicle.
        s.updateVehicleType(VehicleType::passengerVehicle);
        fillPassenger(s);
        s.updateFoundDriver(DriverDetails{.firstName = "Ann"});
        s.updateTruckNumber("T1");
        s.updateDriverDetailsField("firstName", "Bob");
        // Added to the blank starting item, which makes two. The size check at the end shows that
        // the vehicle choice leaves the equipment alone.
        s.addEquipmentWithData(container("A"));

        QSignalSpy spy(&s, &IngateFlowState::changed);
        s.updateVehicleType(VehicleType::passengerVehicle);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(s.vehicleType(), VehicleType::passengerVehicle);
        QCOMPARE(s.foundDriver(), std::nullopt);
        for (const QString &field : {s.licensePlate(), s.driverLicense(), s.firstName(), s.lastName(), s.company(),
                                     s.companyCode(), s.companyId(), s.note()})
            QCOMPARE(field, QString());
        QCOMPARE(s.truckNumber(), QStringLiteral("T1"));
        // The first name in the driver map is separate from the passenger's first name: the former
        // survives as "Bob" while the latter has been cleared.
        QCOMPARE(s.driverDetails().value("firstName").toString(), QStringLiteral("Bob"));
        QCOMPARE(s.equipmentList().size(), 2);
    }

    // A field that is not given keeps its value, while a field given as empty text is cleared. The
    // two cases must stay distinct, or a partial update would wipe the rest of the form.
    void passengerDetailsSetOnlyWhatIsGiven()
    {
        IngateFlowState s;
        fillPassenger(s);
        // lastName goes from "lee" to "Ng" and note from "visitor" to empty; the other six fields
        // are not given.
        s.updatePassengerDetails(PassengerDetails{.lastName = "Ng", .note = ""});
        // In the map form an invalid QVariant counts as not given, so companyId stays "42"
        // although its key is present.
        s.updatePassengerDetails(QVariantMap{{"company", "Beta"}, {"companyId", QVariant()}});
        QCOMPARE(s.firstName(), QStringLiteral("ann"));
        QCOMPARE(s.lastName(), QStringLiteral("Ng"));
        QCOMPARE(s.note(), QString());
        QCOMPARE(s.company(), QStringLiteral("Beta"));
        QCOMPARE(s.companyId(), QStringLiteral("42"));
    }

    void portPassLookup_data()
    {
        QTest::addColumn<QJsonObject>("lookup");
        QTest::addColumn<bool>("found");
        // Holds the keys the lookup should overwrite, laid on top of the driver map as it was
        // before the call. Keys not named here must keep their old values.
        QTest::addColumn<QJsonObject>("changedKeys");
        QTest::newRow("found: the whole map merged")
            << QJsonObject{{"portPass", "P1"}, {"firstName", "Ann"}, {"driverId", 7}, {"extra", true}} << true
            << QJsonObject{{"portPass", "P1"}, {"firstName", "Ann"}, {"driverId", 7}, {"extra", true}};
        // The first name in the answer must be dropped, since nothing but the port pass is taken
        // over when no driver was found.
        QTest::newRow("not found: only the port pass")
            << QJsonObject{{"portPass", "P2"}, {"firstName", "Ann"}} << false << QJsonObject{{"portPass", "P2"}};
        // The seeded "OLD" must not survive: a missing port pass is written as empty text.
        QTest::newRow("not found, no port pass: empty text")
            << QJsonObject{{"firstName", "Ann"}} << false << QJsonObject{{"portPass", ""}};
    }
    void portPassLookup()
    {
        QFETCH(QJsonObject, lookup);
        QFETCH(bool, found);
        QFETCH(QJsonObject, changedKeys);
        IngateFlowState s;
        s.updateDriverDetailsMap({{"portPass", "OLD"}, {"lastName", "Lee"}});
        // Read after seeding, so it holds portPass "OLD" and lastName "Lee" besides the start
        // values. In the last row only portPass changes, from "OLD" to "", and "Lee" stays.
        QJsonObject expected = s.driverDetails();
        for (auto it = changedKeys.begin(); it != changedKeys.end(); ++it)
            expected.insert(it.key(), it.value());
        QSignalSpy spy(&s, &IngateFlowState::changed);
        s.updatePortPassLookupResult(lookup, found);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(s.isDriverFound(), found);
        QCOMPARE(s.driverDetails(), expected);
    }

    void step2Complete_data()
    {
        QTest::addColumn<StateStep>("fill");
        QTest::addColumn<bool>("complete");
        // Fills what the truck rule needs apart from the truck number. The licence is given as a
        // JSON number, so the check must accept a non-text value as filled.
        const auto driver = [](IngateFlowState &s) {
            s.updateDriverDetailsMap({{"firstName", "Ann"},
                                      {"lastName", "Lee"},
                                      {"driverLicenseNumber", 1234567},
                                      {"transportationCompanyName", "ACME"}});
        };
        // No vehicle type is chosen here, so this row also shows that the truck rule applies
        // before any choice is made.
        QTest::newRow("truck: driver and truck number") << StateStep([=](auto &s) {
            driver(s);
            s.updateTruckNumber("T1");
        }) << true;
        QTest::newRow("semi truck without a truck number") << StateStep([=](auto &s) {
            s.updateVehicleType(VehicleType::semiTruck);
            driver(s);
        }) << false;
        QTest::newRow("truck: company name empty") << StateStep([=](auto &s) {
            driver(s);
            s.updateTruckNumber("T1");
            s.updateDriverDetailsField("transportationCompanyName", "");
        }) << false;
        // The licence was filled a moment earlier, so the null has to take effect in the merge;
        // ignoring it would leave the step complete.
        QTest::newRow("truck: licence key removed by a null") << StateStep([=](auto &s) {
            driver(s);
            s.updateTruckNumber("T1");
            s.updateDriverDetailsMap({{"driverLicenseNumber", QJsonValue::Null}});
        }) << false;
        QTest::newRow("passenger: five fields, code, id and note empty") << StateStep([](auto &s) {
            s.updateVehicleType(VehicleType::passengerVehicle);
            s.updatePassengerDetails(PassengerDetails{
                .licensePlate = "P", .driverLicense = "D", .firstName = "F", .lastName = "L", .company = "C"});
        }) << true;
        // All that the truck rule asks for is filled as well, so the result can be false only if a
        // passenger visit looks at its own fields, where company is still empty.
        QTest::newRow("passenger: no company; the driver map does not count") << StateStep([=](auto &s) {
            s.updateVehicleType(VehicleType::passengerVehicle);
            driver(s);
            s.updateTruckNumber("T1");
            s.updatePassengerDetails(
                PassengerDetails{.licensePlate = "P", .driverLicense = "D", .firstName = "F", .lastName = "L"});
        }) << false;
    }
    void step2Complete()
    {
        QFETCH(StateStep, fill);
        QFETCH(bool, complete);
        IngateFlowState s;
        fill(s);
        QCOMPARE(s.isStep2Complete(), complete);
    }

    void truckDriverMap()
    {
        IngateFlowState s;
        s.updateVehicleType(VehicleType::straightTruck);
        // The lookup's transportationNumber must lose to the truck number typed on the form, while
        // an unknown key such as "extra" is passed through.
        s.updateDriverDetailsMap({{"transportationNumber", "FROM-LOOKUP"}, {"firstName", "Ann"}, {"extra", 1}});
        s.updateTruckNumber("tr 42");
        // The expected map is built up from the start values, so the untouched keys are checked
        // too. "tr 42" comes out as "TR 42", and a straight truck is sent with the type TRUCK.
        QJsonObject expected = IngateFlowState::startDriverDetails();
        expected.insert("firstName", "Ann");
        expected.insert("extra", 1);
        expected.insert("transportationType", "TRUCK");
        expected.insert("transportationNumber", "TR 42");
        QCOMPARE(s.buildDriverDetailsMap(), expected);
    }

    void passengerDriverMap_data()
    {
        QTest::addColumn<QString>("companyCode");
        QTest::addColumn<QString>("sentCode");
        // Without a code the company counts as typed by hand, and MISC is sent in its place.
        QTest::newRow("typed company") << ""
                                       << "MISC";
        // The code is exempt from the upper-casing: "AcMe" stays as it is although the company
        // name "acme" becomes "ACME".
        QTest::newRow("listed company, code kept as chosen") << "AcMe"
                                                             << "AcMe";
    }
    void passengerDriverMap()
    {
        QFETCH(QString, companyCode);
        QFETCH(QString, sentCode);
        IngateFlowState s;
        s.updateVehicleType(VehicleType::passengerVehicle);
        fillPassenger(s);
        // Only the code is given, so the other values from fillPassenger stay in place.
        s.updatePassengerDetails(PassengerDetails{.companyCode = companyCode});
        // Put into the driver map to show that a passenger visit does not read it: the expected
        // email is empty.
        s.updateDriverDetailsMap({{"email", "ignored@example.org"}});
        // An exact match, so the note "visitor" held in the state must not appear under any key.
        const QJsonObject expected{
            {"driverId", ""},
            {"portPass", ""},
            {"portPassNumber", ""},
            {"driverLicenseNumber", "D1234567"},
            {"transportationType", "PASSENGER"},
            {"transportationCompanyName", "ACME"},
            {"transportationCompanyCode", sentCode},
            {"transportationCompanyId", "42"},
            {"transportationNumber", "ABC 123"},
            {"driverPhoneNumber", ""},
            {"email", ""},
            {"firstName", "ANN"},
            {"lastName", "LEE"},
        };
        QCOMPARE(s.buildDriverDetailsMap(), expected);
    }

    void equipmentRows_data()
    {
        QTest::addColumn<EquipmentType>("type");
        QTest::addColumn<QJsonArray>("expected");
        // Must stay equal to the item equipmentRows() puts into the state, because the expected
        // rows are derived from it. Change both together.
        const EquipmentData item{.equipmentNumber = "N1",
                                 .equipmentType = "CONTAINER",
                                 .equipmentStatus = "LOADED",
                                 .customerCode = "CC",
                                 .sealNumber = "S1",
                                 .licensePlate = "PL",
                                 .isOnYard = true,
                                 .yardData = QJsonObject{{"id", 5}}};
        QJsonObject asContainer = item.toMap();
        QJsonObject asTrailer = item.toMap();
        // In a trailer visit "N1" moves from containerNumber to trailerNumber, even though the
        // item calls itself a CONTAINER. The other keys stay as toMap() gives them.
        asTrailer.insert("containerNumber", "");
        asTrailer.insert("trailerNumber", "N1");
        QJsonObject asPassenger = item.toMap();
        // A passenger visit blanks the container number and, unlike a trailer visit, does not move
        // it to trailerNumber.
        asPassenger.insert("containerNumber", "");
        QTest::newRow("container") << EquipmentType::container << QJsonArray{asContainer};
        QTest::newRow("trailer: number keys follow the visit") << EquipmentType::trailer << QJsonArray{asTrailer};
        QTest::newRow("passenger vehicle") << EquipmentType::passengerVehicle << QJsonArray{asPassenger};
        // The type text comes from the visit and not from the item. Fields never set, such as
        // customerName, are sent as empty text, while the yard fields are left out.
        QTest::newRow("straight truck: eight texts") << EquipmentType::straightTruck
                                                     << QJsonArray{QJsonObject{{"equipmentType", "STRAIGHT_TRUCK"},
                                                                               {"equipmentNumber", "N1"},
                                                                               {"licensePlate", "PL"},
                                                                               {"equipmentStatus", "LOADED"},
                                                                               {"customerName", ""},
                                                                               {"customerCode", "CC"},
                                                                               {"referenceNumber", ""},
                                                                               {"sealNumber", "S1"}}};
        // The list still holds item N1, but the single row is made from the bobtail data alone.
        QTest::newRow("bobtail: one row whatever the list holds")
            << EquipmentType::bobtail
            << QJsonArray{QJsonObject{{"equipmentType", "BOBTAIL"},
                                      {"equipmentStatus", "LOADED"},
                                      {"customerName", "Acme"},
                                      {"customerCode", "AC"},
                                      {"referenceNumber", "R1"},
                                      {"chassisNumber", "CH1"}}};
    }
    void equipmentRows()
    {
        QFETCH(EquipmentType, type);
        QFETCH(QJsonArray, expected);
        IngateFlowState s;
        // The type has to be set before the item and the bobtail data, because choosing it resets
        // both.
        s.updateEquipmentType(type);
        s.updateEquipmentAtIndex(0, EquipmentData{.equipmentNumber = "N1",
                                                  .equipmentType = "CONTAINER",
                                                  .equipmentStatus = "LOADED",
                                                  .customerCode = "CC",
                                                  .sealNumber = "S1",
                                                  .licensePlate = "PL",
                                                  .isOnYard = true,
                                                  .yardData = QJsonObject{{"id", 5}}});
        // Filled for every type, so the non-bobtail rows also show that none of it leaks into
        // their result.
        s.updateBobtailData({.equipmentStatus = "LOADED",
                             .customerName = "Acme",
                             .customerCode = "AC",
                             .referenceNumber = "R1",
                             .chassisNumber = "CH1"});
        QCOMPARE(s.buildEquipmentDetailsList(), expected);
    }

    // An entry only after a usable answer; nobody is notified.
    void referenceCache_data()
    {
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QJsonArray>("list");
        const QJsonArray refs{QJsonObject{{"referenceNumber", "R1"}}};
        QTest::newRow("success with a list")
            << QJsonValue(QJsonObject{{"success", true}, {"data", refs}}) << true << refs;
        // Success without data is a usable answer: an empty list is stored, so the line counts as
        // cached.
        QTest::newRow("success without data") << QJsonValue(QJsonObject{{"success", true}}) << true << QJsonArray{};
        QTest::newRow("failed answer") << QJsonValue(QJsonObject{{"success", false}, {"data", refs}}) << false
                                       << QJsonArray{};
        // Only a JSON true counts as success; the text "true" is refused.
        QTest::newRow("success given as text")
            << QJsonValue(QJsonObject{{"success", "true"}, {"data", refs}}) << false << QJsonArray{};
        // Success alone is not enough: when data is present it has to be an array.
        QTest::newRow("data that is no list")
            << QJsonValue(QJsonObject{{"success", true}, {"data", QJsonObject{{"referenceNumber", "R1"}}}}) << false
            << QJsonArray{};
        QTest::newRow("answer that is no map") << QJsonValue(refs) << false << QJsonArray{};
    }
    void referenceCache()
    {
        QFETCH(QJsonValue, answer);
        QFETCH(bool, stored);
        QFETCH(QJsonArray, list);
        IngateFlowState s;
        QSignalSpy spy(&s, &IngateFlowState::changed);
        QCOMPARE(s.cacheReferenceAnswer("MSC", answer), stored);
        // value() gives an empty list both for a cached empty answer and for no entry at all, so
        // contains() is needed to tell the two apart.
        QCOMPARE(s.referenceNumbersByLine().contains("MSC"), stored);
        QCOMPARE(s.referenceNumbersByLine().value("MSC"), list);
        QCOMPARE(spy.count(), 0);
    }

    void kindCodes()
    {
        QCOMPARE(vehicleTypeCode(VehicleType::passengerVehicle), QStringLiteral("PASSENGER_VEHICLE"));
        QCOMPARE(vehicleTypeName(VehicleType::semiTruck), QStringLiteral("VehicleType.semiTruck"));
        QCOMPARE(equipmentTypeName(EquipmentType::straightTruck), QStringLiteral("EquipmentType.straightTruck"));
        // Listed in index order, 0 for CONTAINER up to 4 for PASSENGER_VEHICLE. Reordering the
        // equipment kinds breaks this test, and with it whatever relies on the indexes.
        const QStringList codes{"CONTAINER", "TRAILER", "BOBTAIL", "STRAIGHT_TRUCK", "PASSENGER_VEHICLE"};
        for (int i = 0; i < codes.size(); ++i) {
            // The optional is dereferenced directly, so each index in the loop must name a kind.
            QCOMPARE(equipmentTypeCode(*equipmentTypeFromIndex(i)), codes.at(i));
            QCOMPARE(equipmentTypeFromCode(codes.at(i)), equipmentTypeFromIndex(i));
        }
        // Vehicle and equipment codes are looked up separately, so an equipment code that is no
        // vehicle code gives no value.
        QCOMPARE(vehicleTypeFromCode("CONTAINER"), std::nullopt);
    }
};

// Runs the tests with a QCoreApplication and no GUI. The moc include after it is needed because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestIngateFlowState)
#include "tst_ingate_flow_state.moc"
