// The container out-gate step.
#include "container_outgate_screen.h"

#include "card_items.h"
#include "config_api_service.h"
#include "container_lookup.h"
#include "detached_task.h"
#include "equipment_texts.h"
#include "log.h"
#include "visit_codes.h"
#include "yard_lookup.h"

#include <QJsonObject>
#include <QPointer>

namespace T = ContainerOutgateTexts;

// The parts are joined with + rather than arg(), so a percent sign in a typed number or a backend
// reason stays as it is. Number "ABCU1234567" with reason "On hold" gives "Container
// (ABCU1234567): On hold".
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

ContainerOutgateScreenState::ContainerOutgateScreenState(const StepContext &context, QObject *parent)
    : FlowStep(context, parent), _cards({QStringLiteral("number")}, context.visit, this),
      _guard(this, &_cards, NumberField, this), _feedback(this)
{
    // One row per item in list order, which is what lets a card index serve as an item index.
    // Without a visit the model starts empty.
    QList<QStringList> rows;
    if (visit())
        for (const EquipmentData &item : visit()->equipmentList())
            rows.append({item.equipmentNumber});
    _cards.resetCards(rows);
    // A running lookup also counts as loading, and that is what makes forward() refuse while the
    // answer is out.
    connect(&_guard, &LookupGuard::busyChanged, this, [this] {
        setLoading(_guard.busy());
        Q_EMIT validatingChanged();
    });
    if (visit())
        connect(visit(), &IngateFlowState::changed, this, [this] {
            // _ownChange is handed to CardItems when this step adds or removes a container. While
            // it is true the cards are not synced from here, but the Continue state and canRemove
            // are still brought up to date.
            if (!_ownChange)
                syncCards();
            updateCanProceed();
            Q_EMIT cardsChanged();
        });
    updateCanProceed();
}

bool ContainerOutgateScreenState::canRemove() const
{
    return visit() && visit()->equipmentList().size() > 1;
}

// Starts from false for a missing or empty visit, because a loop over no items would otherwise
// leave the answer true. With two items, one on the yard and one not, the step may not continue.
void ContainerOutgateScreenState::updateCanProceed()
{
    bool all = visit() && !visit()->equipmentList().isEmpty();
    if (visit())
        for (const EquipmentData &item : visit()->equipmentList())
            all = all && item.isOnYard && !item.equipmentNumber.trimmed().isEmpty();
    setCanProceed(all);
}

// Calls appendContainer() directly, since addContainer() refuses when the step is not shown.
// Containers already in the visit are left alone.
void ContainerOutgateScreenState::start()
{
    if (visit() && visit()->equipmentList().isEmpty())
        appendContainer();
}

void ContainerOutgateScreenState::forward()
{
    if (!isShown() || isLoading())
        return;
    if (!canProceed()) {
        _feedback.toast(T::validateAll);
        return;
    }
    Q_EMIT continueRequested();
}

void ContainerOutgateScreenState::validateContainer(int index)
{
    runDetached("Container yard lookup", validate(index), lcFlow());
}

QCoro::Task<> ContainerOutgateScreenState::validate(int index)
{
    // The index comes from the view, so it is checked against the cards before any text is read
    // with it. A second call during a lookup ends here without a message.
    if (_guard.busy() || !isShown() || !visit() || index < 0 || index >= _cards.count())
        co_return;
    const QString number = _cards.text(index, NumberField).trimmed();
    if (number.isEmpty()) {
        _feedback.toast(T::enterNumber);
        co_return;
    }
    // The length is that of the trimmed text: " ABCU123 " has 7 characters left and passes, while
    // "ABCU12" with 6 is refused before any call is made.
    if (number.size() < minNumberLength || number.size() > maxNumberLength) {
        _feedback.toast(T::wrongLength);
        co_return;
    }
    std::optional<LookupGuard::Lookup> lookup = _guard.begin(index, number);
    if (!lookup)
        co_return;

    QPointer<ContainerOutgateScreenState> guard(this);
    // A found container is stored even when the step went meanwhile: the visit outlives it.
    QPointer<IngateFlowState> visitState(visit());
    // Taken before the await and tested after it, so the code can tell whether the step moved on
    // while the yard was asked.
    const Ticket ticket = this->ticket();
    _feedback.busy(T::validating);
    const QJsonValue answer = co_await ConfigApiService::findEquipmentOnYard(containerYardLookupBody(number));
    const bool live = guard && ticket.valid();
    // Asks for guard, not live: a step that still exists but has moved on must take its busy
    // message down too.
    if (guard)
        _feedback.dismissBusy();

    QString error;
    std::optional<EquipmentData> item;
    const QJsonObject reply = answer.toObject();
    // Compared with a JSON true, so a missing key, the text "true" or the number 1 does not count
    // as success.
    const bool success = reply.value(QStringLiteral("success")) == QJsonValue(true);
    if (success) {
        Result<EquipmentData> made = YardLookup::recordItem(reply.value(QStringLiteral("data")), containerCode());
        // The typed number replaces the one in the yard record, so the stored item agrees with the
        // card it was asked for.
        if (made)
            item = made.value().copyWith({.equipmentNumber = number});
        else
            error = made.error();
    }

    if (item) {
        // On the card asked for while it holds this number; once the step is gone, at
        // the item's index while the visit holds it unchanged.
        const std::optional<int> at = live ? lookup->cardRow() : lookup->visitIndex();
        if (!at || !visitState) {
            qCDebug(lcFlow).noquote() << "Dropped the yard record of" << number << "- its card changed or went";
            co_return;
        }
        lookup->finish();
        visitState->updateEquipmentAtIndex(*at, *item);
        if (live)
            _feedback.success(T::found);
        co_return;
    }

    // Failures are told only while the step is shown, and only about its card as it is.
    if (!live || !lookup->cardRow())
        co_return;
    lookup->finish();
    QString text;
    // Success without an item means the yard knew the container but its record could not be made
    // into an item, so the text tells of a failed validation and not of a missing container.
    if (success) {
        qCWarning(lcFlow).noquote() << "Yard lookup failed:" << error;
        text = T::failed(number, error);
    } else {
        const QString reason = EquipmentTexts::firstErrorText(answer);
        text = reason.isEmpty() ? T::notOnYard(number) : T::refused(number, reason);
    }
    // Nothing touches a member after this await, so no further guard test is needed if the step
    // goes while the alert is open.
    co_await _feedback.alert(AlertType::error, text);
}

void ContainerOutgateScreenState::numberEdited(int index)
{
    CardItems::forgetOnYard(visit(), index);
}

void ContainerOutgateScreenState::addContainer()
{
    if (_guard.busy() || !isShown())
        return;
    appendContainer();
}

void ContainerOutgateScreenState::appendContainer()
{
    if (!visit())
        return;
    CardItems::append(visit(), _cards, _ownChange);
    // The changed handler leaves the cards alone while _ownChange is set, so they are matched to
    // the items here.
    syncCards();
}

void ContainerOutgateScreenState::removeContainer(int index)
{
    if (_guard.busy() || !isShown())
        return;
    CardItems::remove(visit(), _cards, index, _ownChange);
}

void ContainerOutgateScreenState::syncCards()
{
    if (!visit())
        return;
    _cards.followItems(visit()->equipmentList(),
                       [](const EquipmentData &item) { return QStringList{item.equipmentNumber}; });
}
