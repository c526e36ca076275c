// The trailer out-gate step (out-gate step 6 of a trailer visit): one card per item of the
// visit (the one blank trailer the equipment-type step left; no adding or removing). A
// trailer leaving must be on the yard, and the driver finds it by its licence plate: the
// yard record gives number, status, customer, reference and seal. The driver confirms or
// changes the status and may give a seal for a loaded trailer.
//
// The visit's equipment list is the only truth: card i shows item i. The plate and seal
// texts live in the card model, made in the constructor from the items (the flow's
// restore has run by then), so a seal field hidden by the status keeps its text.
#pragma once

#include "card_step.h"

#include <QCoroTask>
#include <QString>
#include <qqmlintegration.h>

// The step's fixed English texts.
namespace TrailerOutgateTexts {
inline const QString enterPlate = QStringLiteral("Please enter license plate");
inline const QString validating = QStringLiteral("Validating trailer...");
inline const QString found = QStringLiteral("Trailer found on yard!");
inline const QString validateAll = QStringLiteral("Please validate all trailers and select status");
QString refused(const QString &plate, const QString &reason);
QString notOnYard(const QString &plate);
QString failed(const QString &plate, const QString &error);
} // namespace TrailerOutgateTexts

class TrailerOutgateScreenState : public CardStep
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A step is made by its flow's step host")
    // isValidating (CardStep): a plate lookup runs; the bar shows no ring for it.
    Q_PROPERTY(CardTextModel *cards READ cards CONSTANT)

public:
    enum Field { PlateField, SealField };
    Q_ENUM(Field)

    explicit TrailerOutgateScreenState(const StepContext &context, QObject *parent = nullptr);

    CardTextModel *cards() { return &cardModel(); }
    const CardTextModel *cards() const { return &cardModel(); }

    void start() override;
    // "Continue": stores every seal text into its item, then moves on when every trailer
    // is found with a number and a status, else says so.
    void forward() override;

    // The card's Validate button, Enter and the action key in its plate field; nothing
    // while a lookup runs. A plate edited after a find leaves the trailer found.
    Q_INVOKABLE void validateTrailer(int index);
    // The same, for a caller that waits for the end (tests).
    QCoro::Task<> validate(int index);
    // The status buttons: "EMPTY" also empties the seal field; either stores no seal.
    Q_INVOKABLE void setStatus(int index, const QString &status);
    // The seal field changed: its trimmed text is the item's seal.
    Q_INVOKABLE void sealEdited(int index);
    // The card's seal field shows: only for a loaded trailer.
    Q_INVOKABLE bool sealShown(int index) const;

    // Every item is on the yard with a number and a known status, and there is one.
    static bool allFound(const QList<EquipmentData> &items);

protected:
    // The bar keeps its forward button as it is while a plate is looked up.
    void lookupBusyChanged() override {}

private:
    void storeSeal(int index);
};
