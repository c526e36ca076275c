// The step indicator of the in-gate and out-gate flows: four numbered segments, the
// current one from the flow's step; a completed segment leads back to its first step.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <qqmlintegration.h>

namespace StepIndicator {

inline constexpr int segmentCount = 4;
// The last step of each flow: the in-gate flow has a condition step after its details.
inline constexpr int ingateLastStep = 7;
inline constexpr int outgateLastStep = 6;

// The segment of a step: 0 "Vehicle", 1 "Driver" (steps 1-3), 2 "Equipment" (4-5),
// 3 "Details" (6 up to the flow's last step); any other step shows "Vehicle".
int currentSegment(int step, int lastStep);
// The step a tap on the segment leads to (0, 1, 4, 6); -1 for no segment.
int stepOfSegment(int segment);
// The fixed, untranslated labels.
QString segmentLabel(int segment);
// Only a completed segment (before the current one) reacts to a tap.
inline bool reacts(int segment, int current)
{
    return segment >= 0 && segment < current;
}

// Below this height of the flow's frame (canvas pixels; the on-screen keyboard takes the
// rest), the indicator folds away and gives its room to the step. It unfolds only with the
// next step: unfolding under the driver's finger would move the whole step down.
inline constexpr double foldBelowHeight = 600;
inline bool foldsIn(double frameHeight)
{
    return frameHeight > 0 && frameHeight < foldBelowHeight;
}

} // namespace StepIndicator

class FlowStepIndicatorState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int step READ step WRITE setStep NOTIFY changed)
    Q_PROPERTY(int lastStep READ lastStep WRITE setLastStep NOTIFY changed)
    Q_PROPERTY(int currentSegment READ currentSegment NOTIFY changed)
    // [{ label, number, reached, current, completed }], left to right; a completed
    // segment reacts to a tap.
    Q_PROPERTY(QVariantList segments READ segments NOTIFY changed)
    // The height of the frame the indicator heads, and whether it is folded away.
    Q_PROPERTY(double frameHeight READ frameHeight WRITE setFrameHeight NOTIFY foldedChanged)
    Q_PROPERTY(bool folded READ folded NOTIFY foldedChanged)

public:
    explicit FlowStepIndicatorState(QObject *parent = nullptr);

    int step() const { return _step; }
    void setStep(int step);
    int lastStep() const { return _lastStep; }
    void setLastStep(int lastStep);
    int currentSegment() const;
    QVariantList segments() const;
    double frameHeight() const { return _frameHeight; }
    void setFrameHeight(double height);
    bool folded() const { return _folded; }

    // A tap on a segment: goToStep with its step when it is completed; nothing otherwise.
    Q_INVOKABLE void tap(int segment);

Q_SIGNALS:
    void changed();
    void goToStep(int step);
    void foldedChanged();

private:
    void setFolded(bool folded);

    int _step = 0;
    int _lastStep = StepIndicator::ingateLastStep;
    double _frameHeight = 0;
    bool _folded = false;
    int _foldedAtStep = -1;
};
