// The catalogue of flow steps: one line per step that has a screen of its own. A kind
// without a line shows its placeholder.
#include "bobtail_ingate_screen.h"
#include "chassis_number_screen.h"
#include "equipment_type_screen.h"
#include "step_kind.h"
#include "vehicle_type_screen.h"

void registerFlowSteps(StepRegistry &registry)
{
    registry.add<VehicleTypeScreenState>(StepKind::VehicleType,
                                         QStringLiteral("pages/unified_flow/screens/VehicleTypeScreen.qml"));
    registry.add<EquipmentTypeScreenState>(StepKind::EquipmentType,
                                           QStringLiteral("pages/unified_flow/screens/EquipmentTypeScreen.qml"));
    registry.add<ChassisNumberScreenState>(StepKind::ChassisNumber,
                                           QStringLiteral("pages/unified_flow/screens/ChassisNumberScreen.qml"));
    registry.add<BobtailIngateScreenState>(StepKind::BobtailIngate,
                                           QStringLiteral("pages/unified_flow/screens/BobtailIngateScreen.qml"));
}
