// The step tables of the three flows and the code tables of the rebuild after review.
#include "flow_step_table.h"

namespace {

using A = FlowAction;
using K = StepKind;

// Fills found and notFound with none, which suits the screens that move only by forward and back.
// The plate lookups need those two moves, so they build their StepRow in full.
StepRow row(StepKind kind, FlowAction forward, FlowAction back)
{
    return StepRow{kind, forward, back, A::none(), A::none()};
}

// Steps 0 and 4 are alike in the in-gate and out-gate flows.
StepRow vehicleStep(bool straight)
{
    return row(K::VehicleType, straight ? A::straightTruckThenNext() : A::next(), A::previous());
}

// Only a container or a bobtail has a chassis step. A trailer at step 4 jumps to 6, and the
// trailer row at 6 goes back to 4, so the skipped step 5 stays hidden in both directions.
StepRow equipmentStep(std::optional<EquipmentType> equipment)
{
    // An unset optional equals neither value, so a visit without an equipment type also jumps to
    // 6.
    const bool withChassis = equipment == EquipmentType::container || equipment == EquipmentType::bobtail;
    return row(K::EquipmentType, withChassis ? A::next() : A::goTo(6), A::previous());
}

// Step 5 is the end of a bobtail visit, which submits from here and has no equipment entry at step
// 6. Other types, and an unset one, get the chassis number screen.
StepRow chassisStep(std::optional<EquipmentType> equipment)
{
    if (equipment == EquipmentType::bobtail)
        return row(K::BobtailIngate, A::submit(), A::previous());
    return row(K::ChassisNumber, A::next(), A::previous());
}

// The vehicle type shapes steps 0 to 3 and the equipment type steps 4 to 6. A straight truck needs
// both set: its vehicle type makes the jump to 6, and its equipment type picks the screen there.
std::optional<StepRow> ingateRow(int step, std::optional<VehicleType> vehicle, std::optional<EquipmentType> equipment)
{
    const bool straight = vehicle == VehicleType::straightTruck;
    switch (step) {
    case 0:
        return vehicleStep(straight);
    case 1:
        // A passenger vehicle visit ends here: its steps are 0 and 1, and forward submits instead
        // of going on to step 2.
        if (vehicle == VehicleType::passengerVehicle)
            return row(K::DriverDetails, A::submitPassenger(), A::previous());
        return row(K::PortPassLookup, A::next(), A::previous());
    case 2:
        // A straight truck walks 0, 1, 2, 6, which is why its row at step 6 goes back to 2 and not
        // to 5.
        return row(K::DriverForm, straight ? A::goTo(6) : A::next(), A::previous());
    case 3:
        return row(K::TruckNumber, straight ? A::goTo(6) : A::next(), A::previous());
    case 4:
        return equipmentStep(equipment);
    case 5:
        return chassisStep(equipment);
    case 6:
        if (equipment == EquipmentType::straightTruck)
            return row(K::StraightTruckIngate, A::submit(), A::goTo(2));
        if (equipment == EquipmentType::trailer)
            return row(K::TrailerIngate, A::next(), A::goTo(4));
        // The container screen also serves an unset equipment type. Back must undo the way in: a
        // container came through the chassis step, so 6 goes to 5, while a visit without a type
        // jumped from 4 and returns there.
        return row(K::ContainerIngate, A::next(), equipment == EquipmentType::container ? A::previous() : A::goTo(4));
    case 7:
        return row(K::ContainerDamageCheck, A::submit(), A::goTo(6));
    default:
        return std::nullopt;
    }
}

// Differs from the in-gate table by its plate lookups and by having no condition check. A straight
// truck walks 0, 1, 2, 3, 6 here, because step 3 looks up its plate.
std::optional<StepRow> outgateRow(int step, std::optional<VehicleType> vehicle, std::optional<EquipmentType> equipment)
{
    const bool straight = vehicle == VehicleType::straightTruck;
    const bool passenger = vehicle == VehicleType::passengerVehicle;
    switch (step) {
    case 0:
        return vehicleStep(straight);
    case 1:
        // A plate that is found submits at once with its record; one that is not found leads to
        // step 2, where the driver details are typed in. Forward is none because the lookup
        // answers through found and notFound.
        if (passenger)
            return StepRow{K::PassengerVehiclePlateLookup, A::none(), A::previous(), A::submitPassengerFound(),
                           A::goTo(2)};
        return row(K::PortPassLookup, A::next(), A::previous());
    case 2:
        if (passenger)
            return row(K::DriverDetails, A::submitPassengerNotFound(), A::goTo(1));
        return row(K::DriverForm, A::next(), A::previous());
    case 3:
        // A found plate goes straight to the entry at step 6. With notFound as none, a failed
        // lookup leaves the flow on this step, so the driver can try again.
        if (straight)
            return StepRow{K::StraightTruckPlateLookup, A::none(), A::previous(), A::goTo(6), A::none()};
        return row(K::TruckNumber, A::next(), A::previous());
    case 4:
        return equipmentStep(equipment);
    case 5:
        return chassisStep(equipment);
    case 6:
        if (equipment == EquipmentType::straightTruck)
            return row(K::StraightTruckOutgate, A::submit(), A::goTo(3));
        if (equipment == EquipmentType::trailer)
            return row(K::TrailerOutgate, A::next(), A::goTo(4));
        return row(K::ContainerOutgate, A::next(), equipment == EquipmentType::container ? A::previous() : A::goTo(4));
    default:
        return std::nullopt;
    }
}

// Takes no vehicle or equipment type, since the three screens are the same for each visit.
std::optional<StepRow> yardMoveRow(int step)
{
    switch (step) {
    case 0:
        return row(K::PortPassLookup, A::next(), A::leave());
    case 1:
        return row(K::DriverForm, A::next(), A::previous());
    case 2:
        return row(K::YardMoveDetails, A::next(), A::previous());
    default:
        return std::nullopt;
    }
}

} // namespace

