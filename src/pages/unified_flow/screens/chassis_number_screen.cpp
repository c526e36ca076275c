// The chassis-number step.
#include "chassis_number_screen.h"

#include "chassis_entry.h"

// Edits the stored chassis numbers and saves them through storeChassis() once they pass the check.
// The context is read directly because app() belongs to the base class, which is not built yet.
ChassisNumberScreenState::ChassisNumberScreenState(const StepContext &context, QObject *parent)
    : ChassisStep(context, (context.app ? context.app : AppState::instance())->chassisNumbers(), parent)
{
}

void ChassisNumberScreenState::forward()
{
    if (!isShown())
        return;
    const QStringList texts = chassis()->texts();
    const QString failure = ChassisEntry::requiredFailure(texts);
    if (!failure.isEmpty()) {
        tellDriver(failure);
        return;
    }
    storeChassis(ChassisEntry::chassisList(texts));
    Q_EMIT continueRequested();
}
