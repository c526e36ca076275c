// A flow step in a real offscreen window, framed as the kiosk frames it: the canvas
// scaled to the window, the top bar's place, the page margins, the step indicator, and
// the step host below it. The step's visit, application state and clock are the rig's
// own; the ScreenRig helpers (tap, shows, text, ...) work on it.
#pragma once

#include "app_state.h"
#include "clock.h"
#include "flow_step_host.h"
#include "ingate_flow_state.h"
#include "screen_rig.h"

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>

// What the step is given, made before the window and gone after it.
struct FlowStepParts
{
    IngateFlowState visit;
    AppState app;
    ManualClock clock;
    FlowStepHost host{StepContext{&visit, &app, &clock}};
};

class FlowStepRig : public FlowStepParts, public ScreenRig
{
public:
    // Shows the frame at the window size; indicatorStep -1 shows no indicator.
    bool load(QSize size = {1600, 900}, int indicatorStep = 0);
    void setIndicatorStep(int step);

    // Shows the kind's registered step (or its placeholder) and waits for its start().
    FlowStep *show(StepKind kind);
    template <typename T> T *step() const { return qobject_cast<T *>(host.step()); }

    // The item's rectangle in window pixels; empty when there is no such item.
    QRect rectOf(const QString &objectName) const;
    // Grabs after a frame and saves the picture for a developer to look at.
    QImage screenshot(const QString &name);

private:
    QPointer<QQuickItem> _root;
};
