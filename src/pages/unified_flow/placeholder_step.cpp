// The stand-in for a flow step.
#include "placeholder_step.h"

#include <QVariantMap>

// Holds a list of outcomes, each pairing an optional write with a move, and turns a chosen one
// into the matching flow signal. addOutcome fills the list while the step is made; the bar's
// forward and a pressed button both end in choose.
PlaceholderStep::PlaceholderStep(StepKind kind, const StepContext &context, QObject *parent)
    : FlowStep(context, parent), _kind(kind)
{
}

QString PlaceholderStep::title() const
{
    return stepKindName(_kind);
}

QStringList PlaceholderStep::outcomeIds() const
{
    QStringList out;
    for (const Outcome &o : _outcomes)
        out.append(o.id);
    return out;
}

QVariantList PlaceholderStep::outcomeList() const
{
    QVariantList out;
    for (const Outcome &o : _outcomes)
        out.append(QVariantMap{{"id", o.id}, {"label", o.label}});
    return out;
}

bool PlaceholderStep::choose(const QString &outcome)
{
    for (const Outcome &o : std::as_const(_outcomes)) {
        if (o.id != outcome)
            continue;
        // A known outcome chosen after the step left the screen counts as handled: true, with no
        // write and no move.
        if (!isShown())
            return true;
        // Writes first, so whoever receives the signal finds the state already stored.
        if (o.write)
            o.write();
        switch (o.move) {
        case Move::Continue:
            Q_EMIT continueRequested();
            break;
        case Move::Found:
            Q_EMIT found(o.record);
            break;
        case Move::NotFound:
            Q_EMIT notFound();
            break;
        case Move::Stay:
            break;
        }
        return true;
    }
    return false;
}

void PlaceholderStep::forward()
{
    // Without outcomes 0 < 0 fails, and the bar's button does nothing.
    if (_forwardOutcome < _outcomes.size())
        choose(_outcomes.at(_forwardOutcome).id);
}

void PlaceholderStep::addOutcome(const QString &id, const QString &label, Move move, std::function<void()> write,
                                 const QJsonObject &record)
{
    _outcomes.append(Outcome{id, label, move, std::move(write), record});
}
