// The five equipment steps that look a card's key up (container in-gate and out-gate,
// trailer in-gate and out-gate, yard-move details) as rows of one table: a case of a
// rule they share names the kind, makes its step over its own visit and application
// state against the fake backend, and drives it the same way whatever the kind.
#pragma once

#include "card_step.h"
#include "fake_backend.h"
#include "ingate_flow_state.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class AppState;

// One kind's step over its own visit, made by make(); the open alerts close, the step
// goes and the overlay is dismissed when the rig goes.
class CardStepRig
{
public:
    virtual ~CardStepRig() = default;

    virtual FakeBackend &backend() = 0;
    virtual IngateFlowState &visit() = 0;
    virtual AppState &app() = 0;
    // Null before make() and once the step is gone.
    virtual CardStep *step() = 0;
    // The step's cards (while it lives).
    virtual CardTextModel *cards() = 0;

    // Makes the step and starts it.
    virtual void make() = 0;
    // Deletes the step.
    virtual void destroy() = 0;

    // The card's texts in field order; a null text leaves its field as it is.
    void setTexts(int card, const QStringList &texts);
    QStringList texts(int card);
    // The card's key field.
    virtual void type(int card, const QString &key) = 0;
    // The lookup awaited until it ends or opens an alert.
    virtual bool validate(int card) = 0;
    // The lookup as the card's Validate button, Enter and the action key start it.
    virtual void validateLater(int card) = 0;
    // The driver's edit of the key (nothing for a step that takes no notice of one).
    virtual void keyEdited(int card) = 0;
    // The step's add and remove buttons (nothing for a step that has none).
    virtual void add() = 0;
    virtual void remove(int card) = 0;

    // The paths of the requests sent, in order.
    QStringList paths();
};

struct CardStepKind
{
    // "containerIngate", "containerOutgate", "trailerIngate", "trailerOutgate", "yardMove".
    QString name;
    // The code of the visit's equipment type ("CONTAINER", "TRAILER").
    QString typeCode;
    // The step has "Add" and remove buttons.
    bool addsCards = false;
    std::unique_ptr<CardStepRig> (*rig)() = nullptr;
};

// Every kind, in the order above.
const QList<CardStepKind> &cardStepKinds();
// The kind of that name; a name not in the table fails the test that asks.
const CardStepKind &cardStepKind(const QString &name);

// The fake backend's paths of the lookups.
namespace CardStepPaths {
inline const QString yard = QStringLiteral("Equipment/FindEquipmentOnYard");
inline const QString system = QStringLiteral("Equipment/FindEquipmentOnSystem");
inline const QString schedule = QStringLiteral("Equipment/FindMultipleEquipmentOnSchedule");
} // namespace CardStepPaths
