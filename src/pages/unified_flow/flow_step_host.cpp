// Shows one flow step at a time and gates its moves.
#include "flow_step_host.h"

#include "after_frame.h"
#include "log.h"
#include "touch_guard.h"

#include <QQuickItem>

FlowStepHost::FlowStepHost(const StepContext &context, QObject *parent) : QObject(parent), _context(context) {}

FlowStepHost::~FlowStepHost()
{
    if (_step)
        _step->retire();
}

FlowStep *FlowStepHost::show(StepKind kind)
{
    const StepInstance made = StepRegistry::instance().create(kind, _context);
    replace(made.step, made.view, kind);
    return made.step;
}

void FlowStepHost::install(FlowStep *step, const QUrl &view, std::optional<StepKind> kind)
{
    replace(step, view, kind);
}

void FlowStepHost::clear()
{
    replace(nullptr, QUrl(), std::nullopt);
}

void FlowStepHost::attachView(QQuickItem *view)
{
    _viewItem = view;
}

void FlowStepHost::replace(FlowStep *step, const QUrl &view, std::optional<StepKind> kind)
{
    QPointer<FlowStep> old = _step;
    if (old) {
        disconnect(old, nullptr, this, nullptr);
        old->retire();
    }
    _step = step;
    _view = step ? view : QUrl();
    _kind = step ? kind : std::nullopt;
    _moving = false;
    if (step) {
        step->setParent(this);
        connect(step, &FlowStep::continueRequested, this,
                [this, step] { pass(step, "continue", [this] { Q_EMIT continueRequested(); }); });
        connect(step, &FlowStep::backRequested, this,
                [this, step] { pass(step, "back", [this] { Q_EMIT backRequested(); }); });
        connect(step, &FlowStep::found, this, [this, step](const QJsonObject &record) {
            pass(step, "found", [this, &record] { Q_EMIT found(record); });
        });
        connect(step, &FlowStep::notFound, this,
                [this, step] { pass(step, "not found", [this] { Q_EMIT notFound(); }); });
    }
    // The view swaps now (FlowStepHost.qml), so the old view goes before its step.
    Q_EMIT stepChanged();
    if (old)
        old->deleteLater();
    if (!step)
        return;
    // A tap meant for the step that went must not land on this one.
    if (_viewItem)
        TouchGuard::instance()->shown(_viewItem);
    // start() after the first frame of the new view, or on the next turn without one.
    QPointer<FlowStepHost> self(this);
    AfterFrame::run(_viewItem ? _viewItem->window() : nullptr, step, [self, step] {
        if (!self || self->_step != step)
            return;
        step->start();
        Q_EMIT self->stepStarted();
    });
}

template <typename Emit> void FlowStepHost::pass(FlowStep *from, const char *move, Emit emitMove)
{
    if (from != _step) {
        qCDebug(lcFlow) << "Dropped" << move << "of a step no longer shown";
        return;
    }
    if (_moving) {
        qCDebug(lcFlow).noquote() << "Dropped a second" << move << "of" << kindName();
        return;
    }
    _moving = true;
    QPointer<FlowStepHost> self(this);
    emitMove();
    if (!self)
        return;
    // The controller's action left this same step on screen: its next move may pass.
    if (_step == from)
        _moving = false;
}
