// What the chassis-number and bobtail steps share: the chassis fields, their texts in the
// kiosk's language, the toast that reports missing or repeated input, and the writes of
// the chassis into the application state.
#pragma once

#include "chassis_list_model.h"
#include "flow_step.h"
#include "step_feedback.h"

#include <QString>
#include <QStringList>
#include <qqmlintegration.h>

class ChassisStep : public FlowStep
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A chassis step is made by the step registry")
    Q_PROPERTY(ChassisListModel *chassis READ chassis CONSTANT)

public:
    ChassisListModel *chassis() const { return _chassis; }

    // The key's text in the application's language.
    QString text(const QString &key) const;

protected:
    // numbers: the fields to start with (one empty field when there are none).
    ChassisStep(const StepContext &context, const QStringList &numbers, QObject *parent = nullptr);

    // Tells the driver what is wrong with the fields: the key's text as a toast.
    void tellDriver(const QString &key);
    // Registers each chassis without a record (one write of the records), then stores the
    // list as the visit's chassis numbers (a second write).
    void storeChassis(const QStringList &chassis);

private:
    ChassisListModel *_chassis;
    StepFeedback _feedback{this};
};
