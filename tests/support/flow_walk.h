// Helpers for walking a flow controller through its steps in a test: choose outcomes on
// the placeholder steps, go back, see where the flow went; and a recorder of what each
// notification of an AppState changed, to check the order of a hand-over's writes.
#pragma once

#include "app_state.h"
#include "canned_placeholder_step.h"
#include "flow_controller.h"
#include "step_kind.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <memory>

class FlowWalk
{
public:
    // The controller as the test made it (setAppState, setReturningFromReview); start() it
    // before walking, or let the walk start it.
    explicit FlowWalk(FlowControllerState &controller);

    FlowControllerState &controller() const { return _controller; }
    int step() const { return _controller.currentStep(); }
    // "TruckNumberScreen", ...; empty while no step shows.
    QString stepName() const { return _controller.stepName(); }
    FlowStep *shown() const { return _controller.step(); }
    PlaceholderStep *placeholder() const;

    // Runs the outcome on the shown placeholder (its writes, then its move). False, with
    // error() telling why, when no placeholder shows or it has no such outcome.
    bool choose(const QString &outcome);
    // The shown step's Back button. False when no step shows.
    bool back();
    // Chooses each outcome in turn, stopping at the first that fails; returns the steps
    // shown after each (the flow's path without its first step).
    QList<int> walk(const QStringList &outcomes);

    // Runs the queued hand-over or way back; true when the controller asked for the
    // router's onComplete (or onBack) since the walk began.
    bool completed();
    bool left();
    QString error() const { return _error; }

private:
    FlowControllerState &_controller;
    QSignalSpy _complete;
    QSignalSpy _leave;
    QString _error;
};

// A controller of the flow over its own AppState, every step (or the kinds given) shown as
// its placeholder, and a walk over it:
//     FlowRig<IngateFlowControllerState> rig;          // rig.app: seed it first
//     rig.walk.walk({"semiTruck", "skip", "continue"});  // starts the controller
//     FlowRig<OutgateFlowControllerState> back(true);  // returning from review
template <typename Controller> struct FlowRig
{
    std::unique_ptr<PlaceholderScope> placeholders;
    AppState app;
    Controller controller;
    FlowWalk walk{controller};

    explicit FlowRig(bool returningFromReview = false, QList<StepKind> placeholderKinds = {})
        : placeholders(std::make_unique<PlaceholderScope>(std::move(placeholderKinds)))
    {
        controller.setAppState(&app);
        controller.setReturningFromReview(returningFromReview);
    }
};

// Every kind but those given: FlowRig<...> rig(false, placeholdersBut({StepKind::TruckNumber}))
// shows the truck number step's own screen and placeholders for the rest.
QList<StepKind> placeholdersBut(const QList<StepKind> &own);

// An item as its type and the fields where it differs from a blank item of that type.
QJsonObject itemFields(const EquipmentData &item);
QJsonArray itemsOf(const IngateFlowState &visit);

// Walks outcomes to the equipment details step (6), types a plate, a customer and a reference
// into the visit's item there, jumps back to the vehicle step and chooses the straight truck
// again: the entered item stays when kept, else a blank straight truck replaces it. A check
// of the running test (QCOMPARE inside).
void checkVehicleJump(FlowControllerState &controller, FlowWalk &walk, const QStringList &outcomes, bool kept);

// Names what each notification of an AppState changed: "vehicleType", "movementType",
// "equipmentType", "driverDetails" (the driver holder), "equipmentDetails" (the visit's
// rows), "terminal", "chassisNumbers", "chassisDataIngate", "page", ...; "unchanged" for a
// notification that changed nothing, "a+b" for one that changed several. note() adds
// a name of the test's own (a callback that ran) in between.
class AppStateRecorder
{
public:
    explicit AppStateRecorder(AppState &app);
    ~AppStateRecorder();
    AppStateRecorder(const AppStateRecorder &) = delete;
    AppStateRecorder &operator=(const AppStateRecorder &) = delete;

    QStringList writes() const { return _writes; }
    void note(const QString &name) { _writes.append(name); }
    void clear() { _writes.clear(); }

    // Every recorded field of the state, by the names above.
    static QJsonObject snapshot(const AppState &app);

private:
    AppState &_app;
    QJsonObject _last;
    QStringList _writes;
    QMetaObject::Connection _connection;
};
