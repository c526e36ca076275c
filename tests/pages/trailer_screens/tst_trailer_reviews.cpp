// The two trailer review pages against the fake backend: the bodies they send (the
// movement through the trailer builders, the pulling truck's record without any chassis),
// the registration of a driver without an account on the in-gate alone, the registered id
// kept when the map is rebuilt, and the texts that name the trailer.
#include "data_formatters.h"
#include "iso_time.h"
#include "loading_overlay.h"
#include "review_maps.h"
#include "review_page_rig.h"
#include "trailer_ingate_review.h"
#include "trailer_outgate_review.h"
#include "translations.h"

#include <QJsonArray>

namespace {
// Both constants serve as the key for the canned answer and for the later lookups in paths(),
// pathsAtGate and bodyOf(), so a changed endpoint is edited here once and both sides keep
// matching.
const QString ingatePath = QStringLiteral("Ingate/IngateMultipleEquipment");
const QString outgatePath = QStringLiteral("Outgate/OutgateMultipleEquipment");

// A trailer visit whose truck also carries chassis numbers: none may reach the truck record.
QJsonObject withChassis(QJsonObject visit)
{
    // The visit comes in by value, so the caller's object stays as it was. The numbers sit at the
    // top level of the visit, and insert() replaces a list that is already there.
    visit.insert("chassisNumbers", QJsonArray{"CHZ40021", "CHZ40022"});
    return visit;
}

// The default visit is built anew at every call that leaves the argument out, so one test's edits
// can't leak into the next. A test that passes its own visit gets it without the two chassis
// numbers unless it adds them.
std::unique_ptr<ReviewPageRig> ingateRig(const QJsonObject &visit = withChassis(ReviewFixtures::visit("trailerIngate")))
{
    auto r = ReviewPageRig::make<TrailerIngateReviewState>(visit);
    // The accepting answer is set before anything is submitted. Tests that need a refusal call
    // on() again for the same path and rely on the later answer taking its place.
    r->backend.on(ingatePath, FakeResponse::json(ReviewFixtures::answer("trailerIngated")));
    return r;
}

// The out-gate twin of ingateRig(), differing in the page type, the path and the accepting answer.
// Both return the same rig type, which lets the table-driven tests choose between them with a
// conditional expression.
std::unique_ptr<ReviewPageRig>
outgateRig(const QJsonObject &visit = withChassis(ReviewFixtures::visit("trailerOutgate")))
{
    auto r = ReviewPageRig::make<TrailerOutgateReviewState>(visit);
    r->backend.on(outgatePath, FakeResponse::json(ReviewFixtures::answer("trailerOutgated")));
    return r;
}
} // namespace

