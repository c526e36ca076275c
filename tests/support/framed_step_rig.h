// A flow step in a real offscreen window inside the kiosk's whole frame: the on-screen
// keyboard host, the canvas fit, the loading overlay with its toasts, the dialog layers,
// the top bar's place, the page margins and the step indicator. For steps whose tests
// need the keyboard, the overlay or an alert on screen (FlowStepRig has the bare frame).
#pragma once

#include "app_state.h"
#include "clock.h"
#include "flow_step_host.h"
#include "ingate_flow_state.h"
#include "screen_rig.h"

#include <QSize>

// The step's world, a base of the rig so it outlives the window.
struct FramedStepParts
{
    IngateFlowState visit;
    AppState app;
    ManualClock clock;
    FlowStepHost host{StepContext{&visit, &app, &clock}};
};

class FramedStepRig : public FramedStepParts, public ScreenRig
{
public:
    // Shows the frame at the window size; indicatorStep -1 shows no indicator.
    bool load(QSize size = {1600, 900}, int indicatorStep = 0);

    // Shows the kind's registered step and waits for its start().
    FlowStep *show(StepKind kind);
    template <typename T> T *step() const { return qobject_cast<T *>(host.step()); }

    // Whether the on-screen keyboard is up.
    bool keyboardShown() const;
    // The message of the alert on top, empty when none is open.
    static QString alertMessage();

    // Grabs after a frame and saves the picture for a developer to look at.
    QImage screenshot(const QString &name);
};
