// The yard-move details step (the last step of a yard move): the truck number, the
// destination yard and the chassis/container pairs; every container must be found on the
// yard before the flow goes on to review.
//
// The visit's equipment list is the truth for the items: pair i shows item i. The pairs'
// texts (chassis, container) live in the card model, made in the constructor from the
// items (the flow's restore has run by then); they reach the items when a container is
// validated and when the driver continues.
#pragma once

#include "card_step.h"
#include "text_controller.h"
#include "yard_positions.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <qqmlintegration.h>

// The step's fixed English texts.
namespace YardMoveTexts {
inline const QString continueLabel = QStringLiteral("Continue to Review");
inline const QString enterNumber = QStringLiteral("Please enter container number");
inline const QString badLength = QStringLiteral("Container number must be 7-12 characters");
inline const QString validating = QStringLiteral("Validating container...");
inline const QString validated = QStringLiteral("Container validated!");
inline const QString enterAll = QStringLiteral("Please enter all container numbers");
inline const QString fillAll = QStringLiteral("Please fill all required fields and validate all containers");
QString validateFirst(int position);
QString lookupError(const QString &number, const QString &error);
QString notOnYard(const QString &number);
QString validationFailed(const QString &number, const QString &error);
} // namespace YardMoveTexts

class YardMoveDetailsScreenState : public CardStep
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A step is made by its flow's step host")
    Q_PROPERTY(CardTextModel *pairs READ pairs CONSTANT)
    Q_PROPERTY(TextController *truck READ truck CONSTANT)
    Q_PROPERTY(QStringList destinations READ destinations CONSTANT)
    Q_PROPERTY(QString selectedDestination READ selectedDestination NOTIFY destinationChanged)
    // isValidating (CardStep): a container lookup runs; adding and removing are refused too.
    // The pair being looked up; -1 when none.
    Q_PROPERTY(int validatingIndex READ validatingIndex NOTIFY validatingChanged)
    // More than one pair: each chassis row offers its remove button.
    Q_PROPERTY(bool canRemove READ canRemove NOTIFY pairsChanged)

public:
    // The texts of a pair, in this order (the card model's fields).
    enum Field { ChassisField, ContainerField };
    Q_ENUM(Field)

    static constexpr int minNumberLength = 7;
    static constexpr int maxNumberLength = 12;

    explicit YardMoveDetailsScreenState(const StepContext &context, QObject *parent = nullptr);

    CardTextModel *pairs() { return &cardModel(); }
    const CardTextModel *pairs() const { return &cardModel(); }
    TextController *truck() { return &_truck; }
    QStringList destinations() const { return _destinations; }
    QString selectedDestination() const { return _selectedDestination; }
    int validatingIndex() const { return _validatingIndex; }

    // The sites, upper-cased, in their order, without the kiosk's own terminal (compared
    // upper-cased; an empty terminal offers all).
    static QStringList destinationsFor(const QList<YardSite> &sites, const QString &terminal);

    // A destination of the list, or the empty text to clear the choice.
    Q_INVOKABLE void selectDestination(const QString &destination);

    // Validate, Enter and the keyboard's action key in a container field: starts the
    // lookup; nothing while one runs.
    Q_INVOKABLE void validateContainer(int index);
    // The same, for a caller that waits for the end (tests).
    QCoro::Task<> validate(int index);
    // The driver edited the pair's container number: a validated item is no longer on yard.
    Q_INVOKABLE void containerEdited(int index);
    // "Add Chassis" / "Add Container" (a whole pair) and "Remove Chassis"; refused while a
    // lookup runs.
    Q_INVOKABLE void addPair();
    Q_INVOKABLE void removePair(int index);

    // "Continue to Review": checks every pair, writes the visit and moves on.
    void forward() override;

    // Every pair ready, a truck number and a destination.
    bool ready() const;

Q_SIGNALS:
    void destinationChanged();
    void pairsChanged();

protected:
    void lookupBusyChanged() override;

private:
    void proceed();
    void refresh();
    void watchRows(int first, int last);

    TextController _truck;
    QStringList _destinations;
    QString _selectedDestination;
    int _validatingIndex = -1;
    bool _continued = false;
};
