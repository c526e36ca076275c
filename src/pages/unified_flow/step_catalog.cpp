// The catalogue of flow steps: one line per step that has a screen of its own.
#include "step_kind.h"

void registerFlowSteps(StepRegistry &registry)
{
    Q_UNUSED(registry);
}
