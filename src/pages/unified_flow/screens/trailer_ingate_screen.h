// The trailer in-gate step (in-gate step 6 of a trailer visit): one card per item of the
// visit (the one blank trailer the equipment-type step left; no adding or removing). The
// number is looked up on the yard (already there is refused) and on the schedule; a
// number found on neither is taken as an unscheduled empty trailer. Once looked up the
// driver sets status, plate, customer and an optional reference.
//
// The visit's equipment list is the only truth: card i shows item i. The card texts
// (number, plate, customer, reference) live in the card model, made in the constructor
// from the items (the flow's restore has run by then).
#pragma once

#include "card_step.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <qqmlintegration.h>

// The step's fixed English texts.
namespace TrailerIngateTexts {
inline const QString continueLabel = QStringLiteral("Continue to Review");
inline const QString enterNumber = QStringLiteral("Please enter trailer number");
inline const QString checking = QStringLiteral("Checking trailer...");
inline const QString foundOnSchedule = QStringLiteral("Trailer found on schedule!");
inline const QString validated = QStringLiteral("Trailer number validated");
inline const QString validationFailed = QStringLiteral("Validation failed: ");
QString onYard(const QString &number);
// The continue checks, n counting from 1.
QString numberMissing(int n);
QString notValidated(int n);
QString statusMissing(int n);
QString customerMissing(int n);
QString plateMissing(int n);
} // namespace TrailerIngateTexts

class TrailerIngateScreenState : public CardStep
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A step is made by its flow's step host")
    // isValidating (CardStep): a number lookup runs; Continue is refused too.
    Q_PROPERTY(CardTextModel *cards READ cards CONSTANT)

public:
    // The texts of a card, in this order (the card model's fields).
    enum Field { NumberField, PlateField, CustomerField, ReferenceField };
    Q_ENUM(Field)

    explicit TrailerIngateScreenState(const StepContext &context, QObject *parent = nullptr);

    CardTextModel *cards() { return &cardModel(); }
    const CardTextModel *cards() const { return &cardModel(); }

    void start() override;
    // "Continue to Review": copies the fields into the items, checks them in order and
    // moves on, or toasts the first thing missing.
    void forward() override;

    // The card's Validate button, Enter and the keyboard's action key in its number
    // field; nothing while a lookup runs.
    Q_INVOKABLE void validateTrailerNumber(int index);
    // The same, for a caller that waits for the end (tests).
    QCoro::Task<> validate(int index);
    // The driver edited the card's number: a looked-up card falls back to its number row
    // with plate, customer and reference emptied.
    Q_INVOKABLE void numberEdited(int index);
    Q_INVOKABLE void setStatus(int index, const QString &status);
    Q_INVOKABLE void plateEdited(int index);
    Q_INVOKABLE void referenceEdited(int index);

    // The customer type-ahead: [{label, value}] of the listed customers the text
    // suggests (label the display text, value the code).
    Q_INVOKABLE QVariantList customerSuggestionsFor(const QString &text) const;
    // A suggestion picked: its code is the item's customer name and code (the field
    // shows the display text already).
    Q_INVOKABLE void pickCustomer(int index, const QString &code);
    // The driver typed in the customer field: the text as typed is the name; the code
    // stays, so a picked customer survives an edit of its text.
    Q_INVOKABLE void customerEdited(int index);
    // The clear button: field, name and code emptied.
    Q_INVOKABLE void clearCustomer(int index);

    // The card texts made from an item, in Field order.
    static QStringList textsOf(const EquipmentData &item);
};
