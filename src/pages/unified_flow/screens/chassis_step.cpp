// What the chassis steps share.
#include "chassis_step.h"

#include "chassis_entry.h"
#include "translations.h"

// Gives the chassis steps one field model, translated toasts and a fixed order of writes: the
// records are merged before the numbers are stored, so code reacting to the new numbers already
// finds their records.
ChassisStep::ChassisStep(const StepContext &context, const QStringList &numbers, QObject *parent)
    : FlowStep(context, parent), _chassis(new ChassisListModel(numbers, this))
{
}

QString ChassisStep::text(const QString &key) const
{
    return Translations::instance()->getTranslation(key, app()->language());
}

void ChassisStep::tellDriver(const QString &key)
{
    _feedback.toast(text(key));
}

void ChassisStep::storeChassis(const QStringList &chassis)
{
    AppState *state = app();
    state->updateChassisDataIngate(ChassisEntry::withRecords(state->chassisDataIngate(), chassis));
    state->updateChassisNumbers(chassis);
}
