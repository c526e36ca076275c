// The straight-truck plate lookup (out-gate step 3 of a straight truck, in place of the
// truck number): the driver types the plate, the yard finds the truck, which becomes the
// visit's item 0 and its truck number, and the flow goes on to the details.
// View: StraightTruckPlateLookupScreen.qml.
//
// One lookup at a time: a submit while one runs does nothing, so a second answer cannot
// replace item 0 behind the details step. An answer is applied only while the step still
// exists and is the one to act (its ticket): after Back, or once the flow has left the
// step, it stores nothing and moves nothing.
#pragma once

#include "flow_step.h"
#include "step_feedback.h"
#include "text_controller.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QString>
#include <qqmlintegration.h>

// The step's fixed English texts.
namespace StraightTruckPlateTexts {
inline const QString enterPlate = QStringLiteral("Please enter license plate number");
inline const QString lookingUp = QStringLiteral("Looking up license plate...");
inline const QString found = QStringLiteral("Equipment found on yard!");
QString refused(const QString &plate, const QString &reason);
QString notFound(const QString &plate);
QString failed(const QString &error);
} // namespace StraightTruckPlateTexts

class StraightTruckPlateLookupScreenState : public FlowStep
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A step is made by its flow's step host")
    Q_PROPERTY(TextController *plateController READ plateController CONSTANT)
    // A lookup runs: the forward button is disabled (Back is not) and submits are ignored.
    Q_PROPERTY(bool lookingUp READ lookingUp NOTIFY lookingUpChanged)

public:
    explicit StraightTruckPlateLookupScreenState(const StepContext &context, QObject *parent = nullptr);

    TextController *plateController() { return &_plate; }
    bool lookingUp() const { return _isLoading; }

    // Enter, the keyboard's action key and the forward button.
    Q_INVOKABLE void _onSubmit();
    void forward() override { _onSubmit(); }
    // The same, for a caller that waits for its end (tests).
    QCoro::Task<> submit();

Q_SIGNALS:
    void lookingUpChanged();

private:
    void setLookingUp(bool on);

    TextController _plate;
    StepFeedback _feedback{this};
    bool _isLoading = false;
};
