// The race rule of a step with backend lookups: one lookup at a time, and a result lands
// only on the card it was asked for, while that card still holds what was looked up.
//
// A step makes one guard over its card model and the field whose text is looked up:
//     LookupGuard _guard{this, &_cards, NumberField};
// and, in the lookup coroutine:
//     auto lookup = _guard.begin(index, number);   // nullopt while another one runs
//     if (!lookup) co_return;
//     QPointer guard(this);
//     const QJsonValue answer = co_await ConfigApiService::...;
//     if (!guard) co_return;
//     const std::optional<int> at = lookup->cardRow();
//     if (!at) co_return;                          // the card went, changed, or the step left
//     ... store the result at *at ...
// While busy() (from begin() until the Lookup is finished or destroyed) the step refuses
// Enter, the keyboard's action key, the lookup button, and adding and removing cards
// (and its bar shows isLoading). A Lookup ends itself when it goes out of scope, so every
// way out of the coroutine clears busy().
//
// cardRow() is empty once the step went Back or left the screen (its ticket), the card
// was removed, or the card's looked-up field no longer equals the key (trimmed): a driver
// who typed meanwhile drops the result. A write that must outlive the screen (it stores
// into the visit after the step has gone) uses visitIndex() instead: the index where the
// visit still holds, unchanged, the item the lookup started from.
#pragma once

#include "equipment_data.h"
#include "flow_step.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <utility>

class CardTextModel;
class IngateFlowState;

class LookupGuard : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    class Lookup;

    // step: whose tickets end the lookups (and whose visit visitIndex() reads); cards: the
    // card model whose serials identify the cards; keyField: the field looked up.
    LookupGuard(const FlowStep *step, const CardTextModel *cards, int keyField, QObject *parent = nullptr);

    bool busy() const { return _busy; }

    // Starts a lookup of key (as looked up: trimmed) for the card at row. Refused
    // (nullopt) while another lookup runs, for a row that has no card, or when the step
    // is no longer shown.
    std::optional<Lookup> begin(int row, const QString &key);

Q_SIGNALS:
    void busyChanged();

private:
    friend class Lookup;
    void setBusy(bool busy);

    QPointer<const FlowStep> _step;
    QPointer<const CardTextModel> _cards;
    int _keyField;
    bool _busy = false;
};

// One lookup under way; move-only. Ends the guard's busy state when finished or destroyed.
class LookupGuard::Lookup
{
public:
    Lookup(Lookup &&other) noexcept;
    Lookup &operator=(Lookup &&other) noexcept;
    Lookup(const Lookup &) = delete;
    Lookup &operator=(const Lookup &) = delete;
    ~Lookup();

    QString key() const { return _key; }
    int startRow() const { return _startRow; }

    // The card's row now, while the step is shown and the card still holds the key;
    // nullopt otherwise. Still answers after finish() (for an alert's answer).
    std::optional<int> cardRow() const;
    // The visit index of the item the lookup started from while the visit holds it
    // there unchanged: the card's row while the step is shown, else the start row.
    // nullopt once the card was removed or the item changed.
    std::optional<int> visitIndex() const;

    // Ends the busy state now (the step may take input again); cardRow() still answers.
    void finish();
    bool finished() const { return !_active; }

private:
    friend class LookupGuard;
    Lookup(LookupGuard *guard, int row, QString key);

    QPointer<LookupGuard> _guard;
    FlowStep::Ticket _ticket;
    QPointer<const CardTextModel> _cards;
    QPointer<IngateFlowState> _visit;
    int _keyField = 0;
    quint64 _serial = 0;
    int _startRow = -1;
    QString _key;
    std::optional<EquipmentData> _item;
    bool _active = false;
};
