// The step tables of the three flows, row by row with every move, and the code tables of
// the rebuild after review.
#include "flow_step_table.h"

#include <QTest>

// Checks the step table by comparing text: a flow, step, vehicle and equipment go into stepRow,
// and the returned row is joined into one string and compared with the expected one. The data
// slots fill Qt Test tables, and the slots of the same name without _data fetch one entry per run.
// Types travel through the tables as ints and become optionals just before the call. Two further
// tables check which type a stored code turns into, as the rebuild after review needs it. The
// metatype declared here lets FlowKind be a table column.
Q_DECLARE_METATYPE(FlowKind)

namespace {

// -1: no type.
std::optional<VehicleType> vehicle(int index)
{
    return vehicleTypeFromIndex(index);
}
std::optional<EquipmentType> equipment(int index)
{
    return equipmentTypeFromIndex(index);
}

// An int stands for a missing type so that the tables need no optional column. It has to stay a
// value that both index functions turn into an empty optional.
constexpr int none = -1;
constexpr int semi = int(VehicleType::semiTruck);
constexpr int straight = int(VehicleType::straightTruck);
constexpr int passenger = int(VehicleType::passengerVehicle);
constexpr int container = int(EquipmentType::container);
constexpr int trailer = int(EquipmentType::trailer);
constexpr int bobtail = int(EquipmentType::bobtail);
// Not the same as straight above: that is the vehicle, this the equipment. Both are plain ints, so
// the compiler does not notice if they are swapped in an add() call.
constexpr int straightTruck = int(EquipmentType::straightTruck);

} // namespace

