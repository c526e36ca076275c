// The step contract: the state object behind one step screen of the in-gate, out-gate and
// yard-move flows, and what its flow gives it.
//
// Writing a step:
// - Subclass FlowStep (add Q_OBJECT, QML_ELEMENT and QML_UNCREATABLE, and a constructor
//   taking the StepContext), and register its kind with its view in step_catalog.cpp.
//   The view is a QML file whose root declares `required property YourStep step`; the
//   host creates it with the step and destroys it with the step.
// - Read and change the visit only through IngateFlowState's update operations.
// - When the driver completed the step, first write what it collected, then emit
//   continueRequested() (or found(record) / notFound() for the plate lookups). Which step
//   follows is the controller's choice, never the step's.
// - The bar at the foot (FlowNavigationButtons { step: view.step }) reads canProceed,
//   isLoading, continueLabel and continueIcon and calls forward() and back().
// - start() runs once, after the step is on screen and after the controller's restore:
//   prefill fields, add a blank item, take the focus there.
// - Work that outlives one turn of the event loop (a lookup, a delay) takes a ticket()
//   first and applies its result only while the ticket is valid(); a timer takes the step
//   as its context. So a step that was replaced, went Back or is gone stores nothing.
//   A lookup also checks that the step still holds the number it started with.
// - Test it through its state on a ManualClock (StepContext's clock), and once in a real
//   window with FlowStepRig (tests/support/flow_step_rig.h). A kind without a step shows a
//   bare PlaceholderStep (placeholder_step.h).
#pragma once

#include "app_state.h"
#include "ingate_flow_state.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <qqmlintegration.h>

class Clock;

// What a step is given by its flow. Non-owning: the controller owns the visit and
// outlives its steps; the application state and the clock outlive both.
struct StepContext
{
    IngateFlowState *visit = nullptr;
    // nullptr: the application's one AppState.
    AppState *app = nullptr;
    // nullptr: the system clock.
    Clock *clock = nullptr;
};

class FlowStep : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A step is made by its flow's step host")
    // The forward button is enabled only when canProceed is true and isLoading is false;
    // while isLoading it shows a busy ring.
    Q_PROPERTY(bool canProceed READ canProceed NOTIFY barChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY barChanged)
    // Empty: the bar's own "Continue" and forward arrow.
    Q_PROPERTY(QString continueLabel READ continueLabel NOTIFY barChanged)
    // A Material icon glyph (Icons.skipNext, ...).
    Q_PROPERTY(QString continueIcon READ continueIcon NOTIFY barChanged)
    // True from construction until the host replaces the step or clears.
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)
    Q_PROPERTY(IngateFlowState *visit READ visit CONSTANT)
    Q_PROPERTY(AppState *app READ app CONSTANT)

public:
    explicit FlowStep(const StepContext &context, QObject *parent = nullptr);

    const StepContext &context() const { return _context; }
    IngateFlowState *visit() const { return _context.visit; }
    AppState *app() const { return _context.app ? _context.app : AppState::instance(); }
    Clock *clock() const;

    bool canProceed() const { return _canProceed; }
    bool isLoading() const { return _isLoading; }
    QString continueLabel() const { return _continueLabel; }
    QString continueIcon() const { return _continueIcon; }
    bool isShown() const { return _shown; }

    // Run once by the host after the step is on screen (a test calls it itself).
    virtual void start() {}

    // The bar's forward button. By default it emits continueRequested() when canProceed
    // is true and isLoading false; a step overrides it to check and write first.
    Q_INVOKABLE virtual void forward();
    // The bar's Back button: makes every ticket stale, then emits backRequested().
    Q_INVOKABLE virtual void back();

    // Proof that the step is still the one to act: valid while the step exists, is shown
    // and no Back came since the ticket was taken.
    class Ticket
    {
    public:
        bool valid() const;

    private:
        friend class FlowStep;
        QPointer<const FlowStep> _step;
        quint64 _epoch = 0;
    };
    Ticket ticket() const;

    // The host's: the step left the screen. Tickets go stale; the step stays inert until
    // it is deleted.
    void retire();

Q_SIGNALS:
    // The moves; the host passes on only those of the step it shows.
    void continueRequested();
    void backRequested();
    void found(const QJsonObject &record);
    void notFound();

    void barChanged();
    void shownChanged();

protected:
    void setCanProceed(bool canProceed);
    void setLoading(bool loading);
    void setContinueLabel(const QString &label);
    void setContinueIcon(const QString &icon);

private:
    StepContext _context;
    bool _canProceed = true;
    bool _isLoading = false;
    QString _continueLabel;
    QString _continueIcon;
    bool _shown = true;
    quint64 _epoch = 0;
};
