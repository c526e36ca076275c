// The container out-gate step (out-gate step 6 of a container visit): one card per
// container the truck takes out; each number is looked up on the yard, and only a
// container found there can leave.
//
// The visit's equipment list is the only truth: card i shows item i. A found container
// replaces the card's item by the item made from its yard record. The number texts live in
// the card model, made in the constructor from the items (the flow's restore has run).
#pragma once

#include "card_step.h"

#include <QCoroTask>
#include <QString>
#include <qqmlintegration.h>

// The step's fixed English texts.
namespace ContainerOutgateTexts {
inline const QString enterNumber = QStringLiteral("Please enter container number");
inline const QString wrongLength = QStringLiteral("Container number must be 7-12 characters");
inline const QString validating = QStringLiteral("Validating container...");
inline const QString found = QStringLiteral("Container found on yard!");
inline const QString validateAll = QStringLiteral("Please validate all containers");
QString refused(const QString &number, const QString &reason);
QString notOnYard(const QString &number);
QString failed(const QString &number, const QString &error);
} // namespace ContainerOutgateTexts

class ContainerOutgateScreenState : public CardStep
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A step is made by its flow's step host")
    // isValidating (CardStep): a yard lookup runs; adding and removing are refused too.
    Q_PROPERTY(CardTextModel *cards READ cards CONSTANT)
    // The visit holds more than one container: each card offers its remove button.
    Q_PROPERTY(bool canRemove READ canRemove NOTIFY cardsChanged)

public:
    enum Field { NumberField };
    Q_ENUM(Field)

    static constexpr int minNumberLength = 7;
    static constexpr int maxNumberLength = 12;

    explicit ContainerOutgateScreenState(const StepContext &context, QObject *parent = nullptr);

    CardTextModel *cards() { return &cardModel(); }
    const CardTextModel *cards() const { return &cardModel(); }

    // Adds a blank container when the visit has none.
    void start() override;
    // "Continue": moves on when every container is on the yard, else says so.
    void forward() override;

    // The card's Validate button, Enter and the action key in its number field; nothing
    // while a lookup runs.
    Q_INVOKABLE void validateContainer(int index);
    // The same, for a caller that waits for the end (tests).
    QCoro::Task<> validate(int index);
    // The driver edited the card's number: a validated card is no longer on the yard until
    // it is validated again, so the visit cannot take out another container than the one
    // it shows.
    Q_INVOKABLE void numberEdited(int index);
    // "Add Another Container" and the card's remove button; refused while a lookup runs.
    Q_INVOKABLE void addContainer();
    Q_INVOKABLE void removeContainer(int index);

Q_SIGNALS:
    void cardsChanged();

private:
    void updateCanProceed();
};
