// The shared rules of the vehicle-type and equipment-type steps.
#include "type_choice_step.h"

#include "ingate_flow_state.h"

#include <QVariantMap>

// Turns a tap on a card into a stored choice and one delayed continue. choose() writes through the
// subclass's store(); the visit's changed signal then runs refresh(), which reads the choice back
// through storedChoice() and updates the forward button and the selection.
TypeChoiceStep::TypeChoiceStep(const StepContext &context, QList<Card> cards, QObject *parent)
    : FlowStep(context, parent), _cards(std::move(cards))
{
    connect(visit(), &IngateFlowState::changed, this, &TypeChoiceStep::refresh);
}

QVariantList TypeChoiceStep::cards() const
{
    QVariantList out;
    for (const Card &c : _cards)
        out.append(QVariantMap{
            {"choice", c.choice},
            {"label", c.label},
            {"subtitle", c.subtitle},
            {"image", c.image},
            {"fallbackIcon", c.fallbackIcon},
            {"fallbackOutlined", c.fallbackOutlined},
        });
    return out;
}

int TypeChoiceStep::selectedChoice() const
{
    return storedChoice().value_or(-1);
}

void TypeChoiceStep::refresh()
{
    setCanProceed(storedChoice().has_value());
    const int choice = selectedChoice();
    // _shownChoice starts at -2, so the first refresh() emits even when nothing is chosen and the
    // choice reads -1.
    if (choice != _shownChoice) {
        _shownChoice = choice;
        Q_EMIT selectionChanged();
    }
}

void TypeChoiceStep::choose(int choice)
{
    if (!isShown())
        return;
    const bool known =
        std::any_of(_cards.cbegin(), _cards.cend(), [choice](const Card &c) { return c.choice == choice; });
    if (!known)
        return;
    store(choice);
    // The last tap wins: its delay replaces a pending one.
    if (_timer)
        clock()->cancel(_timer);
    _timer = clock()->singleShot(continueDelayMs, this, [this] {
        // Cleared before the signals, so their handlers see isPending() false and stopDelay() has
        // no fired timer to cancel.
        _timer = 0;
        Q_EMIT pendingChanged();
        if (isShown())
            Q_EMIT continueRequested();
    });
    Q_EMIT pendingChanged();
}

void TypeChoiceStep::forward()
{
    if (!canProceed() || isLoading())
        return;
    // Without this a pending delay would fire later and ask to continue a second time.
    stopDelay();
    Q_EMIT continueRequested();
}

void TypeChoiceStep::stopDelay()
{
    if (!_timer)
        return;
    clock()->cancel(_timer);
    _timer = 0;
    Q_EMIT pendingChanged();
}
