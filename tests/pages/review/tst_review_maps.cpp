// The nine review maps from visits written into AppState as the flows write them: one row
// per page, with absent and null values, the driver id, the chassis keys and the
// yard-move marks.
#include "app_state.h"
#include "clock.h"
#include "pending_review.h"
#include "review_maps.h"
#include "review_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// A key set to this value is present and null, which differs from an absent key. Rows that need a
// key absent name it in a remove list instead.
const QJsonValue null(QJsonValue::Null);

// The eleven driver keys of the sample driver of the visits.
QJsonObject sampleDriver(const char *truck = "TRK5521")
{
    // The company id is a number while the other values are texts. The maps are compared by type
    // too, so 301 must not become "301".
    return QJsonObject{
        {"portPass", "PP100234"},
        {"portPassNumber", "PP100234"},
        {"driverId", "d-1001"},
        {"driverLicenseNumber", "04512873"},
        {"transportationCompanyName", "SAMPLE HAULING"},
        {"transportationCompanyCode", "XYZ1"},
        {"transportationCompanyId", 301},
        {"transportationNumber", truck},
        {"driverPhoneNumber", "6045550142"},
        {"firstName", "Amrit"},
        {"lastName", "Sandhu"},
    };
}

// base with the keys of more set and the keys of remove removed.
QJsonObject with(QJsonObject base, const QJsonObject &more, const QStringList &remove = {})
{
    // Works on its own copy, so shared maps such as driver and outgate stay unchanged for later
    // rows.
    for (auto it = more.constBegin(); it != more.constEnd(); ++it)
        base.insert(it.key(), it.value());
    // Removal comes last: a key named in both more and remove ends up absent.
    for (const QString &key : remove)
        base.remove(key);
    return base;
}

// Changes keys inside the nested driverHolder map and keeps its other keys.
QJsonObject withHolder(QJsonObject visit, const QJsonObject &holderKeys)
{
    QJsonObject holder = visit.value("driverHolder").toObject();
    for (auto it = holderKeys.constBegin(); it != holderKeys.constEnd(); ++it)
        holder.insert(it.key(), it.value());
    // The holder read above is a copy, so it has to be put back for the change to take effect.
    visit.insert("driverHolder", holder);
    return visit;
}

// Sets keys at the top level of the visit. A value is replaced whole, not merged: an empty
// chassisNumbers list drops all the chassis of the fixture.
QJsonObject withVisit(QJsonObject visit, const QJsonObject &keys)
{
    return with(std::move(visit), keys);
}

// The row at currentIndex changed.
QJsonObject withRow(QJsonObject visit, const QJsonObject &rowKeys, const QStringList &remove = {})
{
    // Each level is taken out as a copy, so the changed row goes back into the list, the list into
    // equipment and equipment into the visit. Leaving out one step would lose the change.
    QJsonObject equipment = visit.value("equipment").toObject();
    QJsonArray rows = equipment.value("data").toArray();
    // Changes row 0 whatever currentIndex says, so it suits visits whose current row is the first.
    // The list must have at least one row, since replace() needs a valid index.
    rows.replace(0, with(rows.at(0).toObject(), rowKeys, remove));
    equipment.insert("data", rows);
    visit.insert("equipment", equipment);
    return visit;
}

using ReviewFixtures::visit;
using ReviewFixtures::withDriver;

} // namespace

