// Shows one flow step at a time (FlowStepHost.qml draws its view) and passes on the moves
// of the step it shows to the flow controller.
//
// The gate: only the shown step's moves pass (continue, back, found, not found), and one
// move at a time: once a move of a step passed, the next one of that step passes only if
// the controller's action left that same step on screen. So a replaced step's late timer
// or lookup, or a second tap, cannot move the flow. Controllers connect with direct
// connections and act synchronously; one that leaves the flow (its own back, a hand-over
// to review) calls clear() first, so nothing more passes; clear() is also the tidy way to
// take the host down (views first, then steps). Destroying the host deletes its step.
#pragma once

#include "flow_step.h"
#include "step_kind.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <optional>
#include <qqmlintegration.h>

class FlowStepHost : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(FlowStepHostState)
    QML_UNCREATABLE("A step host is made by its flow controller")
    Q_PROPERTY(FlowStep *step READ step NOTIFY stepChanged)
    Q_PROPERTY(QUrl viewUrl READ viewUrl NOTIFY stepChanged)
    Q_PROPERTY(QString kindName READ kindName NOTIFY stepChanged)

public:
    explicit FlowStepHost(const StepContext &context, QObject *parent = nullptr);
    ~FlowStepHost() override;

    const StepContext &context() const { return _context; }

    // Makes the kind's step from the registry and shows it in place of the current one,
    // which is retired and deleted later. Returns the new step (nullptr when the kind has
    // none; the host is then empty).
    FlowStep *show(StepKind kind);
    // Shows a step made elsewhere; the host takes it over.
    void install(FlowStep *step, const QUrl &view, std::optional<StepKind> kind = std::nullopt);
    // Shows nothing: "an empty box of no size".
    void clear();

    FlowStep *step() const { return _step; }
    QUrl viewUrl() const { return _view; }
    std::optional<StepKind> kind() const { return _kind; }
    QString kindName() const { return _kind ? stepKindName(*_kind) : QString(); }

    // FlowStepHost.qml tells where it draws, so start() waits for that window's frame.
    Q_INVOKABLE void attachView(QQuickItem *view);

Q_SIGNALS:
    void stepChanged();
    // After the new step's first frame, right after its start() ran.
    void stepStarted();

    // The moves of the shown step, through the gate.
    void continueRequested();
    void backRequested();
    void found(const QJsonObject &record);
    void notFound();

private:
    void replace(FlowStep *step, const QUrl &view, std::optional<StepKind> kind);
    template <typename Emit> void pass(FlowStep *from, const char *move, Emit emitMove);

    StepContext _context;
    QPointer<FlowStep> _step;
    QUrl _view;
    std::optional<StepKind> _kind;
    // A move of the shown step is being handled, or passed and the step was not left on
    // screen afterwards.
    bool _moving = false;
    QPointer<QQuickItem> _viewItem;
};