// Q_OBJECT in a .cpp file needs the moc include at the end. Without it the slots have no
// meta-object code and the test does not link.
class TestFlowStepTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rows_data()
    {
        QTest::addColumn<FlowKind>("flow");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("vehicle");
        QTest::addColumn<int>("equipment");
        // "screen | forward | back" and, for the plate lookups, " | found | notFound";
        // "" for a step the flow does not have.
        QTest::addColumn<QString>("row");

        const auto in = FlowKind::ingate;
        const auto out = FlowKind::outgate;
        const auto yard = FlowKind::yardMove;
        // The values must be streamed in the order in which the columns were added, and with the
        // same types, or Qt Test stops with an assertion. Keeping the stream in one place holds
        // that order for all rows.
        auto add = [](const char *name, FlowKind f, int step, int v, int e, const char *row) {
            QTest::newRow(name) << f << step << v << e << QString::fromLatin1(row);
        };

        add("in 0 no type yet", in, 0, none, none, "VehicleTypeScreen | next | previous");
        add("in 0 semi", in, 0, semi, none, "VehicleTypeScreen | next | previous");
        // A straight truck has its own forward action, because its equipment type follows from the
        // vehicle and is not asked for later.
        add("in 0 straight", in, 0, straight, none, "VehicleTypeScreen | straightTruckThenNext | previous");
        add("in 1 semi", in, 1, semi, none, "PortPassLookupScreen | next | previous");
        add("in 1 passenger", in, 1, passenger, none, "DriverDetailsScreen | submitPassenger | previous");
        add("in 2 semi", in, 2, semi, none, "DriverFormScreen | next | previous");
        // Truck number, equipment type and chassis (3 to 5) are skipped for an in-gate straight
        // truck.
        add("in 2 straight", in, 2, straight, straightTruck, "DriverFormScreen | goTo 6 | previous");
        add("in 3 semi", in, 3, semi, none, "TruckNumberScreen | next | previous");
        add("in 3 straight", in, 3, straight, straightTruck, "TruckNumberScreen | goTo 6 | previous");
        // Forward from 4 depends on the equipment: container and bobtail go on to 5, while a
        // trailer or a missing type jumps over the chassis step to 6.
        add("in 4 no equipment yet", in, 4, semi, none, "EquipmentTypeScreen | goTo 6 | previous");
        add("in 4 container", in, 4, semi, container, "EquipmentTypeScreen | next | previous");
        add("in 4 bobtail", in, 4, semi, bobtail, "EquipmentTypeScreen | next | previous");
        add("in 4 trailer", in, 4, semi, trailer, "EquipmentTypeScreen | goTo 6 | previous");
        add("in 5 container", in, 5, semi, container, "ChassisNumberScreen | next | previous");
        add("in 5 bobtail", in, 5, semi, bobtail, "BobtailIngateScreen | submit | previous");
        add("in 6 container", in, 6, semi, container, "ContainerIngateScreen | next | previous");
        // Back from 6 mirrors the way in. A container came through 5 and uses previous; for a type
        // that skips 5, or for none, back jumps to 4.
        add("in 6 no equipment", in, 6, semi, none, "ContainerIngateScreen | next | goTo 4");
        add("in 6 bobtail", in, 6, semi, bobtail, "ContainerIngateScreen | next | goTo 4");
        add("in 6 trailer", in, 6, semi, trailer, "TrailerIngateScreen | next | goTo 4");
        add("in 6 straight truck", in, 6, straight, straightTruck, "StraightTruckIngateScreen | submit | goTo 2");
        add("in 7", in, 7, semi, container, "ContainerDamageCheckScreen | submit | goTo 6");
        // Steps outside the flow, past the end as well as negative, give no row, so the text stays
        // empty.
        add("in 8", in, 8, semi, container, "");
        add("in -1", in, -1, semi, container, "");

        add("out 0 semi", out, 0, semi, none, "VehicleTypeScreen | next | previous");
        add("out 0 straight", out, 0, straight, none, "VehicleTypeScreen | straightTruckThenNext | previous");
        add("out 1 semi", out, 1, semi, none, "PortPassLookupScreen | next | previous");
        // A plate lookup has no plain forward move. Its result decides: a found plate submits at
        // once, an unknown one opens the driver details at 2.
        add("out 1 passenger", out, 1, passenger, none,
            "PassengerVehiclePlateLookup | none | previous | submitPassengerFound | goTo 2");
        add("out 2 semi", out, 2, semi, none, "DriverFormScreen | next | previous");
        add("out 2 straight", out, 2, straight, straightTruck, "DriverFormScreen | next | previous");
        add("out 2 passenger", out, 2, passenger, none, "DriverDetailsScreen | submitPassengerNotFound | goTo 1");
        add("out 3 semi", out, 3, semi, none, "TruckNumberScreen | next | previous");
        // Here an unknown plate moves nowhere, so notFound is none and the driver stays on the
        // lookup.
        add("out 3 straight", out, 3, straight, straightTruck,
            "StraightTruckPlateLookupScreen | none | previous | goTo 6 | none");
        add("out 4 no equipment yet", out, 4, semi, none, "EquipmentTypeScreen | goTo 6 | previous");
        add("out 4 container", out, 4, semi, container, "EquipmentTypeScreen | next | previous");
        add("out 4 trailer", out, 4, semi, trailer, "EquipmentTypeScreen | goTo 6 | previous");
        add("out 5 container", out, 5, semi, container, "ChassisNumberScreen | next | previous");
        add("out 5 bobtail", out, 5, semi, bobtail, "BobtailIngateScreen | submit | previous");
        add("out 6 container", out, 6, semi, container, "ContainerOutgateScreen | next | previous");
        add("out 6 no equipment", out, 6, semi, none, "ContainerOutgateScreen | next | goTo 4");
        add("out 6 trailer", out, 6, semi, trailer, "TrailerOutgateScreen | next | goTo 4");
        // Back goes to 3, where the out-gate plate lookup is; the in-gate straight truck goes back
        // to 2 instead.
        add("out 6 straight truck", out, 6, straight, straightTruck, "StraightTruckOutgateScreen | submit | goTo 3");
        add("out 7", out, 7, semi, container, "");

        // The first yard step leaves explicitly, unlike step 0 of the two gate flows, whose back
        // is previous.
        add("yard 0", yard, 0, semi, container, "PortPassLookupScreen | next | leave");
        add("yard 1", yard, 1, semi, container, "DriverFormScreen | next | previous");
        add("yard 2", yard, 2, semi, container, "YardMoveDetailsScreen | next | previous");
        add("yard 3", yard, 3, semi, container, "");
    }

    void rows()
    {
        QFETCH(FlowKind, flow);
        QFETCH(int, step);
        QFETCH(int, vehicle);
        QFETCH(int, equipment);
        QFETCH(QString, row);
        // The leading :: is needed because QFETCH declares locals named vehicle and equipment,
        // which hide the helper functions.
        const std::optional<StepRow> r = stepRow(flow, step, ::vehicle(vehicle), ::equipment(equipment));
        QString got;
        if (r) {
            QStringList parts{stepKindName(r->kind), r->forward.text(), r->back.text()};
            // One set outcome is enough to print both, which gives five parts such as "goTo 6 |
            // none" at the end. With neither set the text has three parts.
            if (r->found.kind != FlowAction::Kind::none || r->notFound.kind != FlowAction::Kind::none)
                parts << r->found.text() << r->notFound.text();
            got = parts.join(" | ");
        }
        QCOMPARE(got, row);
    }

    void lastSteps()
    {
        // These must agree with the table above: the first steps without a row are 8, 7 and 3, one
        // past each value here.
        QCOMPARE(flowLastStep(FlowKind::ingate), 7);
        QCOMPARE(flowLastStep(FlowKind::outgate), 6);
        QCOMPARE(flowLastStep(FlowKind::yardMove), 2);
        QCOMPARE(flowMovementType(FlowKind::ingate), QString("IN-GATE"));
        QCOMPARE(flowMovementType(FlowKind::outgate), QString("OUT-GATE"));
        QCOMPARE(flowMovementType(FlowKind::yardMove), QString("YARD-MOVE"));
    }

    void vehicleCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("vehicle");
        QTest::newRow("SEMI_TRUCK") << "SEMI_TRUCK" << semi;
        QTest::newRow("SEMITRUCK") << "SEMITRUCK" << semi;
        QTest::newRow("STRAIGHT_TRUCK") << "STRAIGHT_TRUCK" << straight;
        QTest::newRow("STRAIGHTTRUCK") << "STRAIGHTTRUCK" << straight;
        QTest::newRow("PASSENGER_VEHICLE") << "PASSENGER_VEHICLE" << passenger;
        QTest::newRow("PASSENGERVEHICLE") << "PASSENGERVEHICLE" << passenger;
        QTest::newRow("PASSENGER") << "PASSENGER" << passenger;
        // An unknown vehicle code falls back to a semi truck, while an unknown equipment code
        // gives no type. The empty code gives none in both tables.
        QTest::newRow("unknown counts as a semi truck") << "TRACTOR" << semi;
        QTest::newRow("empty gives none") << "" << none;
    }

    void vehicleCodes()
    {
        QFETCH(QString, code);
        QFETCH(int, vehicle);
        QCOMPARE(restoredVehicleType(code), ::vehicle(vehicle));
    }

    void equipmentCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("ingate");
        QTest::addColumn<int>("outgate");
        QTest::newRow("CONTAINER") << "CONTAINER" << container << container;
        QTest::newRow("TRAILER") << "TRAILER" << trailer << trailer;
        QTest::newRow("BOBTAIL") << "BOBTAIL" << bobtail << bobtail;
        QTest::newRow("STRAIGHT_TRUCK") << "STRAIGHT_TRUCK" << straightTruck << straightTruck;
        // The spelling without the underscore is known to the out-gate alone, which is why the
        // equipment table has one expected column per flow.
        QTest::newRow("STRAIGHTTRUCK only out-gate") << "STRAIGHTTRUCK" << none << straightTruck;
        QTest::newRow("PASSENGER_VEHICLE gives none") << "PASSENGER_VEHICLE" << none << none;
        QTest::newRow("unknown gives none") << "CHASSIS" << none << none;
        QTest::newRow("empty gives none") << "" << none << none;
    }

    void equipmentCodes()
    {
        QFETCH(QString, code);
        QFETCH(int, ingate);
        QFETCH(int, outgate);
        QCOMPARE(restoredEquipmentType(FlowKind::ingate, code), equipment(ingate));
        QCOMPARE(restoredEquipmentType(FlowKind::outgate, code), equipment(outgate));
    }
};

QTEST_MAIN(TestFlowStepTable)
#include "tst_flow_step_table.moc"
