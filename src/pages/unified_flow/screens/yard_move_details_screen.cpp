// The yard-move details step.
#include "yard_move_details_screen.h"

#include "config_api_service.h"
#include "detached_task.h"
#include "log.h"
#include "visit_codes.h"
#include "yard_lookup.h"

#include <QJsonObject>
#include <QPointer>
#include <QScopedValueRollback>

namespace T = YardMoveTexts;

// The position counts from 1 while the rows count from 0: forward() passes i + 1, so row 0 gives
// "Please validate Container 1".
QString YardMoveTexts::validateFirst(int position)
{
    return QStringLiteral("Please validate Container ") + QString::number(position);
}

QString YardMoveTexts::lookupError(const QString &number, const QString &error)
{
    return QStringLiteral("Container (") + number + QStringLiteral("): ") + error;
}

QString YardMoveTexts::notOnYard(const QString &number)
{
    return QStringLiteral("Container (") + number + QStringLiteral(") is not on yard. Cannot proceed with yard move.");
}

QString YardMoveTexts::validationFailed(const QString &number, const QString &error)
{
    return QStringLiteral("Container (") + number + QStringLiteral(") validation failed: ") + error;
}

namespace {

QString containerCode()
{
    return equipmentTypeCode(EquipmentType::container);
}

// The order must match the Field enum: index 0 is ChassisField and index 1 is ContainerField. The
// item reader given to CardStep returns its two texts in the same order, so a change to one needs
// all three changed.
const QStringList &fieldNames()
{
    static const QStringList names{QStringLiteral("chassis"), QStringLiteral("container")};
    return names;
}

} // namespace

