// The race rule of the steps with backend lookups.
#include "lookup_guard.h"

#include "card_text_model.h"
#include "ingate_flow_state.h"

// Holds a lookup's result to the card it started from, however long the answer takes. begin()
// raises the busy flag and gives out a Lookup that records the step's ticket, the card's serial,
// the key and a copy of the visit's item. Once the answer is in, cardRow() or visitIndex() tests
// those records against the current models. finish(), which the destructor also runs, lowers the
// flag.
LookupGuard::LookupGuard(const FlowStep *step, const CardTextModel *cards, int keyField, QObject *parent)
    : QObject(parent), _step(step), _cards(cards), _keyField(keyField)
{
}

std::optional<LookupGuard::Lookup> LookupGuard::begin(int row, const QString &key)
{
    if (_busy || !_step || !_step->isShown() || !_cards || row < 0 || row >= _cards->count())
        return std::nullopt;
    // The constructor dereferences the step and the card model, so the checks above must come
    // first.
    Lookup lookup(this, row, key);
    setBusy(true);
    // Moved into the optional: the local is left inactive, so its destructor does not clear busy.
    return lookup;
}

void LookupGuard::setBusy(bool busy)
{
    if (busy == _busy)
        return;
    _busy = busy;
    Q_EMIT busyChanged();
}

LookupGuard::Lookup::Lookup(LookupGuard *guard, int row, QString key)
    : _guard(guard), _ticket(guard->_step->ticket()), _cards(guard->_cards), _visit(guard->_step->visit()),
      _keyField(guard->_keyField), _serial(guard->_cards->serial(row)), _startRow(row), _key(std::move(key)),
      _active(true)
{
    // A row past the visit's list leaves _item empty, and visitIndex() then gives nullopt for
    // good.
    if (_visit && row < _visit->equipmentList().size())
        _item = _visit->equipmentList().at(row);
}

LookupGuard::Lookup::Lookup(Lookup &&other) noexcept
    : _guard(std::move(other._guard)), _ticket(other._ticket), _cards(std::move(other._cards)),
      _visit(std::move(other._visit)), _keyField(other._keyField), _serial(other._serial), _startRow(other._startRow),
      _key(std::move(other._key)), _item(std::move(other._item)), _active(std::exchange(other._active, false))
{
}

LookupGuard::Lookup &LookupGuard::Lookup::operator=(Lookup &&other) noexcept
{
    if (this != &other) {
        finish();
        _guard = std::move(other._guard);
        _ticket = other._ticket;
        _cards = std::move(other._cards);
        _visit = std::move(other._visit);
        _keyField = other._keyField;
        _serial = other._serial;
        _startRow = other._startRow;
        _key = std::move(other._key);
        _item = std::move(other._item);
        _active = std::exchange(other._active, false);
    }
    return *this;
}

LookupGuard::Lookup::~Lookup()
{
    finish();
}

void LookupGuard::Lookup::finish()
{
    if (!_active)
        return;
    // Cleared before busyChanged goes out, so a slot that calls finish() again returns at once.
    _active = false;
    if (_guard)
        _guard->setBusy(false);
}

std::optional<int> LookupGuard::Lookup::cardRow() const
{
    if (!_ticket.valid() || !_cards)
        return std::nullopt;
    // Found by serial because rows shift: a card started at row 2 is at row 1 after row 0 is
    // removed.
    const std::optional<int> row = _cards->rowOf(_serial);
    if (!row || _cards->text(*row, _keyField).trimmed() != _key)
        return std::nullopt;
    return row;
}

std::optional<int> LookupGuard::Lookup::visitIndex() const
{
    if (!_visit || !_item)
        return std::nullopt;
    // With the ticket ended there is no card row to follow, so the start row stands and the item
    // comparison below decides alone.
    int index = _startRow;
    if (_ticket.valid() && _cards) {
        const std::optional<int> row = _cards->rowOf(_serial);
        if (!row)
            return std::nullopt;
        index = *row;
    }
    if (index < 0 || index >= _visit->equipmentList().size() || !(_visit->equipmentList().at(index) == *_item))
        return std::nullopt;
    return index;
}
