// The bobtail chassis step.
#include "bobtail_ingate_screen.h"

#include "chassis_entry.h"

namespace {

// Collects the optional chassis of a bobtail visit. The fields start from the stored chassis
// numbers or, without any, from the bobtail's own chassis; forward() checks them, writes the
// bobtail and then the application state, and asks to continue.
QStringList startNumbers(const StepContext &context)
{
    const AppState *app = context.app ? context.app : AppState::instance();
    const QStringList stored = app->chassisNumbers();
    if (!stored.isEmpty())
        return stored;
    const QString bobtailChassis = context.visit->bobtailData().chassisNumber;
    return bobtailChassis.isEmpty() ? QStringList() : QStringList{bobtailChassis};
}

} // namespace

BobtailIngateScreenState::BobtailIngateScreenState(const StepContext &context, QObject *parent)
    : ChassisStep(context, startNumbers(context), parent)
{
    showLabel();
    connect(app(), &AppState::changed, this, &BobtailIngateScreenState::showLabel);
}

void BobtailIngateScreenState::showLabel()
{
    setContinueLabel(text(QStringLiteral("continue_to_review")));
}

void BobtailIngateScreenState::forward()
{
    if (!isShown())
        return;
    const QStringList texts = chassis()->texts();
    const QString failure = ChassisEntry::optionalFailure(texts);
    if (!failure.isEmpty()) {
        tellDriver(failure);
        return;
    }
    const QStringList list = ChassisEntry::chassisList(texts);
    BobtailData bobtail = visit()->bobtailData();
    // value(0) of an empty list is an empty string, so continuing without a chassis also clears a
    // number the bobtail held before.
    bobtail.chassisNumber = list.value(0);
    visit()->updateBobtailData(bobtail);
    // Without chassis there is nothing to register, so only the numbers are cleared and the
    // chassis records stay as they are.
    if (list.isEmpty())
        app()->updateChassisNumbers({});
    else
        storeChassis(list);
    Q_EMIT continueRequested();
}
