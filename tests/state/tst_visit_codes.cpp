// The visit codes: one text per kind, by index and back, the debug names from the
// enumerations, and the same texts in QML.
#include "quick_harness.h"
#include "visit_codes.h"

#include <QMetaEnum>
#include <QTest>

class TestVisitCodes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The texts AppState, the router and the backend rely on, in index order; every
    // enumerator has exactly one.
    void codesInIndexOrder()
    {
        QCOMPARE(movementTypeCodes(), QStringList({"IN-GATE", "OUT-GATE", "YARD-MOVE"}));
        QCOMPARE(vehicleTypeCodes(), QStringList({"SEMI_TRUCK", "STRAIGHT_TRUCK", "PASSENGER_VEHICLE"}));
        QCOMPARE(equipmentTypeCodes(),
                 QStringList({"CONTAINER", "TRAILER", "BOBTAIL", "STRAIGHT_TRUCK", "PASSENGER_VEHICLE"}));
        // An enumerator added without a text, or a text without an enumerator, makes the two
        // counts differ: EquipmentType needs five keys for its five texts.
        QCOMPARE(QMetaEnum::fromType<MovementType>().keyCount(), movementTypeCodes().size());
        QCOMPARE(QMetaEnum::fromType<VehicleType>().keyCount(), vehicleTypeCodes().size());
        QCOMPARE(QMetaEnum::fromType<EquipmentType>().keyCount(), equipmentTypeCodes().size());
    }

    void codesReadBack()
    {
        for (int i = 0; i < equipmentTypeCodes().size(); ++i) {
            const EquipmentType kind = *equipmentTypeFromIndex(i);
            QCOMPARE(equipmentTypeFromCode(equipmentTypeCode(kind)), kind);
        }
        for (int i = 0; i < vehicleTypeCodes().size(); ++i) {
            const VehicleType kind = *vehicleTypeFromIndex(i);
            QCOMPARE(vehicleTypeFromCode(vehicleTypeCode(kind)), kind);
        }
        QCOMPARE(movementTypeFromCode("YARD-MOVE"), MovementType::yardMove);
        // The backend's spelling of the yard move is one too, but only as written.
        QVERIFY(isYardMove("YARD-MOVE") && isYardMove("YARD MOVE"));
        for (const QString &text : {"yard move", "YARD_MOVE", " YARD MOVE", "OUT-GATE", ""})
            QVERIFY2(!isYardMove(text), qPrintable(text));
        // Exact texts only: the router shows the chooser for anything else.
        for (const QString &text : {"in-gate", " IN-GATE", "INGATE", ""})
            QVERIFY2(!movementTypeFromCode(text), qPrintable(text));
        QVERIFY(!equipmentTypeFromCode("container"));
        QVERIFY(!equipmentTypeFromIndex(5) && !equipmentTypeFromIndex(-1) && !vehicleTypeFromIndex(3));
    }

    void debugNames()
    {
        QCOMPARE(vehicleTypeName(VehicleType::semiTruck), QString("VehicleType.semiTruck"));
        QCOMPARE(equipmentTypeName(EquipmentType::passengerVehicle), QString("EquipmentType.passengerVehicle"));
    }

    void sameTextsInQml()
    {
        QuickHarness h;
        QQuickItem *item = h.loadItem(R"(Item {
            property var texts: [VisitCodes.inGate, VisitCodes.outGate, VisitCodes.yardMove, VisitCodes.semiTruck,
                                 VisitCodes.container, VisitCodes.trailer, VisitCodes.bobtail,
                                 VisitCodes.straightTruck, VisitCodes.passengerVehicle]
            property var equipment: VisitCodes.equipmentTypes
        })");
        // Stops before the null item is used and shows the QML errors instead.
        QVERIFY2(item, qPrintable(h.errors()));
        // The straight truck and the passenger vehicle appear once, although both the vehicle and
        // the equipment lists hold their texts.
        QCOMPARE(item->property("texts").toStringList(),
                 QStringList({"IN-GATE", "OUT-GATE", "YARD-MOVE", "SEMI_TRUCK", "CONTAINER", "TRAILER", "BOBTAIL",
                              "STRAIGHT_TRUCK", "PASSENGER_VEHICLE"}));
        QCOMPARE(item->property("equipment").toStringList(), equipmentTypeCodes());
    }
};

QTEST_MAIN(TestVisitCodes)
#include "tst_visit_codes.moc"
