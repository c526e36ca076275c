// The state object behind one flow step screen.
#include "flow_step.h"

#include "clock.h"

// Holds what a step screen shares with its host: the context, the state of the continue bar, and a
// count that dates pending work. A ticket stays valid only while its step is shown and the count
// is unchanged; back() and retire() both raise it.
FlowStep::FlowStep(const StepContext &context, QObject *parent) : QObject(parent), _context(context) {}

Clock *FlowStep::clock() const
{
    return _context.clock ? _context.clock : Clock::system();
}

void FlowStep::forward()
{
    // A step that is loading cannot continue, even when its input is complete.
    if (_canProceed && !_isLoading)
        Q_EMIT continueRequested();
}

void FlowStep::back()
{
    // Raised before the signal: a ticket taken at 3 is invalid once the count is 4, even if the
    // step stays shown.
    ++_epoch;
    Q_EMIT backRequested();
}

bool FlowStep::Ticket::valid() const
{
    return _step && _step->_shown && _step->_epoch == _epoch;
}

FlowStep::Ticket FlowStep::ticket() const
{
    Ticket t;
    t._step = this;
    t._epoch = _epoch;
    return t;
}

void FlowStep::retire()
{
    // A second call changes nothing and emits nothing.
    if (!_shown)
        return;
    _shown = false;
    ++_epoch;
    Q_EMIT shownChanged();
}

void FlowStep::setCanProceed(bool canProceed)
{
    // Equal values return early, so barChanged means a real change.
    if (_canProceed == canProceed)
        return;
    _canProceed = canProceed;
    Q_EMIT barChanged();
}

void FlowStep::setLoading(bool loading)
{
    if (_isLoading == loading)
        return;
    _isLoading = loading;
    Q_EMIT barChanged();
}

void FlowStep::setContinueLabel(const QString &label)
{
    if (_continueLabel == label)
        return;
    _continueLabel = label;
    Q_EMIT barChanged();
}

void FlowStep::setContinueIcon(const QString &icon)
{
    if (_continueIcon == icon)
        return;
    _continueIcon = icon;
    Q_EMIT barChanged();
}
