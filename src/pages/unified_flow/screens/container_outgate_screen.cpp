// The container out-gate step.
#include "container_outgate_screen.h"

#include "config_api_service.h"
#include "container_lookup.h"
#include "detached_task.h"
#include "log.h"
#include "visit_codes.h"
#include "yard_lookup.h"

#include <QJsonObject>
#include <QPointer>

namespace T = ContainerOutgateTexts;

// Takes the reason the yard answer itself gave and shows it word for word after the number.
QString ContainerOutgateTexts::refused(const QString &number, const QString &reason)
{
    return QStringLiteral("Container (") + number + QStringLiteral("): ") + reason;
}

QString ContainerOutgateTexts::notOnYard(const QString &number)
{
    return QStringLiteral("Container (") + number + QStringLiteral(") is not on yard. Cannot outgate.");
}

QString ContainerOutgateTexts::failed(const QString &number, const QString &error)
{
    return QStringLiteral("Container (") + number + QStringLiteral(") validation failed: ") + error;
}

namespace {

QString containerCode()
{
    return equipmentTypeCode(EquipmentType::container);
}

} // namespace

// Hands the base class its single text field and the function that reads that field back out of an
// item. The cards are built before the visit is watched, and the last call sets the gate once,
// since no change signal has arrived yet.
ContainerOutgateScreenState::ContainerOutgateScreenState(const StepContext &context, QObject *parent)
    : CardStep(
          context, {QStringLiteral("number")}, NumberField,
          [](const EquipmentData &item) { return QStringList{item.equipmentNumber}; }, parent)
{
    showItems();
    if (visit())
        connect(visit(), &IngateFlowState::changed, this, [this] {
            // Changes the step makes itself do not go through followItems. The gate and the remove
            // buttons are refreshed either way, because both depend on the list whoever changed
            // it.
            if (!isOwnChange())
                followItems();
            updateCanProceed();
            Q_EMIT cardsChanged();
        });
    updateCanProceed();
}

void ContainerOutgateScreenState::updateCanProceed()
{
    // An empty list gives false, so a visit without containers cannot continue. With two
    // containers of which one is not on the yard, the loop also ends at false.
    bool all = visit() && !visit()->equipmentList().isEmpty();
    if (visit())
        for (const EquipmentData &item : visit()->equipmentList())
            all = all && item.isOnYard && !item.equipmentNumber.trimmed().isEmpty();
    setCanProceed(all);
}

void ContainerOutgateScreenState::start()
{
    // Only an empty list gets a card, so coming back to the step keeps the containers already
    // entered.
    if (visit() && visit()->equipmentList().isEmpty())
        appendCard();
}

void ContainerOutgateScreenState::forward()
{
    // While a lookup runs the press is ignored without a toast.
    if (!isShown() || isLoading())
        return;
    if (!canProceed()) {
        feedback().toast(T::validateAll);
        return;
    }
    Q_EMIT continueRequested();
}

void ContainerOutgateScreenState::validateContainer(int index)
{
    runDetached("Container yard lookup", validate(index), lcFlow());
}

// Checks the number, asks the yard, then either stores the item in the visit or explains the
// failure. Anything held across an await is tested again after it, since step, visit and card can
// each go in the meantime.
QCoro::Task<> ContainerOutgateScreenState::validate(int index)
{
    const KeyRule rule{.blankText = T::enterNumber,
                       .minLength = minNumberLength,
                       .maxLength = maxNumberLength,
                       .lengthText = T::wrongLength};
    QPointer<ContainerOutgateScreenState> guard(this);
    std::optional<LookupGuard::Lookup> lookup = co_await beginLookup(index, rule);
    // The guard is tested first because the step may have been deleted during the await. An empty
    // lookup means there is nothing to ask the yard.
    if (!guard || !lookup)
        co_return;
    const QString number = lookup->key();
    // A found container is stored even when the step went meanwhile: the visit outlives it.
    QPointer<IngateFlowState> visitState(visit());
    const Ticket ticket = this->ticket();
    feedback().busy(T::validating);
    const QJsonValue answer = co_await ConfigApiService::findEquipmentOnYard(containerYardLookupBody(number));
    // Settled once for the rest of the method: nothing suspends again before the closing alert.
    const bool live = guard && ticket.valid();
    if (guard)
        feedback().dismissBusy();

    using Kind = YardLookup::Outcome::Kind;
    const YardLookup::Outcome outcome = YardLookup::read(answer, containerCode());
    if (outcome.kind == Kind::found) {
        // The typed number replaces the one in the yard record, so the item matches the text on
        // its card.
        const EquipmentData item = outcome.item->copyWith({.equipmentNumber = number});
        // On the card asked for while it holds this number; once the step is gone, at
        // the item's index while the visit holds it unchanged.
        const std::optional<int> at = live ? lookup->cardRow() : lookup->visitIndex();
        if (!at || !visitState) {
            qCDebug(lcFlow).noquote() << "Dropped the yard record of" << number << "- its card changed or went";
            co_return;
        }
        lookup->finish();
        visitState->updateEquipmentAtIndex(*at, item);
        if (live)
            feedback().success(T::found);
        co_return;
    }

    // Failures are told only while the step is shown, and only about its card as it is.
    if (!live || !lookup->cardRow())
        co_return;
    // Ended before the alert is awaited, so the lookup does not last until the driver closes the
    // message.
    lookup->finish();
    QString text;
    if (outcome.kind == Kind::recordNotAMap || outcome.kind == Kind::recordRefused) {
        qCWarning(lcFlow).noquote() << "Yard lookup failed:" << outcome.error;
        text = T::failed(number, outcome.error);
    } else {
        // An answer that is no map gives no reason: the container is not on the yard.
        text = outcome.reason.isEmpty() ? T::notOnYard(number) : T::refused(number, outcome.reason);
    }
    // Nothing touches the step after this await, so no further guard test is needed.
    co_await feedback().alert(AlertType::error, text);
}

void ContainerOutgateScreenState::numberEdited(int index)
{
    forgetOnYard(index);
}

void ContainerOutgateScreenState::addContainer()
{
    addCard();
}

void ContainerOutgateScreenState::removeContainer(int index)
{
    removeCard(index);
}