// The yard move leaves the switch for the shared return at the end. Without a default label the
// compiler can point out a FlowKind added later.
QString flowMovementType(FlowKind flow)
{
    switch (flow) {
    case FlowKind::ingate:
        return movementTypeCode(MovementType::inGate);
    case FlowKind::outgate:
        return movementTypeCode(MovementType::outGate);
    case FlowKind::yardMove:
        break;
    }
    return movementTypeCode(MovementType::yardMove);
}

QString FlowAction::text() const
{
    switch (kind) {
    case Kind::none:
        return QStringLiteral("none");
    case Kind::next:
        return QStringLiteral("next");
    case Kind::previous:
        return QStringLiteral("previous");
    case Kind::goTo:
        return QStringLiteral("goTo %1").arg(step);
    case Kind::straightTruckThenNext:
        return QStringLiteral("straightTruckThenNext");
    case Kind::submit:
        return QStringLiteral("submit");
    case Kind::submitPassenger:
        return QStringLiteral("submitPassenger");
    case Kind::submitPassengerFound:
        return QStringLiteral("submitPassengerFound");
    case Kind::submitPassengerNotFound:
        return QStringLiteral("submitPassengerNotFound");
    case Kind::leave:
        return QStringLiteral("leave");
    }
    return QString();
}

// Only the two gate flows use the types. Callers must test the result, as a step past the flow's
// last one gives nullopt.
std::optional<StepRow> stepRow(FlowKind flow, int step, std::optional<VehicleType> vehicle,
                               std::optional<EquipmentType> equipment)
{
    switch (flow) {
    case FlowKind::ingate:
        return ingateRow(step, vehicle, equipment);
    case FlowKind::outgate:
        return outgateRow(step, vehicle, equipment);
    case FlowKind::yardMove:
        return yardMoveRow(step);
    }
    return std::nullopt;
}

// These numbers must match the highest case of the row functions above; change them together when
// a flow gains or loses a step.
int flowLastStep(FlowKind flow)
{
    switch (flow) {
    case FlowKind::ingate:
        return 7;
    case FlowKind::outgate:
        return 6;
    case FlowKind::yardMove:
        break;
    }
    return 2;
}

// The order of the checks matters: the empty code has to be caught first, or it would fall through
// to the semi truck at the end. The comparisons are case-sensitive, so the caller passes capitals.
std::optional<VehicleType> restoredVehicleType(const QString &code)
{
    if (code.isEmpty())
        return std::nullopt;
    if (const std::optional<VehicleType> exact = vehicleTypeFromCode(code))
        return exact;
    // The codes without their underscore, and the passenger vehicle's short form.
    if (code == QLatin1String("STRAIGHTTRUCK"))
        return VehicleType::straightTruck;
    if (code == QLatin1String("PASSENGERVEHICLE") || code == QLatin1String("PASSENGER"))
        return VehicleType::passengerVehicle;
    // "SEMITRUCK", and anything else a truck may have been stored as.
    return VehicleType::semiTruck;
}

// The passenger vehicle's code is known but gives no type here, as no equipment step deals with
// it. The spelling without an underscore is accepted for the out-gate flow alone.
std::optional<EquipmentType> restoredEquipmentType(FlowKind flow, const QString &code)
{
    const std::optional<EquipmentType> exact = equipmentTypeFromCode(code);
    if (exact && *exact != EquipmentType::passengerVehicle)
        return exact;
    if (flow == FlowKind::outgate && code == QLatin1String("STRAIGHTTRUCK"))
        return EquipmentType::straightTruck;
    return std::nullopt;
}
