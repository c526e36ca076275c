// The two straight-truck review pages against the fake backend: the movement's body and
// its query as the server parsed them, the seals split and shown, the straight truck's own
// record, the registration first, and the rows of the "Straight Truck Details" panel.
#include "iso_time.h"
#include "loading_overlay.h"
#include "movement_details.h"
#include "review_maps.h"
#include "review_page_rig.h"
#include "straight_truck_details_panel.h"
#include "straight_truck_ingate_review.h"
#include "straight_truck_outgate_review.h"
#include "translations.h"

#include <QJsonArray>

namespace {
// These are the bare paths. The time and the terminal travel in the query, which the fake backend
// keeps apart in FakeRequest::query, so the paths still match when a query is attached.
const QString ingatePath = QStringLiteral("Ingate/IngateStraightTruck");
const QString outgatePath = QStringLiteral("Outgate/OutgateStraightTruck");

// The visit with its straight-truck row changed.
QJsonObject withRow(QJsonObject visit, const QJsonObject &set)
{
    // The JSON getters hand out copies, so the row is edited on the side and then written back
    // through equipment into the visit. The visit must have at least one row in equipment.data,
    // since first() needs an element.
    QJsonObject equipment = visit.value("equipment").toObject();
    QJsonObject row = equipment.value("data").toArray().first().toObject();
    // Keys in the set overwrite those of the row or are added to it; the others keep the fixture's
    // values.
    for (auto it = set.constBegin(); it != set.constEnd(); ++it)
        row.insert(it.key(), it.value());
    // The new array holds this row alone, so later rows would not survive.
    equipment.insert("data", QJsonArray{row});
    visit.insert("equipment", equipment);
    return visit;
}

// Lets a test choose a terminal whose characters need escaping in a URL; the caller's visit is
// untouched because it comes in by value.
QJsonObject withTerminal(QJsonObject visit, const QString &terminal)
{
    visit.insert("terminal", terminal);
    return visit;
}

// The accepting answer is in place before the first submit. A test that wants a refusal sets
// another answer for the same path afterwards.
std::unique_ptr<ReviewPageRig> ingateRig(const QJsonObject &visit = ReviewFixtures::visit("straightTruckIngate"))
{
    auto r = ReviewPageRig::make<StraightTruckIngateReviewState>(visit);
    r->backend.on(ingatePath, FakeResponse::json(ReviewFixtures::answer("straightTruckIngated")));
    return r;
}

// The same rig for the out-gate page. Sharing the return type with ingateRig() is what allows
// registration() to pick one of them in a single expression.
std::unique_ptr<ReviewPageRig> outgateRig(const QJsonObject &visit = ReviewFixtures::visit("straightTruckOutgate"))
{
    auto r = ReviewPageRig::make<StraightTruckOutgateReviewState>(visit);
    r->backend.on(outgatePath, FakeResponse::json(ReviewFixtures::answer("straightTruckOutgated")));
    return r;
}

// Lists the keys as the server side parsed them, in the order received and with repeats, so a
// comparison also catches a stray key or a changed order.
QStringList queryKeys(const FakeRequest &request)
{
    QStringList keys;
    for (const auto &[key, value] : request.query)
        keys << key;
    return keys;
}

// Flattens rows to "label: text" so that a panel can be compared as one list. The text goes
// through the panel's own shown(), which means the "-" for blank values is under test here and not
// imitated.
QStringList shown(const QList<StraightTruckDetailsPanel::Row> &rows)
{
    QStringList out;
    for (const StraightTruckDetailsPanel::Row &row : rows)
        out << row.label + ": " + StraightTruckDetailsPanel::shown(row);
    return out;
}

} // namespace

