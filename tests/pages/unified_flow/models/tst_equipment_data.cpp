// The equipment item: its factories, its row, its copies and its status tests.
#include "equipment_data.h"
#include "fixture.h"

#include <QJsonArray>
#include <QTest>

namespace {

// Maps a missing record to JSON null, so that a dump tells "no record" from a record that is an
// empty object.
QJsonValue record(const std::optional<QJsonObject> &r)
{
    return r ? QJsonValue(*r) : QJsonValue(QJsonValue::Null);
}

// Every field of an item, records as they are or null.
QJsonObject dump(const EquipmentData &e)
{
    // Comparing two of these objects compares whole items without regard to key order. The list is
    // kept by hand: a field that is not entered here can differ without failing a test.
    return QJsonObject{
        {"equipmentNumber", e.equipmentNumber},
        {"equipmentType", e.equipmentType},
        {"equipmentStatus", e.equipmentStatus},
        {"referenceNumber", e.referenceNumber},
        {"referenceNumberLabel", e.referenceNumberLabel},
        {"customerName", e.customerName},
        {"customerCode", e.customerCode},
        {"sealNumber", e.sealNumber},
        {"equipmentId", e.equipmentId},
        {"line", e.line},
        {"lineLabel", e.lineLabel},
        {"releaseType", e.releaseType},
        {"equipmentSize", e.equipmentSize},
        {"maxWeight", e.maxWeight},
        {"tare", e.tare},
        {"fromLocation", e.fromLocation},
        {"chassisNumber", e.chassisNumber},
        {"licensePlate", e.licensePlate},
        {"isScheduled", e.isScheduled},
        {"isValidatedByDriver", e.isValidatedByDriver},
        {"isLookedUp", e.isLookedUp},
        {"isOnYard", e.isOnYard},
        {"isTurnaround", e.isTurnaround},
        {"confirmTurnAround", e.confirmTurnAround},
        {"isDamaged", e.isDamaged},
        {"scheduleData", record(e.scheduleData)},
        {"yardData", record(e.yardData)},
        {"systemData", record(e.systemData)},
    };
}

// Picks the factory from the case's "factory" text. Any text other than schedule, yard or system
// ends at fromMap, so a misspelt name in the fixture does not stop here but runs as a map case.
Result<EquipmentData> build(const QJsonObject &c)
{
    const QString factory = c.value("factory").toString();
    const QJsonObject r = c.value("record").toObject();
    if (factory == QLatin1String("schedule"))
        return EquipmentData::fromSchedule(r, c.value("type").toString());
    if (factory == QLatin1String("yard"))
        return EquipmentData::fromYard(r, c.value("type").toString());
    // The two flags are passed only when the case has "isScheduled"; without it the call with the
    // record alone is tested. "isTurnaround" by itself is therefore ignored, and next to
    // "isScheduled" it reads as false when absent.
    if (factory == QLatin1String("system"))
        return c.contains("isScheduled")
                   ? EquipmentData::fromSystem(r, c.value("isScheduled").toBool(), c.value("isTurnaround").toBool())
                   : EquipmentData::fromSystem(r);
    return EquipmentData::fromMap(r);
}

// One row per fixture case, named by its "name". Both the factory test and the round-trip test
// take their rows from here, so a new case in the fixture is checked by both.
void addFixtureRows()
{
    QTest::addColumn<QJsonObject>("testCase");
    for (const QJsonValue &c : Fixture::json("equipment/factories.json").toArray())
        QTest::newRow(qPrintable(c["name"].toString())) << c.toObject();
}

} // namespace

