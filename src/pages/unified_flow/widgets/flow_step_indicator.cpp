// The step indicator's segments.
#include "flow_step_indicator.h"

#include <QVariantMap>

namespace StepIndicator {

// Translates between the flow's steps and the four segments. The state holds only the step and the
// last step and works out the rest at each read, so one changed signal serves all its properties.
// A tap only emits goToStep; the indicator moves once setStep is called with the new step.
int currentSegment(int step, int lastStep)
{
    if (step >= 1 && step <= 3)
        return 1;
    if (step == 4 || step == 5)
        return 2;
    // The flow's length decides here: step 7 is in "Details" when lastStep is 7, but falls through
    // to segment 0 when it is 6.
    if (step >= 6 && step <= lastStep)
        return 3;
    return 0;
}

int stepOfSegment(int segment)
{
    // These are the first steps of the ranges in currentSegment and must change with them. From
    // step 6, a tap on segment 2 leads to 4, not to 5.
    static constexpr int steps[segmentCount] = {0, 1, 4, 6};
    return segment >= 0 && segment < segmentCount ? steps[segment] : -1;
}

QString segmentLabel(int segment)
{
    static const char *const labels[segmentCount] = {"Vehicle", "Driver", "Equipment", "Details"};
    return segment >= 0 && segment < segmentCount ? QLatin1String(labels[segment]) : QString();
}

} // namespace StepIndicator

FlowStepIndicatorState::FlowStepIndicatorState(QObject *parent) : QObject(parent) {}

void FlowStepIndicatorState::setStep(int step)
{
    if (_step == step)
        return;
    _step = step;
    Q_EMIT changed();
    if (_folded && !StepIndicator::foldsIn(_frameHeight))
        setFolded(false);
}

void FlowStepIndicatorState::setFrameHeight(double height)
{
    if (height == _frameHeight)
        return;
    _frameHeight = height;
    if (StepIndicator::foldsIn(height)) {
        if (!_folded)
            _foldedAtStep = _step;
        setFolded(true);
    } else {
        // Back with room: only a step other than the one it folded on unfolds it.
        setFolded(_folded && _step == _foldedAtStep);
    }
}

void FlowStepIndicatorState::setFolded(bool folded)
{
    _folded = folded;
    Q_EMIT foldedChanged();
}

void FlowStepIndicatorState::setLastStep(int lastStep)
{
    if (_lastStep == lastStep)
        return;
    _lastStep = lastStep;
    Q_EMIT changed();
}

int FlowStepIndicatorState::currentSegment() const
{
    return StepIndicator::currentSegment(_step, _lastStep);
}

QVariantList FlowStepIndicatorState::segments() const
{
    const int current = currentSegment();
    QVariantList out;
    // At step 4 the current segment is 2: segments 0 and 1 are reached and completed, 2 is reached
    // and current, and 3 is none of these.
    for (int i = 0; i < StepIndicator::segmentCount; ++i)
        out.append(QVariantMap{
            {"label", StepIndicator::segmentLabel(i)},
            {"number", i + 1},
            {"reached", i <= current},
            {"current", i == current},
            {"completed", StepIndicator::reacts(i, current)},
        });
    return out;
}

void FlowStepIndicatorState::tap(int segment)
{
    // The check also bounds the segment, so stepOfSegment cannot give -1 here.
    if (StepIndicator::reacts(segment, currentSegment()))
        Q_EMIT goToStep(StepIndicator::stepOfSegment(segment));
}
