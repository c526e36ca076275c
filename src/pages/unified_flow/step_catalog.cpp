// The catalogue of flow steps: one line per step that has a screen of its own.
#include "step_kind.h"

#include "container_ingate_screen.h"

void registerFlowSteps(StepRegistry &registry)
{
    registry.add<ContainerIngateScreenState>(StepKind::ContainerIngate,
                                             QStringLiteral("pages/unified_flow/screens/ContainerIngateScreen.qml"));
}
