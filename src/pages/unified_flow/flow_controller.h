// What the in-gate, out-gate and yard-move flow controllers share: the visit they own,
// the step host that shows one step at a time, the moves between steps, the rebuild after
// the review page and the two ways out (to review, back to the chooser).
//
// Life of a controller (the router makes a new one each time page 1 shows a flow):
// 1. Made with a fresh IngateFlowState. The view binds returningFromReview; it is read
//    once, at start(), and later changes are ignored (the router clears its mark at its
//    next build).
// 2. start() (componentComplete when made by QML): the flow's defaults, then, when
//    returning from review, the rebuild of the visit from AppState, all synchronously;
//    only then is the first step made, so its start() (after its first frame) sees the
//    rebuilt visit.
// 3. Each step gets StepContext{visit, app, clock} through the host. A move of the shown
//    step (through the host's gate) is looked up in the step table with the visit's
//    types as they are now, and run.
// 4. A hand-over writes the visit into AppState, each update notifying once, and then
//    asks for the router's onComplete; leaving from step 0 asks for onBack. Both clear
//    the host first (no further move passes) and are emitted on the next turn of the
//    event loop, so the router never destroys the controller inside its own call.
#pragma once

#include "app_state.h"
#include "flow_step_host.h"
#include "flow_step_table.h"
#include "ingate_flow_state.h"

#include <QJsonObject>
#include <QObject>
#include <QQmlParserStatus>
#include <qqmlintegration.h>

class Clock;

class FlowControllerState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_NAMED_ELEMENT(FlowControllerState)
    QML_UNCREATABLE("A flow controller is one of the three flows")
    // Read once, when the controller starts.
    Q_PROPERTY(bool returningFromReview READ returningFromReview WRITE setReturningFromReview NOTIFY
                   returningFromReviewChanged)
    Q_PROPERTY(int currentStep READ currentStep NOTIFY currentStepChanged)
    Q_PROPERTY(int lastStep READ lastStep CONSTANT)
    Q_PROPERTY(IngateFlowState *visit READ visit CONSTANT)
    // Null until start().
    Q_PROPERTY(FlowStepHost *host READ host NOTIFY hostChanged)
    // The kind of the step shown ("TruckNumberScreen"), empty while none shows.
    Q_PROPERTY(QString stepName READ stepName NOTIFY currentStepChanged)

public:
    FlowKind flow() const { return _flow; }

    // Before start(): the application state and clock the steps get (nullptr: the
    // application's own).
    void setAppState(AppState *app);
    void setClock(Clock *clock);
    // The clock of the controllers that were given none, as those the router makes (tests
    // of whole visits); nullptr restores the system clock.
    static void setDefaultClock(Clock *clock);
    AppState *app() const { return _app ? _app.data() : AppState::instance(); }

    bool returningFromReview() const { return _returningFromReview; }
    void setReturningFromReview(bool returning);

    // Once: defaults, the rebuild when returning from review, the first step.
    Q_INVOKABLE void start();
    bool started() const { return _started; }

    int currentStep() const { return _currentStep; }
    int lastStep() const { return flowLastStep(_flow); }
    IngateFlowState *visit() const { return _visit; }
    FlowStepHost *host() const { return _host; }
    FlowStep *step() const { return _host ? _host->step() : nullptr; }
    QString stepName() const { return _host ? _host->kindName() : QString(); }
    // A hand-over or the way back has begun: nothing moves any more.
    bool leaving() const { return _leaving; }

    // The moves. Setting a step makes a new step screen in place of the old one.
    virtual void _nextStep() = 0;
    void _previousStep();
    void setStep(int step);
    // The step indicator's jump: a step of the flow, else nothing; the visit stays.
    Q_INVOKABLE void _goToStep(int step);

    // The visit is a container visit with at least one item whose status, trimmed and in
    // capitals, is "EMPTY".
    bool _hasEmptyContainers() const;

Q_SIGNALS:
    void returningFromReviewChanged();
    void currentStepChanged();
    void hostChanged();
    // The view runs the router's onComplete / onBack.
    void completeRequested();
    void leaveRequested();

protected:
    explicit FlowControllerState(FlowKind flow, QObject *parent = nullptr);

    void classBegin() override {}
    void componentComplete() override { start(); }

    // Before anything else at start (the yard move's defaults).
    virtual void _initializeDefaults() {}
    // The rebuild after review, before any step is made; returns the step to resume at.
    virtual int _restoreStateFromAppState() = 0;
    virtual void _submitToReview() = 0;
    // Runs a table move; the flows add their own hand-overs.
    virtual void runAction(const FlowAction &action, const QJsonObject &record);

    // The in-gate and out-gate rebuild: types from the code tables, the driver map, the
    // items from the rows; returns the resume step. logPrefix starts its debug lines.
    int restoreTruckVisit(const QString &logPrefix);
    // False, after the three debug lines, when the vehicle or the equipment type is unset.
    bool typesPresent(const QString &logPrefix) const;
    // AppState's terminal in capitals ("" when absent).
    QString upperTerminal() const;
    // Starts a hand-over: the host shows nothing and no move passes any more.
    void beginHandOver();
    // Ends a hand-over: the router's onComplete, on the next turn.
    void finishHandOver();
    // The controller's own back: the router's onBack, on the next turn.
    void leave();

private:
    enum class Move { forward, back, found, notFound };
    void onMove(Move move, const QJsonObject &record = {});
    void showCurrent();

    FlowKind _flow;
    IngateFlowState *_visit;
    FlowStepHost *_host = nullptr;
    QPointer<AppState> _app;
    Clock *_clock = nullptr;
    bool _returningFromReview = false;
    bool _started = false;
    bool _leaving = false;
    int _currentStep = 0;
};