// Most tests drive a page through a rig of their own, while panelRows() needs no page and works on
// the maps and the row functions alone. The dialogs are the state shared between tests, which is
// why cleanup() closes them after each one.
class TestStraightTruckReviews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // If this check fails, Qt Test skips the tests of the class, so none runs without the common
    // setup.
    void initTestCase() { QVERIFY(ReviewCase::start()); }
    // Also runs between the rows of a table-driven test. Alerts are read from the top, and one
    // left over from an earlier row could be taken for the current one.
    void cleanup() { DialogHost::instance()->closeAll(); }

    // Register (its id is ""), in-gate with the time and the terminal in the query, the
    // gate, then the straight truck's own record.
    void ingate()
    {
        // The blank and the "&" test the encoding of the query. An unescaped "&" would end the
        // value at "DUN MARSH" and start another key, and the key list and the value below would
        // both be wrong.
        auto r = ingateRig(withTerminal(ReviewFixtures::visit("straightTruckIngate"), "Dun marsh&"));
        // On the in-gate the map has no truck number of its own. The record further down still
        // names ST900, which is the equipment number of the straight truck.
        QVERIFY(!r->page->reviewMap().contains("transportationNumber"));
        QVERIFY(r->submit());
        QCOMPARE(r->paths(), (QStringList{ReviewFixtures::registerPath, ingatePath, ReviewFixtures::addRecordPath}));
        // The gate is called after the accepted in-gate and before the record is added, so the
        // record's path is not in this list yet.
        QCOMPARE(r->pathsAtGate, (QStringList{ReviewFixtures::registerPath, ingatePath}));

        const FakeRequest request = r->requestOf(ingatePath);
        const QString now = IsoTime::utcText(r->clock.now());
        QCOMPARE(queryKeys(request), (QStringList{"movementDate", "toLocation"}));
        QCOMPARE(request.queryValue("movementDate"), now);
        // The query gets the terminal in upper case, while the gate check below expects the same
        // terminal as it was entered.
        QCOMPARE(request.queryValue("toLocation"), QString("DUN MARSH&"));
        // The whole body is compared, so the time and the location appearing here as well as in
        // the query would fail. The id is the one from the registration, and the upper-cased name
        // must keep its accent: "MARIE-ÈVE".
        QCOMPARE(request.json(), QJsonValue(QJsonObject{
                                     {"equipmentNumber", "ST900"},
                                     {"licensePlate", "BC7781"},
                                     {"customerCode", "LGR"},
                                     {"referenceNumber", "BKG-4"},
                                     {"equipmentStatus", "LOADED"},
                                     {"transportationCompanyName", "HARBOURLINE TRUCKING"},
                                     {"transportationCompanyCode", "HBT"},
                                     {"transportationCompanyId", 302},
                                     {"driverId", "d-2001"},
                                     {"driverName", "MARIE-ÈVE TREMBLAY"},
                                     {"driverPhoneNumber", "6045550177"},
                                 }));
        // A straight truck is recorded with the type "Truck" and its equipment number. First and
        // last name stand apart here, unlike the single driverName of the movement.
        QCOMPARE(r->bodyOf(ReviewFixtures::addRecordPath),
                 QJsonValue(QJsonObject{
                     {"equipment", QJsonArray{QJsonObject{{"equipmentType", "Truck"}, {"equipmentNumber", "ST900"}}}},
                     {"timeIn", now},
                     {"transportationCompany", "HARBOURLINE TRUCKING"},
                     {"driverLicenseNumber", "07734410"},
                     {"driverFirstName", "MARIE-ÈVE"},
                     {"driverLastName", "TREMBLAY"},
                     {"note", ""},
                 }));
        QCOMPARE(r->gate.calls.size(), 1);
        QCOMPARE(r->gate.calls.first().movementType, QString("IN-GATE"));
        QCOMPARE(r->gate.calls.first().yard, QString("Dun marsh&"));
        QCOMPARE(ReviewAlerts::top().type, AlertType::success);
        QCOMPARE(ReviewAlerts::top().message, QString("Straight Truck ST900 has been successfully ingated!"));
    }

    // The seals are split at ",", trimmed, empties dropped: sent as a list, shown joined.
    void outgateSeals_data()
    {
        QTest::addColumn<QJsonValue>("sealNumber");
        QTest::addColumn<QJsonArray>("sent");
        QTest::addColumn<QString>("shownText");
        // Splitting "S1,,S2" at the commas gives "S1", "" and "S2"; the middle part is dropped and
        // two seals remain.
        QTest::newRow("an empty part") << QJsonValue("S1,,S2") << QJsonArray{"S1", "S2"} << "S1, S2";
        // "S1, ,S2," splits into "S1", " ", "S2" and "". Trimming makes the second part empty too,
        // so both blanks go and the result equals that of the row above.
        QTest::newRow("blanks and a trailing comma") << QJsonValue("S1, ,S2,") << QJsonArray{"S1", "S2"} << "S1, S2";
        // An empty text gives an empty list and not a list with one empty seal; the panel then
        // shows "-".
        QTest::newRow("empty") << QJsonValue("") << QJsonArray{} << "-";
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QJsonArray{} << "-";
    }
    void outgateSeals()
    {
        QFETCH(QJsonValue, sealNumber);
        QFETCH(QJsonArray, sent);
        QFETCH(QString, shownText);
        QJsonObject visit = withTerminal(ReviewFixtures::visit("straightTruckOutgate"), "Dun marsh&");
        visit = sealNumber.isUndefined() ? visit : withRow(visit, {{"sealNumber", sealNumber}});
        // For the absent case the key itself is taken out of the row, so the map has to cope with
        // a missing value and still produce an empty list.
        if (sealNumber.isUndefined()) {
            QJsonObject equipment = visit.value("equipment").toObject();
            QJsonObject row = equipment.value("data").toArray().first().toObject();
            row.remove("sealNumber");
            equipment.insert("data", QJsonArray{row});
            visit.insert("equipment", equipment);
        }
        auto r = outgateRig(visit);
        const QJsonObject map = r->page->reviewMap();
        // The split happens when the map is built, before any submit. The panel and the request
        // body both start from this list and so can't disagree.
        QCOMPARE(map.value("sealNumbers"), QJsonValue(sent));
        // With true as the second argument the left column includes the seals, and last() relies
        // on them being its final row.
        QCOMPARE(shown(StraightTruckDetailsPanel::leftRowsFor(map, true)).last(), "Seal Numbers: " + shownText);

        QVERIFY(r->submit());
        // This driver has the id d-1002, so the movement goes out without a registration before
        // it.
        QCOMPARE(r->paths(), (QStringList{outgatePath, ReviewFixtures::updateRecordPath}));
        QCOMPARE(r->pathsAtGate, QStringList{outgatePath});
        const FakeRequest request = r->requestOf(outgatePath);
        const QString now = IsoTime::utcText(r->clock.now());
        // The out-gate names the terminal as fromLocation where the in-gate uses toLocation;
        // movementDate comes first in both.
        QCOMPARE(queryKeys(request), (QStringList{"movementDate", "fromLocation"}));
        QCOMPARE(request.queryValue("movementDate"), now);
        QCOMPARE(request.queryValue("fromLocation"), QString("DUN MARSH&"));
        // Unlike the in-gate body this one repeats the truck as transportationNumber, with the
        // same ST900 as equipmentNumber, and has no customer or reference. An empty seal list is
        // still sent as [] and not left out.
        QCOMPARE(request.json(), QJsonValue(QJsonObject{
                                     {"equipmentNumber", "ST900"},
                                     {"licensePlate", "BC7781"},
                                     {"equipmentStatus", "EMPTY"},
                                     {"sealNumbers", sent},
                                     {"transportationCompanyName", "HARBOURLINE TRUCKING"},
                                     {"transportationCompanyCode", "HBT"},
                                     {"transportationCompanyId", 302},
                                     {"transportationNumber", "ST900"},
                                     {"driverId", "d-1002"},
                                     {"driverName", "MARIE-ÈVE TREMBLAY"},
                                     {"driverPhoneNumber", "6045550177"},
                                 }));
        // The note's createdBy begins with the terminal as entered, "Dun marsh&", not in the upper
        // case used for the query. Its createdDate and the record's timeOut are the same instant
        // from the rig's clock.
        QCOMPARE(r->bodyOf(ReviewFixtures::updateRecordPath),
                 QJsonValue(QJsonObject{
                     {"equipment", QJsonArray{QJsonObject{{"equipmentType", "Truck"}, {"equipmentNumber", "ST900"}}}},
                     {"timeOut", now},
                     {"transportationCompany", "HARBOURLINE TRUCKING"},
                     {"driverLicenseNumber", "07734410"},
                     {"driverFirstName", "MARIE-ÈVE"},
                     {"driverLastName", "TREMBLAY"},
                     {"equipmentNotes", QJsonArray{QJsonObject{{"note", "Truck ST900 has been outgated."},
                                                               {"createdBy", "Dun marsh& Lanewick"},
                                                               {"createdDate", now},
                                                               {"isUserNote", false}}}},
                 }));
        QCOMPARE(r->gate.calls.size(), 1);
        QCOMPARE(r->gate.calls.first().movementType, QString("OUTGATE"));
        QCOMPARE(ReviewAlerts::top().message, QString("Straight Truck ST900 has been successfully outgated!"));
    }

    // Both pages register a driver whose id is absent, null or "", and only then.
    void registration_data()
    {
        // Each row streams its values in the order of these columns, and registration() fetches
        // them by the same names and types.
        QTest::addColumn<bool>("outgate");
        QTest::addColumn<QJsonValue>("driverId"); // undefined: absent
        QTest::addColumn<bool>("registers");
        QTest::newRow("in, empty") << false << QJsonValue("") << true;
        QTest::newRow("in, null") << false << QJsonValue(QJsonValue::Null) << true;
        // A number is a valid id, so 12 must not lead to a registration.
        QTest::newRow("in, number") << false << QJsonValue(12) << false;
        // Here the straight-truck out-gate differs from the trailer out-gate, which sends an empty
        // id as it is.
        QTest::newRow("out, empty") << true << QJsonValue("") << true;
        QTest::newRow("out, absent") << true << QJsonValue(QJsonValue::Undefined) << true;
        QTest::newRow("out, text") << true << QJsonValue("d-1002") << false;
    }
    void registration()
    {
        QFETCH(bool, outgate);
        QFETCH(QJsonValue, driverId);
        QFETCH(bool, registers);
        const QJsonObject visit = ReviewFixtures::visit(outgate ? "straightTruckOutgate" : "straightTruckIngate");
        // An undefined id drops the key through the third argument of withDriver(); a null or a
        // text is set through the second.
        const QJsonObject changed = driverId.isUndefined()
                                        ? ReviewFixtures::withDriver(visit, {}, {"driverId"})
                                        : ReviewFixtures::withDriver(visit, {{"driverId", driverId}});
        auto r = outgate ? outgateRig(changed) : ingateRig(changed);
        QVERIFY(r->submit());
        const QString movement = outgate ? outgatePath : ingatePath;
        // The first path fixes the order and the count rules out a repeated registration.
        QCOMPARE(r->paths().first(), registers ? QString(ReviewFixtures::registerPath) : movement);
        QCOMPARE(r->paths().count(ReviewFixtures::registerPath), registers ? 1 : 0);
        const QJsonValue sent = r->bodyOf(movement).toObject().value("driverId");
        // A new driver is sent with the id the registration returned. Otherwise the expected value
        // runs through ReviewMaps::driverIdValue(), so the number 12 is compared in the form that
        // function gives it and not as the raw JSON number.
        QCOMPARE(sent, registers ? QJsonValue("d-2001") : ReviewMaps::driverIdValue(driverId));
    }

    // A refused registration submits nothing; the page stays and shows the backend's text.
    void registrationRefused()
    {
        // The empty id forces the registration, without which the refusal set below would not be
        // reached.
        auto r =
            outgateRig(ReviewFixtures::withDriver(ReviewFixtures::visit("straightTruckOutgate"), {{"driverId", ""}}));
        r->backend.on(ReviewFixtures::registerPath,
                      FakeResponse::json(ReviewFixtures::answer("registrationRefusedText")));
        // submit() holds although nothing was moved; the paths and the alert tell what happened.
        QVERIFY(r->submit());
        // The refusal ends the chain at its first request: no movement, no call of the gate and no
        // change to the truck's record.
        QCOMPARE(r->paths(), QStringList{ReviewFixtures::registerPath});
        QCOMPARE(ReviewAlerts::top().type, AlertType::error);
        QCOMPARE(ReviewAlerts::top().message, QString("A driver with this licence number already exists."));
        QVERIFY(r->gate.calls.isEmpty());
        QCOMPARE(r->state.page(), 2);
        // The page can be confirmed again, so the user may retry after the error without going
        // back.
        QVERIFY(r->page->canConfirm());
    }

    // After a refused movement the registered id stays through a rebuild: no second account.
    void registeredIdSurvivesARebuild()
    {
        auto r = ingateRig();
        // The registration keeps its accepting answer, so the driver gets an account before the
        // movement fails.
        r->backend.on(ingatePath, FakeResponse::json(ReviewFixtures::answer("movementRefused")));
        QVERIFY(r->submit());
        // The alert shows the reason that came with the refusal, not a fallback text of the page.
        QCOMPARE(ReviewAlerts::top().message, QString("MRDU2045189 is not on the schedule."));
        ReviewAlerts::press();
        // The language change notifies the state's listeners and the map is built again, from a
        // visit whose driver id is still "".
        r->state.updateLanguage("French");
        r->backend.on(ingatePath, FakeResponse::json(ReviewFixtures::answer("straightTruckIngated")));
        QVERIFY(r->submit());
        // One registration stands for both attempts, and the record is added after the second,
        // accepted one.
        QCOMPARE(r->paths(),
                 (QStringList{ReviewFixtures::registerPath, ingatePath, ingatePath, ReviewFixtures::addRecordPath}));
        // Requests count from 0, so index 2 is the repeated in-gate; it has to carry the id that
        // was obtained before the refusal.
        QCOMPARE(r->backend.requests().at(2).json().toObject().value("driverId"), QJsonValue("d-2001"));
    }

    // The panel's rows per page: "-" for a value that is blank after trimming, the value
    // as it is otherwise; the driver panel's "Truck Number" is empty on the in-gate.
    void panelRows()
    {
        // No page is needed here: a plain AppState is filled from the fixture, ReviewMaps builds
        // the map from it, and the row functions turn the map into rows.
        AppState state;
        // Three blanks count as empty and show "-". The name " Lumen " isn't blank, so it keeps
        // its outer spaces, which gives two spaces after "Customer:" in the expected text.
        ReviewFixtures::apply(state, withRow(ReviewFixtures::visit("straightTruckIngate"),
                                             {{"referenceNumber", "   "}, {"customerName", " Lumen "}}));
        const QJsonObject in = ReviewMaps::straightTruckIngate(state);
        // With false the left column stops after the licence plate; the status and the seals are
        // rows of the out-gate.
        QCOMPARE(shown(StraightTruckDetailsPanel::leftRowsFor(in, false)),
                 (QStringList{"Equipment Number: ST900", "License Plate: BC7781"}));
        QCOMPARE(shown(StraightTruckDetailsPanel::rightRowsFor(in)),
                 (QStringList{"Customer:  Lumen ", "Reference Number: -"}));
        // The row is looked up by its label, so its place among the driver panel's rows doesn't
        // matter.
        for (const MovementDetails::Row &row : MovementDetails::truckingRowsFor(in))
            if (row.label == QLatin1String("Truck Number"))
                QCOMPARE(row.value, QString());

        // Applying the second visit to the same state replaces the first one's values, so the map
        // below is built from the out-gate's data.
        ReviewFixtures::apply(state, withRow(ReviewFixtures::visit("straightTruckOutgate"), {{"licensePlate", ""}}));
        const QJsonObject out = ReviewMaps::straightTruckOutgate(state);
        // The emptied plate keeps its row and shows "-" instead of vanishing, which leaves the
        // order of the four rows fixed.
        QCOMPARE(shown(StraightTruckDetailsPanel::leftRowsFor(out, true)),
                 (QStringList{"Equipment Number: ST900", "License Plate: -", "Equipment Status: EMPTY",
                              "Seal Numbers: S1, S2"}));
        QCOMPARE(shown(StraightTruckDetailsPanel::rightRowsFor(out)),
                 (QStringList{"Customer: MISC", "Reference Number: -"}));
        // No chassis, trailer or seal row in the driver panel.
        for (const MovementDetails::Row &row : MovementDetails::truckingRowsFor(out))
            if (row.label == "Chassis Number" || row.label == "Trailer Number" || row.label == "Seal Number(s)")
                QVERIFY2(!row.shown, qPrintable(row.label));
    }
};

// Generates main() for this class. The .moc file included next provides the meta-object code that
// the slots need, as the class has no header of its own.
QTEST_MAIN(TestStraightTruckReviews)
#include "tst_straight_truck_reviews.moc"
