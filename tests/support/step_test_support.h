// Helpers of the equipment-step tests: the alerts open on the dialog host, the overlay's
// toasts as they came, a loopback address where nothing listens, a backend answer that
// found a record, the start and end of a step test, a step's coroutine run to its end, and a step over its own visit
// and application state against the fake backend.
#pragma once

#include "app_state.h"
#include "dialog_host.h"
#include "fake_backend.h"
#include "flow_step.h"
#include "ingate_flow_state.h"
#include "loading_overlay.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMetaObject>
#include <QPointer>
#include <QSignalSpy>
#include <QStringList>
#include <QUrl>
#include <qcorotask.h>

// JSON written in the test, parsed; it must parse (a text that does not throws).
QJsonValue json(const char *text);

// The start of a step test case: the kiosk's fonts, and toasts that end at once.
void startStepCase();
// After each step test: no alert open and no overlay shown.
void endStepTest();

// The messages of the open alerts, bottom to top.
QStringList openAlerts();

// The toasts and notices of the overlay while it lives, as "kind: text".
struct Notices
{
    Notices();
    ~Notices();
    Notices(const Notices &) = delete;
    Notices &operator=(const Notices &) = delete;

    QStringList seen;

private:
    QMetaObject::Connection _c;
};

// A port on loopback where nothing listens: the backend is down.
QUrl downUrl();

// The backend's answer of a lookup that found data: {"success": true, "data": data}.
QJsonObject found(const QJsonValue &data);

// Runs a step's coroutine until it ends or opens an alert (an alert counts as its end);
// false when neither comes in time.
bool runsToEnd(QCoro::Task<> task, int timeoutMs = 10000);

// A step of type S over its own visit and application state, against the fake backend.
// The test's rig sets the visit up, then make()s the step; at the end the open alerts
// close, the step goes and the overlay is dismissed.
template <typename S> struct StepRig
{
    FakeBackend backend;
    BackendScope scope{backend};
    IngateFlowState visit;
    AppState app;
    QPointer<S> step;

    StepRig() = default;
    StepRig(const StepRig &) = delete;
    StepRig &operator=(const StepRig &) = delete;
    ~StepRig()
    {
        DialogHost::instance()->closeAll();
        delete step.data();
        LoadingOverlay::instance()->dismiss();
    }

    // Makes the step and starts it.
    void make()
    {
        step = new S(StepContext{&visit, &app, nullptr});
        step->start();
    }
    // Forward, and how often the step asked to go on.
    int forward()
    {
        QSignalSpy moves(step.data(), &FlowStep::continueRequested);
        step->forward();
        return int(moves.size());
    }
};
