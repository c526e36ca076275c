// The two truck (bobtail) review pages against the fake backend: the record that is the
// movement (the truck, then its chassis; the out-gate note), the panel's chassis row, and
// the texts that take the truck number as the map holds it.
#include "iso_time.h"
#include "loading_overlay.h"
#include "movement_details.h"
#include "review_page_rig.h"
#include "translations.h"
#include "truck_ingate_review.h"
#include "truck_outgate_review.h"

#include <QJsonArray>

namespace {

// The visit comes in by value, so only this copy changes. An empty array still replaces the
// fixture's list, which is how the tests get a truck without any chassis.
QJsonObject withChassis(QJsonObject visit, const QJsonArray &chassis)
{
    visit.insert("chassisNumbers", chassis);
    return visit;
}

// One element of the record's "equipment" list. Objects compare by key whatever the order they
// were written in, but arrays compare by position, so the expected lists must put the truck first
// and the chassis in the order of the visit.
QJsonObject entry(const char *type, const char *number)
{
    return QJsonObject{{"equipmentType", type}, {"equipmentNumber", number}};
}

// The panel's "Chassis Number" row: shown and its value.
std::pair<bool, QString> chassisRow(const QJsonObject &map)
{
    // The row is found by its English label. A map that yields no such row gives the same pair as
    // a hidden row with an empty value, (false, "").
    for (const MovementDetails::Row &row : MovementDetails::truckingRowsFor(map))
        if (row.label == QLatin1String("Chassis Number"))
            return {row.shown, row.value};
    return {false, QString()};
}

} // namespace

