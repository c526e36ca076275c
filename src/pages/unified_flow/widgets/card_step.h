// The base of the equipment steps that show one card per item of the visit and look a
// card's key up: it holds the cards' texts (CardTextModel), the race rule of the lookups
// (LookupGuard) and what the step tells the driver (StepFeedback), opens a lookup, and
// keeps items and cards together when the driver adds, removes or edits one.
//
// A step derives from it (Q_OBJECT, QML_ELEMENT, QML_UNCREATABLE), names its fields, the
// key field and how an item shows as card texts, calls showItems() in its constructor
// once the visit holds its items, and in its lookup coroutine:
//     QPointer guard(this);
//     std::optional<LookupGuard::Lookup> lookup = co_await beginLookup(index, keyRule);
//     if (!guard || !lookup) co_return; // busy, not shown, no such card, or the key refused
//     ... as lookup_guard.h says, from lookup->key() ...
// A step that also waits for something else (a check of its own) says so in isBusy();
// one that shows more than the bar's ring while a lookup runs overrides lookupBusyChanged().
#pragma once

#include "card_text_model.h"
#include "flow_step.h"
#include "lookup_guard.h"
#include "step_feedback.h"

#include <QCoroTask>
#include <QScopedValueRollback>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qqmlintegration.h>

class CardStep : public FlowStep
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A card step is made by its flow's step host")
    // A lookup runs: Validate, Enter and the keyboard's action key are refused meanwhile.
    Q_PROPERTY(bool isValidating READ isValidating NOTIFY validatingChanged)

public:
    // How a step takes a card's key (trimmed) before it looks it up.
    struct KeyRule
    {
        // Toasted for a blank key.
        QString blankText;
        // A key of fewer than minLength or more than maxLength characters is refused with
        // lengthText; maxLength 0: any length.
        int minLength = 0;
        int maxLength = 0;
        QString lengthText;
        // The refusal of a length is an error alert the lookup waits for, not a toast.
        bool lengthAlert = false;
    };
    using TextsOf = std::function<QStringList(const EquipmentData &)>;

    bool isValidating() const { return _guard.busy(); }
    // The visit holds more than one item: a card may be removed.
    bool canRemove() const;

Q_SIGNALS:
    void validatingChanged();

protected:
    // fields: the card model's field names; keyField: the field a lookup reads; textsOf:
    // an item's card texts in field order.
    CardStep(const StepContext &context, const QStringList &fields, int keyField, TextsOf textsOf,
             QObject *parent = nullptr);

    CardTextModel &cardModel() { return _cards; }
    const CardTextModel &cardModel() const { return _cards; }
    LookupGuard &lookupGuard() { return _guard; }
    StepFeedback &feedback() { return _feedback; }
    int keyField() const { return _keyField; }

    // One card per item of the visit, made from its texts.
    void showItems();
    // Cards follow items added or removed at the end of the list by someone else.
    void followItems();

    // The step takes no card input: a lookup runs (a step adds waits of its own).
    virtual bool isBusy() const { return _guard.busy(); }
    // A lookup began or ended; by default the bar shows its ring while one runs.
    virtual void lookupBusyChanged();

    // The opening of every lookup: nothing while busy, once the step is not shown, without
    // a visit or for a row with no card; a blank key toasts the rule's blank text, a key
    // of the wrong length is refused as the rule says; else the guard's lookup of the key.
    QCoro::Task<std::optional<LookupGuard::Lookup>> beginLookup(int index, KeyRule rule);

    // "Add" and the card's remove button: refused while busy or not shown. True when the
    // step went on to change the visit.
    bool addCard();
    bool removeCard(int index);
    // Adds a blank item and its card without asking (the step's own start).
    bool appendCard();
    // Our own add or remove is under way: the visit's notification needs no card sync.
    bool isOwnChange() const { return _ownChange; }
    // While the answer lives, the step's writes to the visit count as its own change.
    [[nodiscard]] QScopedValueRollback<bool> ownChange() { return QScopedValueRollback<bool>(_ownChange, true); }

    bool hasItem(int index) const;
    // Stores at index a copy of the item stored now with the changes; nothing for an
    // index outside the list (a lookup result stored meanwhile is kept).
    void change(int index, const EquipmentChanges &changes);
    // The driver edited the key of a looked-up card: every other text of the card is
    // emptied and the item falls back to the typed key alone (BlankItems::cleared).
    void forgetLookup(int index, const QString &typeCode);
    // The driver edited the key of a card found on the yard: it is no longer found.
    void forgetOnYard(int index);

private:
    CardTextModel _cards;
    LookupGuard _guard;
    StepFeedback _feedback;
    int _keyField;
    TextsOf _textsOf;
    bool _ownChange = false;
};
