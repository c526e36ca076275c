// A flow step in a real offscreen window, framed as the kiosk frames it: the canvas
// scaled to the window, the top bar's place, the page margins, the step indicator, and
// the step host below it. The step's visit, application state and clock are the rig's own.
#pragma once

#include "app_state.h"
#include "clock.h"
#include "flow_step_host.h"
#include "ingate_flow_state.h"
#include "quick_harness.h"

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>

class FlowStepRig
{
public:
    IngateFlowState visit;
    AppState app;
    ManualClock clock;
    FlowStepHost host{StepContext{&visit, &app, &clock}};
    QuickHarness h;

    // Shows the frame at the window size; indicatorStep -1 shows no indicator.
    bool load(QSize size = {1600, 900}, int indicatorStep = 0);
    void setIndicatorStep(int step);

    // Shows the kind's registered step (or its placeholder) and waits for its start().
    FlowStep *show(StepKind kind);
    template <typename T> T *step() const { return qobject_cast<T *>(host.step()); }

    QQuickItem *find(const QString &objectName) const { return h.find(objectName); }
    // A mouse click at the item's centre; false when there is no such item.
    bool tap(const QString &objectName);
    void tap(QQuickItem *item);
    // The item's rectangle in window pixels.
    QRect rectOf(const QString &objectName) const;

    bool frame() { return h.waitForFrame(); }
    QImage grab() { return h.grab(); }
    // Grabs after a frame and saves the picture for a developer to look at.
    QImage screenshot(const QString &name);

private:
    QPointer<QQuickItem> _root;
};