// Tests EquipmentData mostly by comparing complete dumps, so that a change in a field nobody
// thought of also shows. The factory cases come from a JSON fixture; the bad inputs, the row
// layout, the copies and the status tests have their data written out here.
class TestEquipmentData : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void factories_data() { addFixtureRows(); }
    // Builds the item of a case and compares all its fields with the case's "expected" object.
    void factories()
    {
        QFETCH(QJsonObject, testCase);
        const Result<EquipmentData> item = build(testCase);
        QVERIFY2(item.ok(), qPrintable(item.error()));
        QJsonObject expected = testCase.value("expected").toObject();
        // The text "$record" in an expected record field stands for the case's own input record,
        // which is put in its place before comparing. The fixture thus need not repeat the input,
        // and the test demands that the factory keeps the record unchanged.
        for (const char *key : {"scheduleData", "yardData", "systemData"})
            if (expected.value(QLatin1String(key)) == QJsonValue(QStringLiteral("$record")))
                expected.insert(QLatin1String(key), testCase.value("record"));
        QCOMPARE(dump(*item), expected);
    }

    // A stored row turns back into the same item, except that it was not looked up and
    // its records are now plain keys of the row.
    void roundTripThroughRow_data() { addFixtureRows(); }
    // Writes an item with toMap, reads it with fromMap and compares the two, so a key written
    // under one name and read under another shows up as a lost value.
    void roundTripThroughRow()
    {
        QFETCH(QJsonObject, testCase);
        // Dereferenced without a check of its own; factories() runs over the same rows and reports
        // a case that fails to build.
        const EquipmentData item = *build(testCase);
        const Result<EquipmentData> back = EquipmentData::fromMap(item.toMap());
        QVERIFY2(back.ok(), qPrintable(back.error()));
        // The expectation is the item itself minus what a row does not carry: the looked-up mark
        // and the three records. All other fields must survive.
        EquipmentData expected = item;
        expected.isLookedUp = false;
        expected.scheduleData.reset();
        expected.yardData.reset();
        expected.systemData.reset();
        QCOMPARE(dump(*back), dump(expected));
    }

    // Each row has one value of the wrong JSON type and names the key that the error must mention.
    void badInputFails_data()
    {
        QTest::addColumn<QString>("factory");
        QTest::addColumn<QJsonObject>("input");
        QTest::addColumn<QString>("badKey");
        QTest::newRow("text key holding a number") << "schedule" << QJsonObject{{"line", 5}} << "line";
        // The valid "containerNumber" must not rescue the item: a wrong type in the first-choice
        // key is an error, not a reason to go on to the next key.
        QTest::newRow("first-choice key of the wrong type")
            << "yard" << QJsonObject{{"equipmentNumber", 12}, {"containerNumber", "CSQU3054383"}} << "equipmentNumber";
        // The first-choice keys are absent here, so the lookup reaches "lastCustomer" and must
        // check its type too.
        QTest::newRow("fallback key of the wrong type")
            << "system" << QJsonObject{{"lastCustomer", QJsonArray{}}} << "lastCustomer";
        QTest::newRow("id holding a map") << "schedule" << QJsonObject{{"id", QJsonObject{}}} << "id";
        // Flags are not converted from text: "true" in quotes is refused, not read as true.
        QTest::newRow("flag holding the text true") << "map" << QJsonObject{{"isDamaged", "true"}} << "isDamaged";
        QTest::newRow("record holding a list")
            << "map" << QJsonObject{{"scheduleData", QJsonArray{}}} << "scheduleData";
        QTest::newRow("stored type holding a truth value")
            << "map" << QJsonObject{{"equipmentType", true}} << "equipmentType";
    }
    void badInputFails()
    {
        QFETCH(QString, factory);
        QFETCH(QJsonObject, input);
        QFETCH(QString, badKey);
        // Goes through the same dispatcher as the fixture cases. The type is used by the schedule
        // and yard factories only; build ignores it for the others.
        const Result<EquipmentData> item =
            build(QJsonObject{{"factory", factory}, {"record", input}, {"type", "CONTAINER"}});
        QVERIFY(!item.ok());
        // Matching the key with its quotes keeps a short key such as "id" from being found inside
        // another word of the message.
        QVERIFY2(item.error().contains(QLatin1Char('"') + badKey + QLatin1Char('"')), qPrintable(item.error()));
    }

    // Schedule keys, then yard keys (which win), then the item's own keys; the system
    // record and the looked-up mark stay out.
    void rowMergesRecordsUnderOwnKeys()
    {
        // The same keys are given in several sources with different values, so the result shows
        // which one won: "customerName" is in both records and the item, "x" in both records only.
        EquipmentData item{
            .equipmentNumber = "TRLU1234567",
            .equipmentType = "TRAILER",
            .customerName = "Item Name",
            .equipmentId = "99",
            .isLookedUp = true,
            .isDamaged = true,
            .scheduleData = QJsonObject{{"id", 99}, {"customerName", "Schedule"}, {"lastCustomer", "S"}, {"x", 1}},
            .yardData = QJsonObject{{"x", 2}, {"currentSealNumber", "Y-1"}, {"customerName", "Yard"}},
            .systemData = QJsonObject{{"systemOnly", true}},
        };
        // Traced by key: "customerName" goes from "Schedule" over "Yard" to "Item Name", and "x"
        // goes from 1 to 2. "lastCustomer" and "currentSealNumber" have no rival and stay. The
        // record's "id" remains the number 99 while the item's own "equipmentId" is the text "99".
        // "equipmentStatus" was not given above, so "EMPTY" is the item's default. Own fields that
        // are empty are still written, as empty texts.
        const QJsonObject expected{
            {"id", 99},
            {"lastCustomer", "S"},
            {"x", 2},
            {"currentSealNumber", "Y-1"},
            {"equipmentNumber", "TRLU1234567"},
            {"containerNumber", ""},
            {"trailerNumber", "TRLU1234567"},
            {"chassisNumber", ""},
            {"equipmentType", "TRAILER"},
            {"equipmentStatus", "EMPTY"},
            {"referenceNumber", ""},
            {"referenceNumberLabel", ""},
            {"customerName", "Item Name"},
            {"customerCode", ""},
            {"sealNumber", ""},
            {"equipmentId", "99"},
            {"line", ""},
            {"lineLabel", ""},
            {"releaseType", ""},
            {"equipmentSize", ""},
            {"maxWeight", ""},
            {"tare", ""},
            {"fromLocation", ""},
            {"licensePlate", ""},
            {"isScheduled", false},
            {"isValidatedByDriver", false},
            {"isOnYard", false},
            {"isTurnaround", false},
            {"confirmTurnAround", false},
            {"isDamaged", true},
        };
        QCOMPARE(item.toMap(), expected);
    }

    // The number is in "equipmentNumber" for every type tested, and is repeated under a second key
    // for a container or a trailer. A straight truck gets neither repeat.
    void rowNumberKeysFollowType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("containerNumber");
        QTest::addColumn<QString>("trailerNumber");
        QTest::newRow("container") << "CONTAINER"
                                   << "N1"
                                   << "";
        QTest::newRow("trailer") << "TRAILER"
                                 << ""
                                 << "N1";
        QTest::newRow("straight truck") << "STRAIGHT_TRUCK"
                                        << ""
                                        << "";
    }
    void rowNumberKeysFollowType()
    {
        QFETCH(QString, type);
        QFETCH(QString, containerNumber);
        QFETCH(QString, trailerNumber);
        // Only the number and the type are set, so the type alone decides which of the two keys is
        // filled.
        const QJsonObject row = EquipmentData{.equipmentNumber = "N1", .equipmentType = type}.toMap();
        QCOMPARE(row.value("equipmentNumber").toString(), QStringLiteral("N1"));
        QCOMPARE(row.value("containerNumber").toString(), containerNumber);
        QCOMPARE(row.value("trailerNumber").toString(), trailerNumber);
    }

    // Every value copyWith may change changes; the id, the two backend flags and the
    // records never do.
    void copyKeepsIdentityAndRecords()
    {
        // The test depends on the first fixture case being a schedule record with id 17; putting
        // another case in front of it breaks the expectation below.
        const QJsonObject schedule = Fixture::json("equipment/factories.json")[0]["record"].toObject();
        const EquipmentData item = *EquipmentData::fromSchedule(schedule, "CONTAINER");
        // Designated initialisers must follow the declaration order of the struct, so a field
        // added to it has to be entered here at the matching place.
        const EquipmentData copy = item.copyWith({
            .chassisNumber = "C",
            .confirmTurnAround = true,
            .customerCode = "CC",
            .customerName = "CN",
            .equipmentNumber = "EN",
            .equipmentSize = "ES",
            .equipmentStatus = "EMPTY",
            .equipmentType = "TRAILER",
            .fromLocation = "FL",
            .isDamaged = true,
            .isLookedUp = false,
            .isOnYard = true,
            .isValidatedByDriver = true,
            .licensePlate = "LP",
            .line = "L",
            .lineLabel = "LL",
            .maxWeight = "MW",
            .referenceNumber = "RN",
            .referenceNumberLabel = "RL",
            .releaseType = "RT",
            .sealNumber = "SN",
            .tare = "T",
        });
        // The id "17", the scheduled and turnaround flags and the schedule record are not among
        // the values given to copyWith; they must come over from the source item. Everything else
        // is the new value.
        const EquipmentData expected{
            .equipmentNumber = "EN",
            .equipmentType = "TRAILER",
            .equipmentStatus = "EMPTY",
            .referenceNumber = "RN",
            .referenceNumberLabel = "RL",
            .customerName = "CN",
            .customerCode = "CC",
            .sealNumber = "SN",
            .equipmentId = "17",
            .line = "L",
            .lineLabel = "LL",
            .releaseType = "RT",
            .equipmentSize = "ES",
            .maxWeight = "MW",
            .tare = "T",
            .fromLocation = "FL",
            .chassisNumber = "C",
            .licensePlate = "LP",
            .isScheduled = true,
            .isValidatedByDriver = true,
            .isLookedUp = false,
            .isOnYard = true,
            .isTurnaround = false,
            .confirmTurnAround = true,
            .isDamaged = true,
            .scheduleData = schedule,
        };
        QCOMPARE(dump(copy), dump(expected));
        // Nothing given: an equal item.
        QCOMPARE(dump(item.copyWith({})), dump(item));
    }

    // The tests ignore case and blanks at the ends: " empty " counts as empty and "Loaded " as
    // loaded. "full" and "loaded" mean the same.
    void statusTests_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("isEmpty");
        QTest::addColumn<bool>("isLoaded");
        QTest::newRow("small letters with blanks") << " empty " << true << false;
        QTest::newRow("EMPTY") << "EMPTY" << true << false;
        QTest::newRow("full") << "full" << false << true;
        QTest::newRow("Loaded with a blank") << "Loaded " << false << true;
        // An empty or unknown status is neither empty nor loaded, so a caller may not take one
        // answer as the opposite of the other.
        QTest::newRow("empty text") << "" << false << false;
        QTest::newRow("other") << "BROKEN" << false << false;
    }
    void statusTests()
    {
        QFETCH(QString, status);
        QFETCH(bool, isEmpty);
        QFETCH(bool, isLoaded);
        // The status is set even for the row with the empty text, because an item made without one
        // starts as "EMPTY".
        const EquipmentData item{.equipmentType = "CONTAINER", .equipmentStatus = status};
        QCOMPARE(item.isEmpty(), isEmpty);
        QCOMPARE(item.isLoaded(), isLoaded);
    }
};

// No window is shown in these tests, so the main function needs a QCoreApplication only.
QTEST_GUILESS_MAIN(TestEquipmentData)
#include "tst_equipment_data.moc"
