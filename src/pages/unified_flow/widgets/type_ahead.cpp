// The logic of a type-ahead field.
#include "type_ahead.h"

#include "clock.h"
#include "log.h"

#include <QJSEngine>

// Turns edits, focus changes and picks in a text field into a suggestion list and the flags that
// say whether it shows. edited() starts a debounce timer that ends in refresh(), which sends the
// controller's text through compute() and setCurrent() into the model. The list can show only
// while the field is active, not hidden by a pick or dismissal, and after a first computation.
// Changes to those conditions end in updateOpen(), which signals only real transitions.
TypeAheadState::TypeAheadState(QObject *parent) : QObject(parent), _controller(&_ownController) {}

void TypeAheadState::setController(TextController *controller)
{
    if (!controller)
        controller = &_ownController;
    if (controller == _controller)
        return;
    // Without this, the earlier controller's destruction would later throw the field back to its
    // own text. When destroyed() itself leads here, the QPointer already reads null, hence the
    // null check.
    if (_controller && _controller != &_ownController)
        disconnect(_controller, nullptr, this, nullptr);
    _controller = controller;
    if (controller != &_ownController)
        connect(controller, &QObject::destroyed, this, [this] { setController(nullptr); });
    Q_EMIT controllerChanged();
}

void TypeAheadState::setSuggest(const QJSValue &suggest)
{
    _suggest = suggest;
    Q_EMIT suggestChanged();
}

void TypeAheadState::setProvider(Provider provider)
{
    _provider = std::move(provider);
}

void TypeAheadState::setClock(Clock *clock)
{
    // The timer id belongs to the clock that issued it, so it is cancelled before the clock is
    // swapped.
    cancelTimer();
    _clock = clock;
}

void TypeAheadState::setNoSuggestionsText(const QString &text)
{
    if (text == _noSuggestionsText)
        return;
    _noSuggestionsText = text;
    Q_EMIT noSuggestionsTextChanged();
    updateOpen();
}

void TypeAheadState::setActive(bool active)
{
    if (active == _active)
        return;
    _active = active;
    Q_EMIT activeChanged();
    if (active) {
        // Coming into the field offers the list for what it holds.
        _hidden = false;
        refresh();
    } else {
        cancelTimer();
        updateOpen();
    }
}

bool TypeAheadState::isOpen() const
{
    if (!_active || _hidden || !_computed)
        return false;
    return !_current.isEmpty() || !_noSuggestionsText.isEmpty();
}

bool TypeAheadState::showsNoSuggestions() const
{
    return isOpen() && _current.isEmpty();
}

void TypeAheadState::edited()
{
    _hidden = false;
    // Each keystroke restarts the wait: with 300 ms, keys at 0 and 200 ms give one computation, at
    // 500 ms.
    cancelTimer();
    Clock *clock = _clock ? _clock : Clock::system();
    _timer = clock->singleShot(debounceMs, this, [this] {
        // The shot has fired, so its id is dropped before refresh() could try to cancel it.
        _timer = 0;
        refresh();
    });
}

void TypeAheadState::refresh()
{
    cancelTimer();
    setCurrent(compute(_controller ? _controller->text() : QString()));
    // Set after setCurrent(), which reads the old value: the first result resets the model even
    // when it is as empty as the initial list.
    _computed = true;
    updateOpen();
}

void TypeAheadState::choose(int row)
{
    if (row < 0 || row >= _current.size())
        return;
    // A copy, because a refresh set off by setText() could replace the list while the pick is
    // still in use.
    const Suggestion s = _current.at(row);
    cancelTimer();
    _hidden = true;
    if (_controller)
        _controller->setText(s.label);
    updateOpen();
    Q_EMIT picked(s.value.isEmpty() ? s.label : s.value, s.label);
}

void TypeAheadState::dismiss()
{
    cancelTimer();
    _hidden = true;
    updateOpen();
}

QList<Suggestion> TypeAheadState::compute(const QString &text) const
{
    if (_provider)
        return _provider(text);
    QList<Suggestion> out;
    if (!_suggest.isCallable())
        return out;
    QJSValue result = QJSValue(_suggest).call({QJSValue(text)});
    if (result.isError()) {
        qCWarning(lcUi).noquote() << "Suggestions failed:" << result.toString();
        return out;
    }
    // An answer that is not an array counts as no suggestions; entries that are neither strings
    // nor objects, such as numbers, are skipped.
    const int n = result.isArray() ? result.property(QStringLiteral("length")).toInt() : 0;
    for (int i = 0; i < n; ++i) {
        const QJSValue entry = result.property(quint32(i));
        if (entry.isString())
            out.append({entry.toString(), QString()});
        else if (entry.isObject())
            out.append({entry.property(QStringLiteral("label")).toString(),
                        entry.property(QStringLiteral("value")).isUndefined()
                            ? QString()
                            : entry.property(QStringLiteral("value")).toString()});
    }
    return out;
}

void TypeAheadState::setCurrent(QList<Suggestion> list)
{
    if (list == _current && _computed)
        return;
    _current = std::move(list);
    QList<int> rows;
    QStringList labels;
    for (int i = 0; i < _current.size(); ++i) {
        rows.append(i);
        labels.append(_current.at(i).label);
    }
    _model.reset(rows, labels);
}

void TypeAheadState::cancelTimer()
{
    if (!_timer)
        return;
    (_clock ? _clock : Clock::system())->cancel(_timer);
    _timer = 0;
}

void TypeAheadState::updateOpen()
{
    const bool open = isOpen();
    const bool none = showsNoSuggestions();
    // Both flags are compared because an open list can change from rows to the no-suggestions text
    // while open stays true.
    if (open == _wasOpen && none == _wasNone)
        return;
    _wasOpen = open;
    _wasNone = none;
    Q_EMIT openChanged();
}
