// The catalogue of flow steps: one line per step that has a screen of its own. A kind
// without a line shows its placeholder.
#include "bobtail_ingate_screen.h"
#include "chassis_number_screen.h"
#include "container_damage_check_screen.h"
#include "container_ingate_screen.h"
#include "container_outgate_screen.h"
#include "driver_details_screen.h"
#include "driver_form_screen.h"
#include "equipment_type_screen.h"
#include "passenger_vehicle_plate_lookup.h"
#include "port_pass_lookup_screen.h"
#include "step_kind.h"
#include "straight_truck_ingate_screen.h"
#include "straight_truck_outgate_screen.h"
#include "straight_truck_plate_lookup_screen.h"
#include "trailer_ingate_screen.h"
#include "trailer_outgate_screen.h"
#include "truck_number_screen.h"
#include "vehicle_type_screen.h"
#include "yard_move_details_screen.h"

// Fills the registry it is given with a factory and a view path for each step kind.
// StepRegistry::instance() passes a registry that is still being built, so nothing called from
// here may ask for instance() itself. Each line only stores a lambda: the state type named as
// template argument is constructed later, when StepRegistry::create() runs, so it must accept a
// StepContext and convert to a FlowStep pointer. The order of the lines has no effect because
// entries are keyed by kind, but a second line for the same kind would silently replace the first.
void registerFlowSteps(StepRegistry &registry)
{
    // The path is stored as plain text and gets its prefix only in create(), which here yields
    // qrc:/Kiosk/pages/unified_flow/screens/VehicleTypeScreen.qml. Nothing checks the file at
    // registration, so a mistyped path goes unnoticed until the step is shown.
    registry.add<VehicleTypeScreenState>(StepKind::VehicleType,
                                         QStringLiteral("pages/unified_flow/screens/VehicleTypeScreen.qml"));
    registry.add<EquipmentTypeScreenState>(StepKind::EquipmentType,
                                           QStringLiteral("pages/unified_flow/screens/EquipmentTypeScreen.qml"));
    registry.add<DriverDetailsScreenState>(StepKind::DriverDetails,
                                           QStringLiteral("pages/unified_flow/screens/DriverDetailsScreen.qml"));
    registry.add<DriverFormScreenState>(StepKind::DriverForm,
                                        QStringLiteral("pages/unified_flow/screens/DriverFormScreen.qml"));
    registry.add<ChassisNumberScreenState>(StepKind::ChassisNumber,
                                           QStringLiteral("pages/unified_flow/screens/ChassisNumberScreen.qml"));
    registry.add<BobtailIngateScreenState>(StepKind::BobtailIngate,
                                           QStringLiteral("pages/unified_flow/screens/BobtailIngateScreen.qml"));
    registry.add<ContainerIngateScreenState>(StepKind::ContainerIngate,
                                             QStringLiteral("pages/unified_flow/screens/ContainerIngateScreen.qml"));
    registry.add<ContainerDamageCheckScreenState>(
        StepKind::ContainerDamageCheck, QStringLiteral("pages/unified_flow/screens/ContainerDamageCheckScreen.qml"));
    registry.add<ContainerOutgateScreenState>(StepKind::ContainerOutgate,
                                              QStringLiteral("pages/unified_flow/screens/ContainerOutgateScreen.qml"));
    registry.add<PortPassLookupScreenState>(StepKind::PortPassLookup,
                                            QStringLiteral("pages/unified_flow/screens/PortPassLookupScreen.qml"));
    registry.add<TruckNumberScreenState>(StepKind::TruckNumber,
                                         QStringLiteral("pages/unified_flow/screens/TruckNumberScreen.qml"));
    registry.add<YardMoveDetailsScreenState>(StepKind::YardMoveDetails,
                                             QStringLiteral("pages/unified_flow/screens/YardMoveDetailsScreen.qml"));
    // The view of this step lies in pages/passenger_vehicle, not in the screens folder that the
    // other lines use.
    registry.add<PassengerVehiclePlateLookupState>(
        StepKind::PassengerVehiclePlateLookup,
        QStringLiteral("pages/passenger_vehicle/PassengerVehiclePlateLookup.qml"));
    // The in-gate and out-gate kinds of the straight truck share one QML file and differ only in
    // the state type behind it. A change to that view reaches both, and whatever it reads from its
    // step has to exist in both state types.
    registry.add<StraightTruckIngateScreenState>(
        StepKind::StraightTruckIngate, QStringLiteral("pages/unified_flow/screens/StraightTruckDetailsScreen.qml"));
    registry.add<StraightTruckOutgateScreenState>(
        StepKind::StraightTruckOutgate, QStringLiteral("pages/unified_flow/screens/StraightTruckDetailsScreen.qml"));
    registry.add<StraightTruckPlateLookupScreenState>(
        StepKind::StraightTruckPlateLookup,
        QStringLiteral("pages/unified_flow/screens/StraightTruckPlateLookupScreen.qml"));
    // Unlike the straight truck, the trailer has a separate view for each direction, so a change
    // to one does not reach the other.
    registry.add<TrailerIngateScreenState>(StepKind::TrailerIngate,
                                           QStringLiteral("pages/unified_flow/screens/TrailerIngateScreen.qml"));
    registry.add<TrailerOutgateScreenState>(StepKind::TrailerOutgate,
                                            QStringLiteral("pages/unified_flow/screens/TrailerOutgateScreen.qml"));
}
