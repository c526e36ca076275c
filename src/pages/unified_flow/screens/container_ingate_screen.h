// The container in-gate step (in-gate step 6 of a container visit): one card per
// container of the visit; each number is looked up on the yard, the system and the
// schedule, and a number found nowhere is accepted after its check-digit test.
//
// The visit's equipment list is the only truth: card i shows item i, and every change
// stores a new item (a copy) through IngateFlowState. The card texts (number, line,
// reference, weights, from location, seal) live in the card model, made in the
// constructor from the items (the flow's restore has run by then).
#pragma once

#include "card_text_model.h"
#include "flow_step.h"
#include "lookup_guard.h"
#include "step_feedback.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <qqmlintegration.h>

// The step's fixed English texts.
namespace ContainerIngateTexts {
inline const QString continueLabel = QStringLiteral("Continue to Review");
inline const QString enterNumber = QStringLiteral("Please enter container number");
inline const QString invalidNumber = QStringLiteral("Container Number is invalid. Please check the number.");
inline const QString checking = QStringLiteral("Checking container...");
inline const QString turnaround = QStringLiteral("Container is a turnaround!");
inline const QString foundOnSchedule = QStringLiteral("Container found on schedule!");
inline const QString validated = QStringLiteral("Container number validated");
inline const QString checkDigitMismatch = QStringLiteral("Container number check digit mismatch. Please verify.");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString continueAnyway = QStringLiteral("Continue Anyway");
inline const QString accepted = QStringLiteral("Container number accepted");
inline const QString validationFailed = QStringLiteral("Validation failed: ");
QString onYard(const QString &number);
} // namespace ContainerIngateTexts

class ContainerIngateScreenState : public FlowStep
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A step is made by its flow's step host")
    Q_PROPERTY(CardTextModel *cards READ cards CONSTANT)
    // A number lookup runs: Validate, Enter, adding and removing are refused meanwhile.
    Q_PROPERTY(bool isValidating READ isValidating NOTIFY validatingChanged)
    // The visit holds more than one container: each card offers its remove button.
    Q_PROPERTY(bool canRemove READ canRemove NOTIFY cardsChanged)

public:
    // The texts of a card, in this order (the card model's fields).
    enum Field { NumberField, LineField, ReferenceField, MaxWeightField, TareField, FromLocationField, SealField };
    Q_ENUM(Field)

    // A number has this many characters, trimmed.
    static constexpr int minNumberLength = 7;
    static constexpr int maxNumberLength = 12;

    explicit ContainerIngateScreenState(const StepContext &context, QObject *parent = nullptr);

    CardTextModel *cards() { return &_cards; }
    const CardTextModel *cards() const { return &_cards; }
    bool isValidating() const { return _guard.busy(); }
    bool canRemove() const;

    // Adds a blank container when the visit has none.
    void start() override;
    // forward() is FlowStep's: "Continue to Review" moves on while no lookup runs.

    // The card's Validate button, Enter and the keyboard's action key in its number field:
    // starts the lookup; nothing while one runs.
    Q_INVOKABLE void validateContainerNumber(int index);
    // The same, for a caller that waits for the end (tests).
    QCoro::Task<> validate(int index);
    // The driver edited the card's number (typed, pasted, deleted; never a fill): a
    // looked-up card falls back to its number row with its other texts cleared.
    Q_INVOKABLE void numberEdited(int index);
    // "Add Another Container" and the card's remove button; refused while a lookup runs.
    Q_INVOKABLE void addContainer();
    Q_INVOKABLE void removeContainer(int index);
    // The card's status buttons: "LOADED" or "EMPTY".
    Q_INVOKABLE void setStatus(int index, const QString &status);

    // The card texts made from an item, in Field order.
    static QStringList textsOf(const EquipmentData &item);

Q_SIGNALS:
    void validatingChanged();
    void cardsChanged();

private:
    QCoro::Task<> handleUnscheduled(LookupGuard::Lookup lookup);
    void populateFromRecord(int index, const QJsonObject &record);
    void setFromLocation(int index, const QString &code);
    void appendContainer();
    void syncCards();

    CardTextModel _cards;
    LookupGuard _guard;
    StepFeedback _feedback;
    // Our own add or remove is under way: the visit's notification needs no sync.
    bool _ownChange = false;
};
