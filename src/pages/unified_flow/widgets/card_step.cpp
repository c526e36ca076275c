// The base of the equipment steps with one card per item.
#include "card_step.h"

#include "blank_items.h"
#include "card_items.h"
#include "ingate_flow_state.h"

// Keeps an equipment step's cards in line with the visit's items and screens a card's key before a
// lookup starts. Items live in the visit and typed texts in the card model, joined by row index,
// so adds and removes go through CardItems to change both. The guard's busy state drives the
// loading ring and, through isBusy, refuses lookups, adds and removes until the lookup ends.
CardStep::CardStep(const StepContext &context, const QStringList &fields, int keyField, TextsOf textsOf,
                   QObject *parent)
    : FlowStep(context, parent), _cards(fields, context.visit, this), _guard(this, &_cards, keyField, this),
      _feedback(this), _keyField(keyField), _textsOf(std::move(textsOf))
{
    // The virtual hook runs before the signal, so a step's own display is already updated when
    // bindings reread isValidating.
    connect(&_guard, &LookupGuard::busyChanged, this, [this] {
        lookupBusyChanged();
        Q_EMIT validatingChanged();
    });
}

bool CardStep::canRemove() const
{
    return visit() && visit()->equipmentList().size() > 1;
}

void CardStep::showItems()
{
    QList<QStringList> rows;
    if (visit())
        for (const EquipmentData &item : visit()->equipmentList())
            rows.append(_textsOf(item));
    _cards.resetCards(rows);
}

void CardStep::followItems()
{
    if (!visit())
        return;
    _cards.followItems(visit()->equipmentList(), _textsOf);
}

void CardStep::lookupBusyChanged()
{
    setLoading(_guard.busy());
}

QCoro::Task<std::optional<LookupGuard::Lookup>> CardStep::beginLookup(int index, KeyRule rule)
{
    // Enter and the keyboard's action key come here too: while a lookup runs they do
    // what the disabled button does, nothing.
    if (isBusy() || !isShown() || !visit() || index < 0 || index >= _cards.count())
        co_return std::nullopt;
    const QString key = _cards.text(index, _keyField).trimmed();
    if (key.isEmpty()) {
        _feedback.toast(rule.blankText);
        co_return std::nullopt;
    }
    // Lengths are counted on the trimmed key: with limits 4 and 10, " AB1 " counts 3 and is
    // refused. A maxLength of 0 switches off the minimum too.
    if (rule.maxLength > 0 && (key.size() < rule.minLength || key.size() > rule.maxLength)) {
        if (!rule.lengthAlert) {
            _feedback.toast(rule.lengthText);
            co_return std::nullopt;
        }
        co_await _feedback.alert(AlertType::error, rule.lengthText);
        // Refused either way: nothing of the step, which may be gone by now, is touched.
        co_return std::nullopt;
    }
    co_return _guard.begin(index, key);
}

bool CardStep::addCard()
{
    if (isBusy() || !isShown())
        return false;
    return appendCard();
}

bool CardStep::appendCard()
{
    if (!visit())
        return false;
    CardItems::append(visit(), _cards, _ownChange);
    followItems();
    // True means the visit was asked, not that an item was added; CardItems adds a card only when
    // one was.
    return true;
}

bool CardStep::removeCard(int index)
{
    if (isBusy() || !isShown())
        return false;
    CardItems::remove(visit(), _cards, index, _ownChange);
    return true;
}

bool CardStep::hasItem(int index) const
{
    return visit() && index >= 0 && index < visit()->equipmentList().size();
}

void CardStep::change(int index, const EquipmentChanges &changes)
{
    if (!hasItem(index))
        return;
    visit()->updateEquipmentAtIndex(index, visit()->equipmentList().at(index).copyWith(changes));
}

void CardStep::forgetLookup(int index, const QString &typeCode)
{
    if (!hasItem(index) || index >= _cards.count())
        return;
    // The cleared item stored below has isLookedUp false, so further keystrokes in the same card
    // stop here and keep texts typed since.
    if (!visit()->equipmentList().at(index).isLookedUp)
        return;
    // The key field is skipped because it holds what the driver is typing; only the stored copy is
    // trimmed.
    for (int field = 0; field < _cards.fields().size(); ++field)
        if (field != _keyField)
            _cards.setText(index, field, QString());
    visit()->updateEquipmentAtIndex(index, BlankItems::cleared(typeCode, _cards.text(index, _keyField).trimmed()));
}

void CardStep::forgetOnYard(int index)
{
    CardItems::forgetOnYard(visit(), index);
}
