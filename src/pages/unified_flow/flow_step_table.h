// The step tables of the in-gate, out-gate and yard-move flows: for a step and the visit's
// vehicle and equipment type, which step screen shows and what each of its moves does;
// and the code tables a flow uses to rebuild a visit after the review page.
//
// The tables are pure: a controller looks its row up again when a move arrives, so the
// types count as they are when the driver acts, not as they were when the step was made.
#pragma once

#include "ingate_flow_state.h"
#include "step_kind.h"

#include <QString>
#include <optional>

enum class FlowKind { ingate, outgate, yardMove };

// The movement type each flow writes ("IN-GATE", "OUT-GATE", "YARD-MOVE").
QString flowMovementType(FlowKind flow);

struct FlowAction
{
    enum class Kind {
        // The step has no such move (the controller ignores it).
        none,
        // _nextStep: the flow's own rule for what follows.
        next,
        // _previousStep: one step back; at step 0 the controller's own back (the chooser).
        previous,
        // Straight to `step`.
        goTo,
        // The vehicle step with a straight truck: the visit's equipment becomes a straight
        // truck first, then _nextStep.
        straightTruckThenNext,
        // _submitToReview.
        submit,
        // In-gate passenger vehicle: _submitPassengerVehicleToReview.
        submitPassenger,
        // Out-gate passenger vehicle: _submitPassengerVehicleOutgateToReview with the
        // record found by plate, or without one.
        submitPassengerFound,
        submitPassengerNotFound,
        // The controller's own back, whatever the step.
        leave,
    };

    Kind kind = Kind::none;
    // For goTo only.
    int step = -1;

    static FlowAction none() { return {}; }
    static FlowAction next() { return {Kind::next}; }
    static FlowAction previous() { return {Kind::previous}; }
    static FlowAction goTo(int step) { return {Kind::goTo, step}; }
    static FlowAction straightTruckThenNext() { return {Kind::straightTruckThenNext}; }
    static FlowAction submit() { return {Kind::submit}; }
    static FlowAction submitPassenger() { return {Kind::submitPassenger}; }
    static FlowAction submitPassengerFound() { return {Kind::submitPassengerFound}; }
    static FlowAction submitPassengerNotFound() { return {Kind::submitPassengerNotFound}; }
    static FlowAction leave() { return {Kind::leave}; }

    // "next", "goTo 6", ...: for logs and tests.
    QString text() const;

    bool operator==(const FlowAction &) const = default;
};

// One row: the step screen and its moves. A plate lookup moves by found and notFound;
// every other step by forward (its continue) and back.
struct StepRow
{
    StepKind kind;
    FlowAction forward;
    FlowAction back;
    FlowAction found;
    FlowAction notFound;
};

// The row of a step; nullopt for a step the flow does not have ("an empty box").
std::optional<StepRow> stepRow(FlowKind flow, int step, std::optional<VehicleType> vehicle,
                               std::optional<EquipmentType> equipment);

// The highest step of the flow: 7 in-gate (the condition check), 6 out-gate, 2 yard move.
int flowLastStep(FlowKind flow);

// The code tables of the rebuild after review, for codes already in capitals. Any other
// non-empty vehicle code counts as a semi truck; an empty one, and an equipment code
// outside the flow's table, give no type.
std::optional<VehicleType> restoredVehicleType(const QString &code);
std::optional<EquipmentType> restoredEquipmentType(FlowKind flow, const QString &code);