class TestTruckReviews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(ReviewCase::start()); }
    // Most tests leave their alert open at the end. The dialog host is shared by the whole run, so
    // it is emptied after each data row; otherwise a later test could read an alert that is not
    // its own.
    void cleanup() { DialogHost::instance()->closeAll(); }

    // Each row gives the visit's chassis list, then the record's equipment, whether the panel
    // shows its chassis row, and that row's text.
    void ingateRecord_data()
    {
        QTest::addColumn<QJsonArray>("chassis");
        QTest::addColumn<QJsonArray>("equipment");
        QTest::addColumn<bool>("chassisRowShown");
        QTest::addColumn<QString>("chassisText");
        QTest::newRow("two chassis") << QJsonArray{"ABC1", "DEF2"}
                                     << QJsonArray{entry("Truck", "TRK5521"), entry("Chassis", "ABC1"),
                                                   entry("Chassis", "DEF2")}
                                     << true << "ABC1, DEF2";
        // With an empty list the map has no chassisNumber key at all, so the panel row is hidden
        // and the record carries the truck alone.
        QTest::newRow("no chassis") << QJsonArray{} << QJsonArray{entry("Truck", "TRK5521")} << false << "";
        // The panel joins the entries with ", " exactly as they are: " abc123 ", "" and " " become
        // " abc123 , ,  ". The record trims and upper-cases each piece and drops the blank ones,
        // so only ABC123 remains.
        QTest::newRow("blanks and case") << QJsonArray{" abc123 ", "", " "}
                                         << QJsonArray{entry("Truck", "TRK5521"), entry("Chassis", "ABC123")} << true
                                         << " abc123 , ,  ";
    }
    // The add form is the movement: the truck upper-cased, then the chassis of the map's
    // text; the gate hears of it once the backend accepted it.
    void ingateRecord()
    {
        QFETCH(QJsonArray, chassis);
        QFETCH(QJsonArray, equipment);
        QFETCH(bool, chassisRowShown);
        QFETCH(QString, chassisText);
        auto r =
            ReviewPageRig::make<TruckIngateReviewState>(withChassis(ReviewFixtures::visit("truckIngate"), chassis));
        const QJsonObject map = r->page->reviewMap();
        // The key's presence, not an empty text under it, decides whether the row is shown.
        QCOMPARE(map.contains("chassisNumber"), chassisRowShown);
        QCOMPARE(chassisRow(map), std::make_pair(chassisRowShown, chassisText));
        QCOMPARE(map.value("customerName"), QJsonValue("WTE")); // the equipment row's

        // Everything checked below is what this submission left behind. The test sets no answer of
        // its own, so the one the rig already serves has to be an acceptance.
        QVERIFY(r->submit());
        QCOMPARE(r->paths(), QStringList{ReviewFixtures::addRecordPath});
        // These are the requests already made when the gate was called. The record path being
        // among them proves that the record went out first.
        QCOMPARE(r->pathsAtGate, QStringList{ReviewFixtures::addRecordPath});
        // The body is compared as a whole, so a key too many fails as surely as one too few; the
        // empty note must be sent too. The time is taken from the rig's clock, which lets it match
        // to the letter.
        QCOMPARE(r->bodyOf(ReviewFixtures::addRecordPath), QJsonValue(QJsonObject{
                                                               {"equipment", equipment},
                                                               {"timeIn", IsoTime::utcText(r->clock.now())},
                                                               {"transportationCompany", "SAMPLE HAULING"},
                                                               {"driverLicenseNumber", "04512873"},
                                                               {"driverFirstName", "AMRIT"},
                                                               {"driverLastName", "SANDHU"},
                                                               {"note", ""},
                                                           }));
        QCOMPARE(r->gate.calls.size(), 1);
        // The two directions are spelled differently: "IN-GATE" with a hyphen here, "OUTGATE"
        // without one in the out-gate test.
        QCOMPARE(r->gate.calls.first().movementType, QString("IN-GATE"));
        QCOMPARE(r->gate.calls.first().yard, QString("DUNMARSH"));
        // The text names the truck as the map holds it.
        QCOMPARE(ReviewAlerts::top().type, AlertType::success);
        QCOMPARE(ReviewAlerts::top().message, QString("Truck trk5521 has been successfully ingated!"));
    }

    // The update form is the movement: the truck, AppState's chassis, and the out-gate note.
    void outgateRecord()
    {
        auto r = ReviewPageRig::make<TruckOutgateReviewState>(ReviewFixtures::visit("truckOutgate"));
        QCOMPARE(r->page->reviewMap().value("customerName"), QJsonValue("LGR")); // the driver map's
        QCOMPARE(chassisRow(r->page->reviewMap()), std::make_pair(true, QString("CHZ40021")));
        QVERIFY(r->submit());
        // One text stands for both timeOut and the note's createdDate, so the two must be equal.
        // It is read after the submission, which works only while the rig's clock stands still.
        const QString now = IsoTime::utcText(r->clock.now());
        QCOMPARE(r->paths(), QStringList{ReviewFixtures::updateRecordPath});
        // Where the in-gate form sends a plain "note" text, the out-gate form sends
        // "equipmentNotes", a list with one object that is marked as not written by a user.
        QCOMPARE(r->bodyOf(ReviewFixtures::updateRecordPath),
                 QJsonValue(QJsonObject{
                     {"equipment", QJsonArray{entry("Truck", "T100"), entry("Chassis", "CHZ40021")}},
                     {"timeOut", now},
                     {"transportationCompany", "SAMPLE HAULING"},
                     {"driverLicenseNumber", "04512873"},
                     {"driverFirstName", "AMRIT"},
                     {"driverLastName", "SANDHU"},
                     {"equipmentNotes", QJsonArray{QJsonObject{{"note", "Truck T100 has been outgated."},
                                                               {"createdBy", "DUNMARSH Lanewick"},
                                                               {"createdDate", now},
                                                               {"isUserNote", false}}}},
                 }));
        QCOMPARE(r->gate.calls.size(), 1);
        QCOMPARE(r->gate.calls.first().movementType, QString("OUTGATE"));
        QCOMPARE(r->gate.calls.first().yard, QString("DUNMARSH"));
        QCOMPARE(ReviewAlerts::top().message, QString("Truck T100 has been Outgated."));
    }

    // A truck's out-gate number is upper-cased in the record and its note; the texts keep it.
    void outgateTextsKeepTheNumber()
    {
        // The lower-case number makes the difference visible: t100 must stay so in the alert and
        // become T100 in the record. The chassis list is emptied as well, so the equipment is the
        // truck alone.
        auto r = ReviewPageRig::make<TruckOutgateReviewState>(ReviewFixtures::withDriver(
            withChassis(ReviewFixtures::visit("truckOutgate"), {}), {{"transportationNumber", "t100"}}));
        QVERIFY(!r->page->reviewMap().contains("chassisNumber"));
        // This has to be set before submit(). A refusal brings up the failure text, and the body
        // that was sent can still be read afterwards.
        r->backend.on(ReviewFixtures::updateRecordPath, FakeResponse::json(ReviewFixtures::answer("recordRefused")));
        QVERIFY(r->submit());
        QCOMPARE(ReviewAlerts::top().message, QString("Failed to Outgate truck t100, please contact Admin"));
        const QJsonObject body = r->bodyOf(ReviewFixtures::updateRecordPath).toObject();
        QCOMPARE(body.value("equipment"), QJsonValue(QJsonArray{entry("Truck", "T100")}));
        QCOMPARE(body.value("equipmentNotes").toArray().first().toObject().value("note"),
                 QJsonValue("Truck T100 has been outgated."));
    }
};

QTEST_MAIN(TestTruckReviews)
#include "tst_truck_reviews.moc"
