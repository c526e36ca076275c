// The logic of a type-ahead field (TypeAheadField.qml): suggestions for the field's text
// that the step computes in C++, recomputed debounceMs after the driver stops typing (at
// once when the field takes the focus), an optional text for "no suggestions", and picks
// that set the text without counting as typing.
//
// A view gives the step's function:
//     TypeAheadField {
//         controller: model.line
//         suggest: text => view.step.lineSuggestions(index, text)   // [texts] or [{label, value}]
//         noSuggestionsText: "No items found!"
//         onPicked: (value, label) => view.step.pickLine(index, value)
//         onEdited: text => ...              // typing only, never a pick
//     }
// C++ (and tests) may give a Provider instead (setProvider) and a Clock for the debounce.
#pragma once

#include "searchable_dropdown.h"
#include "text_controller.h"

#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <qqmlintegration.h>

class Clock;

struct Suggestion
{
    QString label; // shown in the list, and the field's text after a pick
    QString value; // what the pick hands on (a code); the label when empty
    bool operator==(const Suggestion &) const = default;
};

class TypeAheadState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The field's text; when none is given the state keeps its own.
    Q_PROPERTY(TextController *controller READ controller WRITE setController NOTIFY controllerChanged)
    // text => [texts] or [{label, value}]; ignored once a C++ provider is set.
    Q_PROPERTY(QJSValue suggest READ suggest WRITE setSuggest NOTIFY suggestChanged)
    // Shown in place of the list when a computation found nothing; empty: no list then.
    Q_PROPERTY(
        QString noSuggestionsText READ noSuggestionsText WRITE setNoSuggestionsText NOTIFY noSuggestionsTextChanged)
    // The field has the focus: only then the list can show.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(SuggestionModel *suggestions READ suggestions CONSTANT)
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    // The list shows the no-suggestions text rather than rows.
    Q_PROPERTY(bool showsNoSuggestions READ showsNoSuggestions NOTIFY openChanged)

public:
    static constexpr int debounceMs = 300;
    using Provider = std::function<QList<Suggestion>(const QString &text)>;

    explicit TypeAheadState(QObject *parent = nullptr);

    TextController *controller() const { return _controller; }
    void setController(TextController *controller);
    QJSValue suggest() const { return _suggest; }
    void setSuggest(const QJSValue &suggest);
    void setProvider(Provider provider);
    // nullptr: the system clock.
    void setClock(Clock *clock);
    QString noSuggestionsText() const { return _noSuggestionsText; }
    void setNoSuggestionsText(const QString &text);
    bool active() const { return _active; }
    void setActive(bool active);
    SuggestionModel *suggestions() { return &_model; }
    QList<Suggestion> current() const { return _current; }
    bool isOpen() const;
    bool showsNoSuggestions() const;
    // A computation is due (the debounce runs).
    bool isPending() const { return _timer != 0; }

    // The driver typed: the suggestions follow debounceMs after the last keystroke.
    Q_INVOKABLE void edited();
    // Computes the suggestions for the current text now.
    Q_INVOKABLE void refresh();
    // Picks row: the field shows its label, the list closes until the next edit, and
    // picked() names it. No edited() follows, so the step's edit handler does not run.
    Q_INVOKABLE void choose(int row);
    // A tap beside the list: it closes until the next edit or focus.
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void controllerChanged();
    void suggestChanged();
    void activeChanged();
    void openChanged();
    void noSuggestionsTextChanged();
    void picked(const QString &value, const QString &label);

private:
    QList<Suggestion> compute(const QString &text) const;
    void setCurrent(QList<Suggestion> list);
    void cancelTimer();
    void updateOpen();

    TextController _ownController;
    QPointer<TextController> _controller;
    QJSValue _suggest;
    Provider _provider;
    Clock *_clock = nullptr;
    quint64 _timer = 0;
    QString _noSuggestionsText;
    bool _active = false;
    bool _hidden = false;
    // A computation ran since the last edit: "nothing found" may show.
    bool _computed = false;
    bool _wasOpen = false;
    bool _wasNone = false;
    QList<Suggestion> _current;
    SuggestionModel _model;
};