YardMoveDetailsScreenState::YardMoveDetailsScreenState(const StepContext &context, QObject *parent)
    : CardStep(
          context, fieldNames(), ContainerField,
          [](const EquipmentData &item) {
              return QStringList{item.chassisNumber, item.equipmentNumber};
          },
          parent),
      _truck(this)
{
    setContinueLabel(T::continueLabel);
    _destinations = destinationsFor(YardLocation().locations(), app()->terminal());
    // Connected before showItems() makes the cards, so the first rows are watched like later ones.
    connect(&cardModel(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { watchRows(first, last); });
    // A reset may leave no rows; then last is -1 and the loop in watchRows() does not run.
    connect(&cardModel(), &QAbstractItemModel::modelReset, this, [this] {
        watchRows(0, cardModel().count() - 1);
        refresh();
    });
    connect(&cardModel(), &QAbstractItemModel::rowsRemoved, this, &YardMoveDetailsScreenState::refresh);
    connect(&_truck, &TextController::textChanged, this, &YardMoveDetailsScreenState::refresh);
    if (visit()) {
        _truck.setText(visit()->truckNumber());
        // One blank pair to start with, before the cards are made from the items.
        if (visit()->equipmentList().isEmpty())
            visit()->addEquipment();
        showItems();
        // While proceed() writes, the cards are the source and the items follow them, so
        // followItems() is left out. For other changes of the visit the cards follow the items.
        connect(visit(), &IngateFlowState::changed, this, [this] {
            if (!isOwnChange())
                followItems();
            refresh();
            Q_EMIT pairsChanged();
        });
    }
    // Needed without a visit too: ready() is then false and the step starts unable to proceed.
    refresh();
}

// With sites "North" and "South" and terminal "north", the result holds only "SOUTH".
QStringList YardMoveDetailsScreenState::destinationsFor(const QList<YardSite> &sites, const QString &terminal)
{
    const QString own = terminal.toUpper();
    QStringList out;
    for (const YardSite &site : sites) {
        const QString name = site.name.toUpper();
        if (name != own)
            out.append(name);
    }
    return out;
}

void YardMoveDetailsScreenState::selectDestination(const QString &destination)
{
    // The match is exact against the upper-cased list, so a text that is not in it, "South" for
    // "SOUTH" included, clears the choice. The selection is thus empty or an entry of the list.
    const QString chosen = _destinations.contains(destination) ? destination : QString();
    if (chosen == _selectedDestination)
        return;
    _selectedDestination = chosen;
    Q_EMIT destinationChanged();
    refresh();
}

bool YardMoveDetailsScreenState::ready() const
{
    if (!visit() || _truck.text().trimmed().isEmpty() || _selectedDestination.trimmed().isEmpty())
        return false;
    const QList<EquipmentData> &items = visit()->equipmentList();
    // Rows and items are read with the same index below, so the step is not ready while their
    // counts differ.
    if (items.isEmpty() || items.size() != cardModel().count())
        return false;
    for (int i = 0; i < items.size(); ++i) {
        if (cardModel().text(i, ChassisField).trimmed().isEmpty() ||
            cardModel().text(i, ContainerField).trimmed().isEmpty() || !items.at(i).isOnYard)
            return false;
    }
    return true;
}

void YardMoveDetailsScreenState::refresh()
{
    setCanProceed(ready());
}

// Text edits change no row, so each field's controller is connected to refresh() by itself. A
// reset can pass rows that are already watched; the unique connection keeps one edit from
// refreshing twice, and it needs a member function as its slot, not a lambda.
void YardMoveDetailsScreenState::watchRows(int first, int last)
{
    for (int row = first; row <= last; ++row)
        for (int field : {ChassisField, ContainerField})
            if (TextController *c = cardModel().controller(row, field))
                connect(c, &TextController::textChanged, this, &YardMoveDetailsScreenState::refresh,
                        Qt::UniqueConnection);
}

void YardMoveDetailsScreenState::validateContainer(int index)
{
    runDetached("Yard container lookup", validate(index), lcFlow());
}

QCoro::Task<> YardMoveDetailsScreenState::validate(int index)
{
    // The step may be destroyed during any co_await below. Locals live on in the coroutine's
    // frame, but members may be touched only after the guard is checked again.
    QPointer<YardMoveDetailsScreenState> guard(this);
    const KeyRule rule{.blankText = T::enterNumber,
                       .minLength = minNumberLength,
                       .maxLength = maxNumberLength,
                       .lengthText = T::badLength};
    std::optional<LookupGuard::Lookup> lookup = co_await beginLookup(index, rule);
    if (!guard || !lookup)
        co_return;
    const QString number = lookup->key();
    _validatingIndex = index;
    Q_EMIT validatingChanged();

    // Taken before the wait, so that it tells afterwards whether the step was left meanwhile.
    const Ticket shownTicket = ticket();
    // The visit outlives the step: a container found after the step has gone is still stored.
    const QPointer<IngateFlowState> visitState = visit();
    feedback().busy(T::validating);
    const QJsonObject body = YardLookup::numberBody(number, EquipmentType::container);
    const QJsonValue answer = co_await ConfigApiService::findEquipmentOnYard(body);
    if (guard)
        feedback().dismissBusy();

    using Kind = YardLookup::Outcome::Kind;
    const YardLookup::Outcome outcome = YardLookup::read(answer, containerCode());
    // Empty when the step is destroyed or when the lookup no longer has a card for its number;
    // both go the way of a late answer.
    const std::optional<int> at = guard ? lookup->cardRow() : std::nullopt;
    if (!at) {
        // The step went (or went Back) meanwhile: a found container still goes into the
        // visit, with the chassis its item holds, where the item is still unchanged.
        const std::optional<int> stored = lookup->visitIndex();
        // The ticket tells the two cases apart: if it is still valid, the step is shown and the
        // driver changed the pair, so the answer is dropped. Only a step that was left stores its
        // find here.
        if (outcome.kind == Kind::found && !shownTicket.valid() && visitState && stored)
            visitState->updateEquipmentAtIndex(
                *stored, outcome.item->copyWith({.chassisNumber = visitState->equipmentList().at(*stored).chassisNumber,
                                                 .equipmentNumber = number}));
        qCDebug(lcFlow).noquote() << "The lookup of" << number << "ended after its pair changed or the step left";
        co_return;
    }
    // Ended before the alert is awaited, so the lookup does not last until the driver closes the
    // message.
    lookup->finish();

    // The message is named before the co_await: GCC 12 mishandles temporaries (a
    // conditional's above all) that live across a suspension.
    QString failure;
    std::optional<EquipmentData> item;
    switch (outcome.kind) {
    case Kind::found:
        // Chassis and number come from the driver's entry and the rest from the yard record. The
        // chassis is read from the card because its text may not have reached the item yet.
        item = outcome.item->copyWith(
            {.chassisNumber = cardModel().text(*at, ChassisField).trimmed(), .equipmentNumber = number});
        break;
    // A reason given by the yard is shown as it is; the general text stands in only when there is
    // none.
    case Kind::notOnYard:
        failure = outcome.reason.isEmpty() ? T::notOnYard(number) : T::lookupError(number, outcome.reason);
        break;
    case Kind::answerNotAMap:
        failure = T::validationFailed(number, QStringLiteral("the yard answer is not a map"));
        break;
    case Kind::recordNotAMap:
    case Kind::recordRefused: {
        const QString error =
            outcome.kind == Kind::recordNotAMap ? QStringLiteral("the yard record is not a map") : outcome.error;
        qCWarning(lcFlow).noquote() << "Yard record of" << number << "refused:" << error;
        failure = T::validationFailed(number, error);
        break;
    }
    }
    if (!item) {
        co_await feedback().alert(AlertType::error, failure);
        co_return;
    }
    // No refresh() is needed here: the visit's changed signal leads to it.
    visitState->updateEquipmentAtIndex(*at, *item);
    feedback().success(T::validated);
}

// Called at the start and the end of a lookup; the index is cleared only at the end, since
// validate() sets it once the lookup has begun.
void YardMoveDetailsScreenState::lookupBusyChanged()
{
    if (!lookupGuard().busy())
        _validatingIndex = -1;
    setLoading(lookupGuard().busy());
}

void YardMoveDetailsScreenState::containerEdited(int index)
{
    // ready() and forward() both need the item on yard, so an edited number must be validated
    // again before the step can continue.
    forgetOnYard(index);
}

void YardMoveDetailsScreenState::addPair()
{
    if (addCard())
        refresh();
}

void YardMoveDetailsScreenState::removePair(int index)
{
    // The model's rowsRemoved signal brings the refresh, so none is called here.
    removeCard(index);
}

void YardMoveDetailsScreenState::forward()
{
    // A double tap, or a tap during a lookup, does nothing more.
    if (lookupGuard().busy() || !isShown() || _continued || !visit())
        return;
    // The first pair at fault decides the message: with pair 1 not validated and pair 2 blank, the
    // driver is told to validate Container 1. Missing chassis, truck number or destination are
    // left to proceed().
    for (int i = 0; i < cardModel().count(); ++i) {
        if (cardModel().text(i, ContainerField).trimmed().isEmpty()) {
            feedback().toast(T::enterAll);
            return;
        }
        if (i >= visit()->equipmentList().size() || !visit()->equipmentList().at(i).isOnYard) {
            feedback().toast(T::validateFirst(i + 1));
            return;
        }
    }
    proceed();
}

void YardMoveDetailsScreenState::proceed()
{
    // Nothing is written unless the step can move on: a refused tap leaves the visit as it was.
    if (!ready()) {
        feedback().toast(T::fillAll);
        return;
    }
    {
        // Marks the writes of this block as the step's own, so the changed handler does not rework
        // the cards halfway through. It ends with the block, before the flow is told to continue.
        const auto own = ownChange();
        visit()->updateTruckNumber(_truck.text().trimmed());
        visit()->updateToLocation(_selectedDestination);
        for (int i = 0; i < cardModel().count(); ++i) {
            // A copy, not a reference, because the update below changes the list it comes from.
            const EquipmentData item = visit()->equipmentList().at(i);
            visit()->updateEquipmentAtIndex(
                i, item.copyWith({.chassisNumber = cardModel().text(i, ChassisField).trimmed(),
                                  .equipmentNumber = cardModel().text(i, ContainerField).trimmed(),
                                  .equipmentType = containerCode()}));
        }
    }
    // Set before the signal, so a second tap handled during it is already refused. It is not
    // reset: a step continues once.
    _continued = true;
    Q_EMIT continueRequested();
}
