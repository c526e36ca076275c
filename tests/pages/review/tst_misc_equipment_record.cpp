// The miscellaneous-equipment record: golden add and update bodies from review maps, the
// truck and chassis entries, the out-gate note, and each form sent to its own endpoint.
#include "clock.h"
#include "fake_backend.h"
#include "loading_overlay.h"
#include "misc_equipment_record.h"
#include "review_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

const QString now = "2026-01-01T08:00:00.000Z";

QJsonObject reviewMap()
{
    return QJsonObject{{"transportationNumber", "trk5521"},
                       {"transportationCompanyName", "Sample Hauling"},
                       {"driverLicenseNumber", "dl04512873"},
                       {"firstName", "Amrit"},
                       {"lastName", "Sandhu"},
                       {"driverId", "d-1001"}};
}

QJsonObject entry(const char *type, const char *number)
{
    return QJsonObject{{"equipmentType", type}, {"equipmentNumber", number}};
}

QByteArray text(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

class TestMiscEquipmentRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addForm()
    {
        ManualClock clock;
        const MiscEquipmentRecord r = MiscEquipmentRecord::add(
            MiscEquipmentRecord::truckAndChassis(reviewMap(), {" abc123 ", "", " "}), reviewMap(), clock);
        QCOMPARE(r.form, MiscEquipmentRecord::Form::add);
        const QJsonObject expected{
            {"equipment", QJsonArray{entry("Truck", "TRK5521"), entry("Chassis", "ABC123")}},
            {"timeIn", now},
            {"transportationCompany", "SAMPLE HAULING"},
            {"driverLicenseNumber", "DL04512873"},
            {"driverFirstName", "AMRIT"},
            {"driverLastName", "SANDHU"},
            {"note", ""},
        };
        QVERIFY2(r.body == expected, text(r.body).constData());
    }

    void entries_data()
    {
        QTest::addColumn<QJsonObject>("map");
        QTest::addColumn<QStringList>("chassis");
        QTest::addColumn<QJsonArray>("equipment");
        QTest::newRow("no truck number still sends a truck entry")
            << QJsonObject{{"firstName", "Amrit"}} << QStringList{} << QJsonArray{entry("Truck", "")};
        QTest::newRow("a null truck number")
            << QJsonObject{{"transportationNumber", QJsonValue::Null}} << QStringList{"CH1"}
            << QJsonArray{entry("Truck", ""), entry("Chassis", "CH1")};
        QTest::newRow("a number as truck number")
            << QJsonObject{{"transportationNumber", 5521}} << QStringList{} << QJsonArray{entry("Truck", "5521")};
        QTest::newRow("chassis in list order, each trimmed and upper-cased")
            << reviewMap() << QStringList{"def2", " ", "Abc1 "}
            << QJsonArray{entry("Truck", "TRK5521"), entry("Chassis", "DEF2"), entry("Chassis", "ABC1")};
    }

    void entries()
    {
        QFETCH(QJsonObject, map);
        QFETCH(QStringList, chassis);
        QFETCH(QJsonArray, equipment);
        QCOMPARE(MiscEquipmentRecord::truckAndChassis(map, chassis), equipment);
    }

    // The truck in-gate page takes its chassis from the joined text of its map.
    void chassisFromText_data()
    {
        QTest::addColumn<QString>("joined");
        QTest::addColumn<QJsonArray>("equipment");
        QTest::newRow("joined by the map")
            << "ABC1, DEF2" << QJsonArray{entry("Chassis", "ABC1"), entry("Chassis", "DEF2")};
        QTest::newRow("blanks and empty parts")
            << " abc1, ,def2 ," << QJsonArray{entry("Chassis", "ABC1"), entry("Chassis", "DEF2")};
        QTest::newRow("empty") << "" << QJsonArray{};
    }

    void chassisFromText()
    {
        QFETCH(QString, joined);
        QFETCH(QJsonArray, equipment);
        QCOMPARE(MiscEquipmentRecord::chassisEntriesFromText(joined), equipment);
    }

    void updateForm()
    {
        ManualClock clock;
        QJsonObject map = reviewMap();
        map.insert("transportationNumber", "T100");
        const MiscEquipmentRecord r = MiscEquipmentRecord::update(
            MiscEquipmentRecord::truckAndChassis(map, {"chz40021"}), map, "DUNMARSH", clock);
        QCOMPARE(r.form, MiscEquipmentRecord::Form::update);
        const QJsonObject expected{
            {"equipment", QJsonArray{entry("Truck", "T100"), entry("Chassis", "CHZ40021")}},
            {"timeOut", now},
            {"transportationCompany", "SAMPLE HAULING"},
            {"driverLicenseNumber", "DL04512873"},
            {"driverFirstName", "AMRIT"},
            {"driverLastName", "SANDHU"},
            {"equipmentNotes", QJsonArray{QJsonObject{{"note", "Truck T100 has been outgated."},
                                                      {"createdBy", "DUNMARSH Lanewick"},
                                                      {"createdDate", now},
                                                      {"isUserNote", false}}}},
        };
        QVERIFY2(r.body == expected, text(r.body).constData());
    }

    // The straight truck is recorded by its own number; no terminal gives " Lanewick".
    void straightTruckUpdate()
    {
        ManualClock clock;
        const QJsonObject map{{"equipmentNumber", "st900"}, {"transportationNumber", "OTHER"}};
        const MiscEquipmentRecord r = MiscEquipmentRecord::update(
            QJsonArray{MiscEquipmentRecord::truckEntry(map, "equipmentNumber")}, map, "", clock);
        QCOMPARE(r.body.value("equipment").toArray(), QJsonArray{entry("Truck", "ST900")});
        const QJsonObject note = r.body.value("equipmentNotes").toArray().first().toObject();
        QCOMPARE(note.value("note").toString(), QString("Truck ST900 has been outgated."));
        QCOMPARE(note.value("createdBy").toString(), QString(" Lanewick"));
    }

    void passengerVehicleEntry()
    {
        ManualClock clock;
        const MiscEquipmentRecord r =
            MiscEquipmentRecord::add(QJsonArray{MiscEquipmentRecord::licensePlateEntry("PV4821")},
                                     QJsonObject{{"lastName", "Okafor"}}, clock, "Visitor for the marine office");
        QCOMPARE(r.body.value("equipment").toArray(), QJsonArray{entry("LicensePlate", "PV4821")});
        QCOMPARE(r.body.value("note").toString(), QString("Visitor for the marine office"));
        QCOMPARE(r.body.value("driverLastName").toString(), QString("OKAFOR"));
        QCOMPARE(r.body.value("transportationCompany").toString(), QString(""));
    }

    void eachFormGoesToItsEndpoint()
    {
        LoadingOverlay::instance()->setToastDuration(10);
        FakeBackend backend;
        BackendScope scope(backend);
        ReviewFixtures::serveDefaults(backend);
        ManualClock clock;
        const MiscEquipmentRecord add = MiscEquipmentRecord::add(QJsonArray{entry("Truck", "T1")}, reviewMap(), clock);
        const MiscEquipmentRecord update =
            MiscEquipmentRecord::update(QJsonArray{entry("Truck", "T1")}, reviewMap(), "DUNMARSH", clock);
        QCOMPARE(QCoro::waitFor(add.send()).toObject().value("success"), QJsonValue(true));
        QCOMPARE(QCoro::waitFor(update.send()).toObject().value("success"), QJsonValue(true));
        QCOMPARE(backend.requests().size(), 2);
        QCOMPARE(backend.requests().at(0).method, QByteArray("POST"));
        QCOMPARE(backend.requests().at(0).path, QString(ReviewFixtures::addRecordPath));
        QCOMPARE(backend.requests().at(0).json(), QJsonValue(add.body));
        QCOMPARE(backend.requests().at(1).path, QString(ReviewFixtures::updateRecordPath));
        QCOMPARE(backend.requests().at(1).json(), QJsonValue(update.body));
    }
};

QTEST_MAIN(TestMiscEquipmentRecord)
#include "tst_misc_equipment_record.moc"