// Qt Test calls the private slots in order and runs a test once per row of the slot with the same
// name plus "_data". Each test builds its own rig, so the backend, clock, gate and state start
// fresh; the dialogs are shared through a singleton and are cleared by cleanup().
class TestTrailerReviews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests. A failed QVERIFY here makes Qt Test skip the test functions
    // instead of running them on a setup that never started.
    void initTestCase() { QVERIFY(ReviewCase::start()); }
    // Runs after each test function and each data row, after failed ones too. An alert left open
    // would otherwise still be there when the next row asks ReviewAlerts::top() for its own.
    void cleanup() { DialogHost::instance()->closeAll(); }

    // Register, in-gate, the gate, the truck's record: each body as the backend got it.
    void ingateSendsTheTrailerAndTheTruckAlone()
    {
        auto r = ingateRig();
        QVERIFY(r->submit());
        // The order matters: the in-gate body carries the id that the registration returns, so
        // registering has to come first, and the truck's record follows the accepted movement.
        QCOMPARE(r->paths(), (QStringList{ReviewFixtures::registerPath, ingatePath, ReviewFixtures::addRecordPath}));
        // pathsAtGate holds the requests made by the time the gate was called. The record path is
        // missing from it, which places the gate after the in-gate and before the record.
        QCOMPARE(r->pathsAtGate, (QStringList{ReviewFixtures::registerPath, ingatePath}));
        QCOMPARE(r->gate.calls.size(), 1);
        QCOMPARE(r->gate.calls.first().movementType, QString("IN-GATE"));
        QCOMPARE(r->gate.calls.first().yard, QString("DUNMARSH"));
        QCOMPARE(r->gate.calls.first().places.toLocation, QString());

        // The payload the builder got: the review map with the registered driver and the places.
        const QJsonObject payload{
            {"portPass", ""},
            {"portPassNumber", ""},
            {"driverId", "d-2001"},
            {"driverLicenseNumber", "09912345"},
            {"transportationCompanyName", "SAMPLE HAULING"},
            {"transportationCompanyCode", "XYZ1"},
            {"transportationCompanyId", 301},
            {"transportationNumber", "TRK7730"},
            {"driverPhoneNumber", "6045550100"},
            {"firstName", "Noor"},
            {"lastName", "Gill"},
            {"customerName", "NSA"},
            {"customerCode", "NSA"},
            {"equipmentId", "9201"},
            {"trailerNumber", "TRL58821"},
            {"licensePlate", "AB1234"},
            {"referenceNumber", ""},
            {"equipmentStatus", "EMPTY"},
            {"fromLocation", "MISCELLANEOUS"},
            {"toLocation", "DUNMARSH"},
        };
        const QJsonObject body = r->bodyOf(ingatePath).toObject();
        // The expected body comes from the same builder the page uses, so this compares what the
        // page fed into it, not the builder's own rules. The literal checks below pin a few fields
        // independently. The builder's result is dereferenced, so the payload must be one it
        // accepts.
        QCOMPARE(body, *DataFormatters::trailerIngateV2Formatter(payload, r->clock));
        QCOMPARE(body.value("trailer").toObject().value("equipmentNumber"), QJsonValue("TRL58821"));
        QCOMPARE(body.value("truck").toObject().value("driverId"), QJsonValue("d-2001"));
        QCOMPARE(body.value("toLocation"), QJsonValue("DUNMARSH"));
        // The visit carries CHZ40021 and CHZ40022, yet the list goes out empty: a trailer movement
        // takes no chassis from the visit.
        QCOMPARE(body.value("chassisList"), QJsonValue(QJsonArray()));

        const QString now = IsoTime::utcText(r->clock.now());
        // The names change case on the way: the payload holds "Noor" and "Gill", the record "NOOR"
        // and "GILL". The equipment array has the truck as its single entry, so a chassis or the
        // trailer slipping in would fail the comparison.
        QCOMPARE(r->bodyOf(ReviewFixtures::addRecordPath),
                 QJsonValue(QJsonObject{
                     {"equipment", QJsonArray{QJsonObject{{"equipmentType", "Truck"}, {"equipmentNumber", "TRK7730"}}}},
                     {"timeIn", now},
                     {"transportationCompany", "SAMPLE HAULING"},
                     {"driverLicenseNumber", "09912345"},
                     {"driverFirstName", "NOOR"},
                     {"driverLastName", "GILL"},
                     {"note", ""},
                 }));
        QCOMPARE(ReviewAlerts::top().type, AlertType::success);
        QCOMPARE(ReviewAlerts::top().message, QString("Trailer TRL58821 Ingated Successfully!"));
        QVERIFY(r->page->accepted());
    }

    void outgateSendsTheTrailerAndClosesTheTruck()
    {
        auto r = outgateRig();
        QVERIFY(r->submit());
        // The driver of this visit already has the id d-1001. No registration is expected, and the
        // truck's record is updated instead of added.
        QCOMPARE(r->paths(), (QStringList{outgatePath, ReviewFixtures::updateRecordPath}));
        QCOMPARE(r->pathsAtGate, QStringList{outgatePath});
        QCOMPARE(r->gate.calls.size(), 1);
        QCOMPARE(r->gate.calls.first().movementType, QString("OUTGATE"));
        // The gate gets the yard in mixed case here, while the in-gate passes "DUNMARSH". The
        // body's fromLocation is upper case in any event, so the two values can't be swapped for
        // one another.
        QCOMPARE(r->gate.calls.first().yard, QString("Dunmarsh"));

        // The time is read from the rig's clock after the submit. It equals the time in the map
        // and in the record because both are taken from that clock and not from the system.
        const QString now = IsoTime::utcText(r->clock.now());
        const QJsonObject payload{
            {"portPass", "PP100234"},
            {"portPassNumber", "PP100234"},
            {"driverId", "d-1001"},
            {"driverLicenseNumber", "04512873"},
            {"transportationCompanyName", "SAMPLE HAULING"},
            {"transportationCompanyCode", "XYZ1"},
            {"transportationCompanyId", 301},
            {"transportationNumber", "TRK5521"},
            {"driverPhoneNumber", "6045550142"},
            {"firstName", "Amrit"},
            {"lastName", "Sandhu"},
            {"movementType", "OUTGATE"},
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
            {"equipmentStatus", "LOADED"},
        };
        // The whole map is compared, so an extra key fails as surely as a missing one. It holds
        // after the submit too: sending the movement leaves the map as it was.
        QCOMPARE(r->page->reviewMap(), payload);
        const QJsonObject body = r->bodyOf(outgatePath).toObject();
        QCOMPARE(body, *DataFormatters::trailerOutgateV2Formatter(payload, r->clock));
        // The map keeps the seals as the one text "SL1, SL2"; the builder turns it into a list of
        // two for the body.
        QCOMPARE(body.value("trailer").toObject().value("sealNumbers"), QJsonValue(QJsonArray{"SL1", "SL2"}));
        QCOMPARE(body.value("fromLocation"), QJsonValue("DUNMARSH"));

        QCOMPARE(r->bodyOf(ReviewFixtures::updateRecordPath),
                 QJsonValue(QJsonObject{
                     {"equipment", QJsonArray{QJsonObject{{"equipmentType", "Truck"}, {"equipmentNumber", "TRK5521"}}}},
                     {"timeOut", now},
                     {"transportationCompany", "SAMPLE HAULING"},
                     {"driverLicenseNumber", "04512873"},
                     {"driverFirstName", "AMRIT"},
                     {"driverLastName", "SANDHU"},
                     {"equipmentNotes", QJsonArray{QJsonObject{{"note", "Truck TRK5521 has been outgated."},
                                                               {"createdBy", "Dunmarsh Lanewick"},
                                                               {"createdDate", now},
                                                               {"isUserNote", false}}}},
                 }));
        QCOMPARE(ReviewAlerts::top().type, AlertType::success);
        QCOMPARE(ReviewAlerts::top().message, QString("Trailer TRL58821 Outgated Successfully!"));
    }

    // The in-gate registers a driver whose id is "", null or absent; the out-gate never does
    // and sends the id it has.
    void registration_data()
    {
        // The values streamed into a row must follow the order and the types of these columns.
        QTest::addColumn<bool>("outgate");
        QTest::addColumn<QJsonValue>("driverId"); // undefined: the key is absent
        QTest::addColumn<bool>("registers");
        QTest::addColumn<QJsonValue>("sentId");
        // An undefined value can't be stored in a JSON object, so it is free to act as the mark
        // for "leave the key out" as opposed to an explicit null.
        const QJsonValue absent(QJsonValue::Undefined);
        QTest::newRow("in, absent") << false << absent << true << QJsonValue("d-2001");
        QTest::newRow("in, null") << false << QJsonValue(QJsonValue::Null) << true << QJsonValue("d-2001");
        QTest::newRow("in, empty") << false << QJsonValue("") << true << QJsonValue("d-2001");
        QTest::newRow("in, text") << false << QJsonValue("d-1009") << false << QJsonValue("d-1009");
        // A number counts as an id: 17 is not registered and travels as the text "17".
        QTest::newRow("in, number") << false << QJsonValue(17) << false << QJsonValue("17");
        QTest::newRow("out, empty") << true << QJsonValue("") << false << QJsonValue("");
        // The out-gate sends an absent id as "", the same as an empty one, so the key is still in
        // the truck's part of the body.
        QTest::newRow("out, absent") << true << absent << false << QJsonValue("");
    }
    void registration()
    {
        QFETCH(bool, outgate);
        QFETCH(QJsonValue, driverId);
        QFETCH(bool, registers);
        QFETCH(QJsonValue, sentId);
        const QJsonObject visit = ReviewFixtures::visit(outgate ? "trailerOutgate" : "trailerIngate");
        // The second argument of withDriver() sets keys and the third removes them. The absent
        // case therefore passes an empty set and names the key to drop.
        const QJsonObject changed = driverId.isUndefined()
                                        ? ReviewFixtures::withDriver(visit, {}, {"driverId"})
                                        : ReviewFixtures::withDriver(visit, {{"driverId", driverId}});
        auto r = outgate ? outgateRig(changed) : ingateRig(changed);
        QVERIFY(r->submit());
        const QString movement = outgate ? outgatePath : ingatePath;
        // The first path shows that a registration precedes the movement, the count that it
        // happens once or not at all. The QString conversion gives both arms of the conditional
        // the same type.
        QCOMPARE(r->paths().first(), registers ? QString(ReviewFixtures::registerPath) : movement);
        QCOMPARE(r->paths().count(ReviewFixtures::registerPath), registers ? 1 : 0);
        QCOMPARE(r->bodyOf(movement).toObject().value("truck").toObject().value("driverId"), sentId);
        QCOMPARE(ReviewAlerts::top().type, AlertType::success);
    }

    // A refused in-gate keeps the registered driver: a rebuild of the map after an AppState
    // notification and a second confirm register nobody.
    void registeredIdSurvivesARebuild()
    {
        auto r = ingateRig(ReviewFixtures::visit("trailerIngate"));
        // Replaces the accepting answer set by ingateRig(), so the registration succeeds and the
        // movement after it is refused.
        r->backend.on(ingatePath, FakeResponse::json(ReviewFixtures::answer("movementRefused")));
        // submit() holds for a refused movement as well, so it says nothing about the outcome; the
        // type of the top alert does.
        QVERIFY(r->submit());
        QCOMPARE(ReviewAlerts::top().type, AlertType::error);
        ReviewAlerts::press();
        r->state.updateLanguage("Punjabi"); // notifies: the map is rebuilt
        // The visit in the state has no id for this driver. A map rebuilt from the state alone
        // would lose d-2001 and the second confirm would open another account.
        QCOMPARE(r->page->reviewMap().value("driverId"), QJsonValue("d-2001"));
        r->backend.on(ingatePath, FakeResponse::json(ReviewFixtures::answer("trailerIngated")));
        QVERIFY(r->submit());
        // Two submits give one registration and two in-gates. The record appears once, after the
        // accepted attempt, because the refused one stops before it.
        QCOMPARE(r->paths(),
                 (QStringList{ReviewFixtures::registerPath, ingatePath, ingatePath, ReviewFixtures::addRecordPath}));
        // Index 2 picks the retry: request 0 is the registration, 1 the refused in-gate and 2 the
        // second in-gate.
        QCOMPARE(r->backend.requests().at(2).json().toObject().value("truck").toObject().value("driverId"),
                 QJsonValue("d-2001"));
    }

    // The texts take the review map's trailer number; without one nothing stands between.
    void textsNameTheTrailer_data()
    {
        QTest::addColumn<bool>("outgate");
        QTest::addColumn<QJsonValue>("trailerNumber"); // undefined: the row has none
        QTest::addColumn<QString>("success");
        QTest::addColumn<QString>("fallback");
        const QJsonValue absent(QJsonValue::Undefined);
        // The number is in lower case on purpose: the texts must show "trl58821" as entered while
        // the body carries "TRL58821".
        QTest::newRow("in") << false << QJsonValue("trl58821") << "Trailer trl58821 Ingated Successfully!"
                            << "Failed to Ingate Trailer trl58821, please contact Admin";
        // With no number the blanks on both sides remain, hence two spaces in "Trailer  Ingated"
        // and one before the comma in the failure text.
        QTest::newRow("in, none") << false << absent << "Trailer  Ingated Successfully!"
                                  << "Failed to Ingate Trailer , please contact Admin";
        QTest::newRow("out, none") << true << absent << "Trailer  Outgated Successfully!"
                                   << "Failed to Outgate Trailer , please contact Admin";
    }
    void textsNameTheTrailer()
    {
        QFETCH(bool, outgate);
        QFETCH(QJsonValue, trailerNumber);
        QFETCH(QString, success);
        QFETCH(QString, fallback);
        QJsonObject visit = ReviewFixtures::visit(outgate ? "trailerOutgate" : "trailerIngate");
        // Qt's JSON getters return copies, so editing the row changes nothing in the visit by
        // itself. Row, data and equipment are taken out one by one and put back in reverse order
        // below.
        QJsonObject equipment = visit.value("equipment").toObject();
        QJsonObject row = equipment.value("data").toArray().first().toObject();
        if (trailerNumber.isUndefined())
            row.remove("trailerNumber");
        else
            row.insert("trailerNumber", trailerNumber);
        // The array is replaced by this one row; further rows of the fixture, if it had them,
        // would be dropped.
        equipment.insert("data", QJsonArray{row});
        visit.insert("equipment", equipment);

        auto r = outgate ? outgateRig(visit) : ingateRig(visit);
        const QString movement = outgate ? outgatePath : ingatePath;
        // An answer that refuses without giving errors leaves the page no backend text to show,
        // which brings out its own fallback naming the trailer.
        r->backend.on(movement, FakeResponse::json(ReviewFixtures::answer("refusedWithoutErrors")));
        QVERIFY(r->submit());
        QCOMPARE(ReviewAlerts::top().message, fallback);
        ReviewAlerts::press();
        // The same page is confirmed again with an accepting answer, so both texts are checked
        // against one map.
        r->backend.on(movement,
                      FakeResponse::json(ReviewFixtures::answer(outgate ? "trailerOutgated" : "trailerIngated")));
        QVERIFY(r->submit());
        QCOMPARE(ReviewAlerts::top().type, AlertType::success);
        QCOMPARE(ReviewAlerts::top().message, success);
        // The trailer number travels upper-cased.
        QCOMPARE(r->bodyOf(movement).toObject().value("trailer").toObject().value("equipmentNumber"),
                 QJsonValue(trailerNumber.toString().toUpper()));
    }
};

// Supplies main() for this test. The .moc include after it has to stay, because the Q_OBJECT class
// is declared in a .cpp file and its generated code is compiled in from here.
QTEST_MAIN(TestTrailerReviews)
#include "tst_trailer_reviews.moc"