// The tables give a visit and the exact map a page must get from it. maps() covers all pages
// through PendingReviewState::mapOf; the two smaller tests call ReviewMaps directly for the choice
// of the row and the check of the driver id.
class TestReviewMaps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Expected maps are built from a shared base plus the keys that differ. The whole map is
    // compared, so a key too many fails a row just as a missing or wrong one does.
    void maps_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QJsonObject>("visit");
        QTest::addColumn<QJsonObject>("expected");

        // maps() uses a fresh ManualClock and never moves it, so each movementDate must equal this
        // text exactly, milliseconds and Z included.
        const QString now = "2026-01-01T08:00:00.000Z"; // the manual clock's start
        const QJsonObject driver = sampleDriver();

        // Container in-gate: the driver keys and the chassis text, nothing else.
        QTest::newRow("container in-gate")
            << "ContainerIngateReview" << visit("containerIngate") << with(driver, {{"chassisNumber", "CHZ40021"}});
        // Absent, null and empty values all become "", even the company id, which is otherwise a
        // number. The driver id is the exception: absent, it becomes null. Without chassis the
        // chassisNumber key stays, with "".
        QTest::newRow("container in-gate, absent and null values, no chassis")
            << "ContainerIngateReview"
            << withVisit(withDriver(visit("containerIngate"),
                                    {{"lastName", null}, {"transportationCompanyId", null}, {"driverPhoneNumber", ""}},
                                    {"driverId", "firstName"}),
                         {{"chassisNumbers", QJsonArray{}}})
            << with(driver, {{"driverId", null},
                             {"firstName", ""},
                             {"lastName", ""},
                             {"transportationCompanyId", ""},
                             {"driverPhoneNumber", ""},
                             {"chassisNumber", ""}});
        // Only the driver id is turned into text: 12 becomes "12", while the company id in the
        // same map stays the number 301.
        QTest::newRow("container in-gate, a number id is kept as text")
            << "ContainerIngateReview" << withDriver(visit("containerIngate"), {{"driverId", 12}})
            << with(driver, {{"driverId", "12"}, {"chassisNumber", "CHZ40021"}});
        QTest::newRow("container in-gate, a null id stays null")
            << "ContainerIngateReview" << withDriver(visit("containerIngate"), {{"driverId", null}})
            << with(driver, {{"driverId", null}, {"chassisNumber", "CHZ40021"}});

        // The chassis appear twice: joined as "CHZ40021, CHZ40022" under chassisNumber and as a
        // list under chassisNumbers. Both come from the same visit and must agree.
        const QJsonObject outgate = with(driver, {{"movementType", "OUTGATE"},
                                                  {"isInTransit", false},
                                                  {"isLastYardMove", "NO"},
                                                  {"chassisNumber", "CHZ40021, CHZ40022"},
                                                  {"toLocation", "MISCELLANEOUS"},
                                                  {"fromLocation", "DUNMARSH"},
                                                  {"driverName", "Amrit Sandhu"},
                                                  {"movementDate", now},
                                                  {"chassisNumbers", QJsonArray{"CHZ40021", "CHZ40022"}}});
        QTest::newRow("container out-gate") << "ContainerOutgateReview" << visit("containerOutgate") << outgate;
        // A null destination gives MISCELLANEOUS, not "". The missing last name leaves driverName
        // as "Amrit " with its trailing blank, because the two names are joined without trimming.
        QTest::newRow("container out-gate, a null destination and no chassis")
            << "ContainerOutgateReview"
            << withVisit(withDriver(visit("containerOutgate"), {{"toLocation", null}}, {"lastName"}),
                         {{"chassisNumbers", QJsonArray{}}})
            << with(outgate, {{"chassisNumber", ""},
                              {"chassisNumbers", QJsonArray{}},
                              {"lastName", ""},
                              {"driverName", "Amrit "}});

        // A yard move that is not the last leg is in transit, and its toLocation is the yard it
        // goes to instead of MISCELLANEOUS.
        const QJsonObject inTransit = with(driver, {{"movementType", "YARD MOVE"},
                                                    {"isInTransit", true},
                                                    {"isLastYardMove", "NO"},
                                                    {"chassisNumber", "CHZ40021"},
                                                    {"toLocation", "PELLORY"},
                                                    {"fromLocation", "DUNMARSH"},
                                                    {"driverName", "Amrit Sandhu"},
                                                    {"movementDate", now},
                                                    {"chassisNumbers", QJsonArray{"CHZ40021"}}});
        QTest::newRow("yard move leaving") << "ContainerOutgateReview" << visit("yardMove") << inTransit;
        // The spelling with a blank is recognised too and gives the same map as the fixture's own
        // yard move.
        QTest::newRow("yard move spelled with a blank")
            << "ContainerOutgateReview" << withVisit(visit("yardMove"), {{"movementType", "YARD MOVE"}}) << inTransit;
        // The last leg comes back from the yard of the open move; the terminal is not upper-cased here.
        const QJsonObject lastLeg =
            withVisit(withHolder(withDriver(visit("yardMove"), {{"fromLocation", "PELLORY"}, {"toLocation", "Tamsel"}}),
                                 {{"isLastYardMove", "YES"}}),
                      {{"terminal", "Tamsel"}});
        // YES in the holder ends the transit: isInTransit turns false while movementType stays
        // YARD MOVE. The places swap roles, from PELLORY to Tamsel, and Tamsel keeps its mixed
        // case.
        QTest::newRow("yard move, last leg") << "ContainerOutgateReview" << lastLeg
                                             << with(inTransit, {{"isInTransit", false},
                                                                 {"isLastYardMove", "YES"},
                                                                 {"fromLocation", "PELLORY"},
                                                                 {"toLocation", "Tamsel"}});
        // Without a fromLocation the key is left out of the map. It gets neither "" nor the
        // terminal as a substitute.
        QTest::newRow("yard move, last leg without a from-location")
            << "ContainerOutgateReview" << withDriver(lastLeg, {}, {"fromLocation"})
            << with(inTransit, {{"isInTransit", false}, {"isLastYardMove", "YES"}, {"toLocation", "Tamsel"}},
                    {"fromLocation"});
        // The hyphenated lower-case spelling is not recognised, so the type falls back to OUTGATE
        // and isInTransit to false. The places stay those of the visit: PELLORY is kept and not
        // replaced by MISCELLANEOUS.
        QTest::newRow("another movement type is an out-gate")
            << "ContainerOutgateReview" << withVisit(visit("yardMove"), {{"movementType", "yard-move"}})
            << with(inTransit, {{"movementType", "OUTGATE"}, {"isInTransit", false}});

        // Trailer in-gate: the driver id too falls back to "".
        const QJsonObject trailerDriver = {{"portPass", ""},
                                           {"portPassNumber", ""},
                                           {"driverId", ""},
                                           {"driverLicenseNumber", "09912345"},
                                           {"transportationCompanyName", "SAMPLE HAULING"},
                                           {"transportationCompanyCode", "XYZ1"},
                                           {"transportationCompanyId", 301},
                                           {"transportationNumber", "TRK7730"},
                                           {"driverPhoneNumber", "6045550100"},
                                           {"firstName", "Noor"},
                                           {"lastName", "Gill"}};
        // The trailer's keys come from the equipment row beside the driver keys. A value that is
        // not there is "", as with referenceNumber.
        QTest::newRow("trailer in-gate") << "TrailerIngateReview" << visit("trailerIngate")
                                         << with(trailerDriver, {{"customerName", "NSA"},
                                                                 {"customerCode", "NSA"},
                                                                 {"equipmentId", "9201"},
                                                                 {"trailerNumber", "TRL58821"},
                                                                 {"licensePlate", "AB1234"},
                                                                 {"referenceNumber", ""},
                                                                 {"equipmentStatus", "EMPTY"}});
        // A null driver id becomes "" here, while the container in-gate keeps it null. Null values
        // of the row, such as licensePlate, follow the same rule.
        QTest::newRow("trailer in-gate, a null id and a null row value")
            << "TrailerIngateReview"
            << withRow(withDriver(visit("trailerIngate"), {{"driverId", null}}), {{"licensePlate", null}})
            << with(trailerDriver, {{"customerName", "NSA"},
                                    {"customerCode", "NSA"},
                                    {"equipmentId", "9201"},
                                    {"trailerNumber", "TRL58821"},
                                    {"licensePlate", ""},
                                    {"referenceNumber", ""},
                                    {"equipmentStatus", "EMPTY"}});

        // Seals are one joined text here, "SL1, SL2"; the straight-truck out-gate gives them as a
        // list. Unlike the container out-gate, this map has no isInTransit, isLastYardMove or
        // chassis keys.
        QTest::newRow("trailer out-gate") << "TrailerOutgateReview" << visit("trailerOutgate")
                                          << with(driver, {{"movementType", "OUTGATE"},
                                                           {"toLocation", "MISCELLANEOUS"},
                                                           {"fromLocation", "DUNMARSH"},
                                                           {"driverName", "Amrit Sandhu"},
                                                           {"movementDate", now},
                                                           {"sealNumber", "SL1, SL2"},
                                                           {"trailerNumber", "TRL58821"},
                                                           {"licensePlate", "AB1234"},
                                                           {"customerName", "NSA"},
                                                           {"customerCode", "NSA"},
                                                           {"referenceNumber", "BKG-1200"},
                                                           {"equipmentStatus", "LOADED"}});

        // Truck pages: the customer from the row (in) or the driver map (out); chassis only when there is one.
        const QJsonObject truckDriver = sampleDriver("trk5521");
        // The truck number keeps its lower case, trk5521, and two chassis are joined as "ABC1,
        // DEF2".
        QTest::newRow("truck in-gate") << "TruckIngateReview" << visit("truckIngate")
                                       << with(truckDriver, {{"customerName", "WTE"}, {"chassisNumber", "ABC1, DEF2"}});
        // The two gaps are treated differently: a null customer gives customerName "", but without
        // chassis the chassisNumber key is absent. The container in-gate would give "" for it.
        QTest::newRow("truck in-gate without chassis")
            << "TruckIngateReview"
            << withRow(withVisit(visit("truckIngate"), {{"chassisNumbers", QJsonArray{}}}), {{"customerName", null}})
            << with(truckDriver, {{"customerName", ""}});
        QTest::newRow("truck out-gate") << "TruckOutgateReview" << visit("truckOutgate")
                                        << with(sampleDriver("T100"),
                                                {{"customerName", "LGR"}, {"chassisNumber", "CHZ40021"}});
        // The customer is removed from the driver map, not from the equipment row, because the
        // out-gate reads it there. The result is again "" for the customer and no chassis key.
        QTest::newRow("truck out-gate without chassis or customer")
            << "TruckOutgateReview"
            << withDriver(withVisit(visit("truckOutgate"), {{"chassisNumbers", QJsonArray{}}}), {}, {"customerName"})
            << with(sampleDriver("T100"), {{"customerName", ""}});

        // Has no driverId, because the two straight-truck pages differ in it: the in-gate row
        // expects "" and the out-gate rows expect "d-1002".
        const QJsonObject straightDriver = {{"portPass", "PP100871"},
                                            {"portPassNumber", "PP100871"},
                                            {"driverLicenseNumber", "07734410"},
                                            {"transportationCompanyName", "HARBOURLINE TRUCKING"},
                                            {"transportationCompanyCode", "HBT"},
                                            {"transportationCompanyId", 302},
                                            {"transportationNumber", "ST900"},
                                            {"driverPhoneNumber", "6045550177"},
                                            {"firstName", "Marie-Ève"},
                                            {"lastName", "Tremblay"}};
        // The straight-truck in-gate has no truck number of the driver's.
        QTest::newRow("straight truck in-gate") << "StraightTruckIngateReview" << visit("straightTruckIngate")
                                                << with(straightDriver,
                                                        {{"driverId", ""},
                                                         {"equipmentNumber", "ST900"},
                                                         {"licensePlate", "BC7781"},
                                                         {"equipmentStatus", "LOADED"},
                                                         {"customerName", "Lumen Grocers"},
                                                         {"customerCode", "LGR"},
                                                         {"referenceNumber", "BKG-4"}},
                                                        {"transportationNumber"});
        // sealNumbers is a list with one entry per seal. This page keeps transportationNumber next
        // to equipmentNumber, both ST900, whereas the in-gate leaves the first out.
        QTest::newRow("straight truck out-gate: seals split, blanks left out")
            << "StraightTruckOutgateReview" << visit("straightTruckOutgate")
            << with(straightDriver, {{"driverId", "d-1002"},
                                     {"equipmentNumber", "ST900"},
                                     {"licensePlate", "BC7781"},
                                     {"equipmentStatus", "EMPTY"},
                                     {"sealNumbers", QJsonArray{"S1", "S2"}},
                                     {"customerName", "MISC"},
                                     {"customerCode", "MISC"},
                                     {"referenceNumber", ""},
                                     {"fromLocation", "DUNMARSH"}});
        // A row without sealNumber still gives the sealNumbers key, with an empty list, so a
        // reader of the map finds a list in either case.
        QTest::newRow("straight truck out-gate without seals")
            << "StraightTruckOutgateReview" << withRow(visit("straightTruckOutgate"), {}, {"sealNumber"})
            << with(straightDriver, {{"driverId", "d-1002"},
                                     {"equipmentNumber", "ST900"},
                                     {"licensePlate", "BC7781"},
                                     {"equipmentStatus", "EMPTY"},
                                     {"sealNumbers", QJsonArray{}},
                                     {"customerName", "MISC"},
                                     {"customerCode", "MISC"},
                                     {"referenceNumber", ""},
                                     {"fromLocation", "DUNMARSH"}});

        // This map shares only part of the driver keys: the company is under
        // transportationCompany, and there is no port pass, phone or driver id. The visit's
        // passengerNote becomes note.
        const QJsonObject passenger = {{"transportationCompany", "HARBOURLINE TRUCKING"},
                                       {"licensePlate", "PV4821"},
                                       {"driverLicenseNumber", "05522319"},
                                       {"firstName", "LENA"},
                                       {"lastName", "OKAFOR"},
                                       {"note", "Visitor for the marine office"}};
        QTest::newRow("passenger vehicle") << "PassengerVehicleReview" << visit("passengerIngate") << passenger;
        // Removing passengerNote from the driver map empties note but keeps its key.
        QTest::newRow("passenger vehicle without a note")
            << "PassengerVehicleReview" << withDriver(visit("passengerIngate"), {}, {"passengerNote"})
            << with(passenger, {{"note", ""}});
        // A page name without a map gives an empty object, even though the state holds a complete
        // container visit.
        QTest::newRow("another page has no map") << "ReceiptScreen" << visit("containerIngate") << QJsonObject();
    }

    // The fetched visit hides the fixture function of the same name inside this body, so the
    // function cannot be called here by its short name.
    void maps()
    {
        QFETCH(QString, page);
        QFETCH(QJsonObject, visit);
        QFETCH(QJsonObject, expected);
        AppState state;
        // The visit has to be in the state before mapOf() runs, since the map is built from the
        // state and not from the visit itself. A new AppState per row keeps values of one visit
        // out of the next.
        ReviewFixtures::apply(state, visit);
        ManualClock clock;
        const QJsonObject map = PendingReviewState::mapOf(page, state, clock);
        // The order of keys does not matter to the comparison. On a mismatch the message prints
        // the map that was built, in one line, to set beside the row's expected keys.
        QVERIFY2(map == expected, QJsonDocument(map).toJson(QJsonDocument::Compact).constData());
    }

    // The current row is the one at currentIndex; an index outside the rows gives an empty row.
    void currentRow_data()
    {
        // The index is a QJsonValue, not an int, so that rows can also pass a fraction or a text
        // as the state might hold them.
        QTest::addColumn<QJsonValue>("index");
        QTest::addColumn<QString>("trailer");
        QTest::newRow("0") << QJsonValue(0) << "TRL1";
        QTest::newRow("1") << QJsonValue(1) << "TRL2";
        // Two rows exist, so 0 and 1 are valid and 2 is the first index outside.
        QTest::newRow("past the end") << QJsonValue(2) << "";
        QTest::newRow("negative") << QJsonValue(-1) << "";
        // Not rounded or cut to 0: 0.5 selects no row, otherwise TRL1 would appear.
        QTest::newRow("not whole") << QJsonValue(0.5) << "";
        // The text "0" is not converted to a number and also selects no row.
        QTest::newRow("text") << QJsonValue("0") << "";
    }

    void currentRow()
    {
        QFETCH(QJsonValue, index);
        QFETCH(QString, trailer);
        AppState state;
        // Writes the equipment directly, without a fixture, so nothing but the index decides which
        // trailer is found.
        state.updateEquipmentDetails(QJsonObject{
            {"currentIndex", index},
            {"data", QJsonArray{QJsonObject{{"trailerNumber", "TRL1"}}, QJsonObject{{"trailerNumber", "TRL2"}}}}});
        // The trailer in-gate map serves as the probe, because it copies trailerNumber from the
        // current row and gives "" when that row is empty.
        QCOMPARE(ReviewMaps::trailerIngate(state).value("trailerNumber").toString(), trailer);
    }

    void driverIdMissing_data()
    {
        // Covers the forms the maps give an id: the container in-gate leaves null and the trailer
        // in-gate "" for an unknown driver, and both must count as missing.
        QTest::addColumn<QJsonValue>("id");
        QTest::addColumn<bool>("missing");
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << true;
        QTest::newRow("null") << null << true;
        QTest::newRow("empty") << QJsonValue("") << true;
        // A map is neither text nor number, so it is no id even though it holds something.
        QTest::newRow("a map") << QJsonValue(QJsonObject{{"id", 1}}) << true;
        QTest::newRow("text") << QJsonValue("12") << false;
        QTest::newRow("number") << QJsonValue(12) << false;
        // Zero is an id like any other number; a plain test for truth would wrongly report it as
        // missing.
        QTest::newRow("zero") << QJsonValue(0) << false;
    }

    void driverIdMissing()
    {
        QFETCH(QJsonValue, id);
        QFETCH(bool, missing);
        QJsonObject map;
        // Undefined stands for an absent key, so nothing is inserted and the check sees a map
        // without driverId.
        if (!id.isUndefined())
            map.insert("driverId", id);
        QCOMPARE(ReviewMaps::driverIdMissing(map), missing);
    }
};

// Supplies main() and runs the slots above. The moc include must follow, as the Q_OBJECT class
// lives in this source file.
QTEST_MAIN(TestReviewMaps)
#include "tst_review_maps.moc"
