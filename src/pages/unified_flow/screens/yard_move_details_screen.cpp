// The yard-move details step.
#include "yard_move_details_screen.h"

#include "card_items.h"
#include "config_api_service.h"
#include "detached_task.h"
#include "equipment_texts.h"
#include "log.h"
#include "visit_codes.h"
#include "yard_lookup.h"

#include <QJsonObject>
#include <QPointer>
#include <QScopedValueRollback>

namespace T = YardMoveTexts;

// Collects a truck number, a destination and chassis/container pairs, and lets the flow continue
// once each container has been found on the yard. Typed texts live in the card model and items in
// the visit; validate() looks a number up and replaces the item, while proceed() writes the
// remaining texts. Edits and visit changes lead to refresh(), which recomputes ready() for the
// forward button. _ownChange marks the step's own writes so that they do not start a sync of the
// pairs, and the guard's busy state blocks adding, removing, continuing and a second lookup.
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

const QStringList &fieldNames()
{
    // The order must match the Field enum, whose values index the card model: 0 is the chassis, 1
    // the container.
    static const QStringList names{QStringLiteral("chassis"), QStringLiteral("container")};
    return names;
}

// The item a yard answer makes, or the reason it makes none.
Result<EquipmentData> itemFromAnswer(const QJsonValue &answer, const QString &number, const QString &chassis)
{
    // toObject() gives an empty object for any other kind of value, so a malformed answer ends in
    // the failure below too.
    const QJsonValue data = answer.toObject().value(QStringLiteral("data"));
    if (!data.isObject())
        return Result<EquipmentData>::failure(QStringLiteral("the yard record is not a map"));
    Result<EquipmentData> item = EquipmentData::fromYard(data.toObject(), containerCode());
    if (!item)
        return item;
    // The number looked up and the caller's chassis go over whatever the yard record holds for
    // them.
    return item->copyWith({.chassisNumber = chassis, .equipmentNumber = number});
}

} // namespace

YardMoveDetailsScreenState::YardMoveDetailsScreenState(const StepContext &context, QObject *parent)
    : FlowStep(context, parent), _pairs(fieldNames(), context.visit, this), _truck(this),
      _guard(this, &_pairs, ContainerField, this), _feedback(this)
{
    setContinueLabel(T::continueLabel);
    _destinations = destinationsFor(YardLocation().locations(), app()->terminal());
    connect(&_pairs, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { watchRows(first, last); });
    // A reset to no rows passes the range 0 to -1, for which the loop in watchRows() does not run.
    connect(&_pairs, &QAbstractItemModel::modelReset, this, [this] {
        watchRows(0, _pairs.count() - 1);
        refresh();
    });
    connect(&_pairs, &QAbstractItemModel::rowsRemoved, this, &YardMoveDetailsScreenState::refresh);
    connect(&_truck, &TextController::textChanged, this, &YardMoveDetailsScreenState::refresh);
    // The index is cleared before validatingChanged goes out, so the view never reads an old pair
    // as being looked up once the guard is idle.
    connect(&_guard, &LookupGuard::busyChanged, this, [this] {
        if (!_guard.busy())
            _validatingIndex = -1;
        setLoading(_guard.busy());
        Q_EMIT validatingChanged();
    });
    if (visit()) {
        _truck.setText(visit()->truckNumber());
        if (visit()->equipmentList().isEmpty()) {
            QScopedValueRollback<bool> own(_ownChange, true);
            visit()->addEquipment();
        }
        // Each row lists its texts in Field order, chassis first.
        QList<QStringList> rows;
        for (const EquipmentData &item : visit()->equipmentList())
            rows.append({item.chassisNumber, item.equipmentNumber});
        _pairs.resetCards(rows);
        // Changes made elsewhere may add or remove items, so the pairs must follow. pairsChanged
        // goes out in either case because canRemove() depends on the item count.
        connect(visit(), &IngateFlowState::changed, this, [this] {
            if (!_ownChange)
                syncPairs();
            refresh();
            Q_EMIT pairsChanged();
        });
    }
    refresh();
}

QStringList YardMoveDetailsScreenState::destinationsFor(const QList<YardSite> &sites, const QString &terminal)
{
    // With the sites North and South and the terminal "north", the result is just SOUTH.
    const QString own = terminal.toUpper();
    QStringList out;
    for (const YardSite &site : sites) {
        const QString name = site.name.toUpper();
        if (name != own)
            out.append(name);
    }
    return out;
}

bool YardMoveDetailsScreenState::canRemove() const
{
    return visit() && visit()->equipmentList().size() > 1;
}

void YardMoveDetailsScreenState::selectDestination(const QString &destination)
{
    // A name outside the list counts as no choice, so it clears an earlier selection and the step
    // is no longer ready.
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
    // Items and pairs can differ in number while one side is still catching up with the other.
    // Such a state is not ready, and the equal counts keep the index valid for both in the loop
    // below.
    const QList<EquipmentData> &items = visit()->equipmentList();
    if (items.isEmpty() || items.size() != _pairs.count())
        return false;
    for (int i = 0; i < items.size(); ++i) {
        if (_pairs.text(i, ChassisField).trimmed().isEmpty() || _pairs.text(i, ContainerField).trimmed().isEmpty() ||
            !items.at(i).isOnYard)
            return false;
    }
    return true;
}

void YardMoveDetailsScreenState::refresh()
{
    setCanProceed(ready());
}

void YardMoveDetailsScreenState::watchRows(int first, int last)
{
    // The same row can be watched more than once; the unique connection keeps one edit from
    // running refresh() several times.
    for (int row = first; row <= last; ++row)
        for (int field : {ChassisField, ContainerField})
            if (TextController *c = _pairs.controller(row, field))
                connect(c, &TextController::textChanged, this, &YardMoveDetailsScreenState::refresh,
                        Qt::UniqueConnection);
}

void YardMoveDetailsScreenState::validateContainer(int index)
{
    runDetached("Yard container lookup", validate(index), lcFlow());
}

QCoro::Task<> YardMoveDetailsScreenState::validate(int index)
{
    // Enter and the action key come here too: while a lookup runs they do nothing.
    if (_guard.busy() || !isShown() || index < 0 || index >= _pairs.count())
        co_return;
    const QString number = _pairs.text(index, ContainerField).trimmed();
    if (number.isEmpty()) {
        _feedback.toast(T::enterNumber);
        co_return;
    }
    // The length is that of the trimmed text: 6 characters are refused, 7 and 12 pass, 13 are
    // refused.
    if (number.size() < minNumberLength || number.size() > maxNumberLength) {
        _feedback.toast(T::badLength);
        co_return;
    }
    // When the guard gives no lookup, the method ends before the overlay is shown or the yard is
    // asked.
    std::optional<LookupGuard::Lookup> lookup = _guard.begin(index, number);
    if (!lookup)
        co_return;
    _validatingIndex = index;
    Q_EMIT validatingChanged();

    QPointer<YardMoveDetailsScreenState> guard(this);
    // Taken before the wait, so that afterwards it tells whether the step has been left since.
    const Ticket shownTicket = ticket();
    // The visit outlives the step: a container found after the step has gone is still stored.
    const QPointer<IngateFlowState> visitState = visit();
    _feedback.busy(T::validating);
    const QJsonObject body = YardLookup::numberBody(number, EquipmentType::container);
    // The step may be destroyed during this wait. Until the guard pointer has been checked, only
    // the coroutine's own locals may be used after it.
    const QJsonValue answer = co_await ConfigApiService::findEquipmentOnYard(body);
    if (guard)
        _feedback.dismissBusy();

    // Only a real JSON true counts; the text "true" or the number 1 does not.
    const bool success = answer.isObject() && answer.toObject().value(QStringLiteral("success")).toBool(false) &&
                         answer.toObject().value(QStringLiteral("success")).isBool();
    // The row is asked for again instead of using index, because the pairs may have changed during
    // the wait.
    const std::optional<int> at = guard ? lookup->cardRow() : std::nullopt;
    if (!at) {
        // The step went (or went Back) meanwhile: a found container still goes into the
        // visit, with the chassis its item holds, where the item is still unchanged.
        const std::optional<int> stored = lookup->visitIndex();
        // If the step is still shown, a changed pair means the driver has moved on from this
        // number, so the answer is dropped. Only a step that was left stores it here.
        if (success && !shownTicket.valid() && visitState && stored) {
            const Result<EquipmentData> item =
                itemFromAnswer(answer, number, visitState->equipmentList().at(*stored).chassisNumber);
            if (item)
                visitState->updateEquipmentAtIndex(*stored, *item);
        }
        qCDebug(lcFlow).noquote() << "The lookup of" << number << "ended after its pair changed or the step left";
        co_return;
    }
    // Comes before the alert is awaited, so the lookup is not held open while the driver reads the
    // message.
    lookup->finish();

    // The message is named before the co_await: GCC 12 mishandles temporaries (a
    // conditional's above all) that live across a suspension.
    QString failure;
    std::optional<EquipmentData> item;
    if (!answer.isObject()) {
        failure = T::validationFailed(number, QStringLiteral("the yard answer is not a map"));
    } else if (!success) {
        // A refusal without an error text is reported as the container not being on the yard.
        const QString error = EquipmentTexts::firstErrorText(answer);
        failure = error.isEmpty() ? T::notOnYard(number) : T::lookupError(number, error);
    } else {
        // The chassis is read now, after the wait, so an edit made during the lookup is kept.
        Result<EquipmentData> made = itemFromAnswer(answer, number, _pairs.text(*at, ChassisField).trimmed());
        if (made) {
            item = std::move(made).value();
        } else {
            qCWarning(lcFlow).noquote() << "Yard record of" << number << "refused:" << made.error();
            failure = T::validationFailed(number, made.error());
        }
    }
    if (!item) {
        // No member is used after this wait, since the step may be gone when the alert closes.
        co_await _feedback.alert(AlertType::error, failure);
        co_return;
    }
    // The visit's changed signal leads to refresh(), so the forward button follows without a call
    // here.
    visitState->updateEquipmentAtIndex(*at, *item);
    _feedback.success(T::validated);
}

void YardMoveDetailsScreenState::containerEdited(int index)
{
    CardItems::forgetOnYard(visit(), index);
}

void YardMoveDetailsScreenState::addPair()
{
    if (_guard.busy() || !isShown())
        return;
    appendPair();
}

void YardMoveDetailsScreenState::appendPair()
{
    if (!visit())
        return;
    // The pairs are synced explicitly afterwards because the changed handler skips syncPairs()
    // while _ownChange is set.
    CardItems::append(visit(), _pairs, _ownChange);
    syncPairs();
    refresh();
}

void YardMoveDetailsScreenState::removePair(int index)
{
    if (_guard.busy() || !isShown())
        return;
    CardItems::remove(visit(), _pairs, index, _ownChange);
}

void YardMoveDetailsScreenState::forward()
{
    // A double tap, or a tap during a lookup, does nothing more.
    if (_guard.busy() || !isShown() || _continued || !visit())
        return;
    // The first failing pair decides the message, and an empty number is reported before a missing
    // validation. Positions are shown from 1, so pair 0 is named Container 1.
    for (int i = 0; i < _pairs.count(); ++i) {
        if (_pairs.text(i, ContainerField).trimmed().isEmpty()) {
            _feedback.toast(T::enterAll);
            return;
        }
        if (i >= visit()->equipmentList().size() || !visit()->equipmentList().at(i).isOnYard) {
            _feedback.toast(T::validateFirst(i + 1));
            return;
        }
    }
    proceed();
}

void YardMoveDetailsScreenState::proceed()
{
    // Nothing is written unless the step can move on: a refused tap leaves the visit as it was.
    if (!ready()) {
        // forward() has already checked the container numbers and the yard marks, so this mostly
        // catches a blank truck number, chassis or destination.
        _feedback.toast(T::fillAll);
        return;
    }
    {
        // Each write below emits changed. The flag keeps syncPairs() from running between them,
        // while typed texts and items still differ.
        QScopedValueRollback<bool> own(_ownChange, true);
        visit()->updateTruckNumber(_truck.text().trimmed());
        visit()->updateToLocation(_selectedDestination);
        for (int i = 0; i < _pairs.count(); ++i) {
            const EquipmentData item = visit()->equipmentList().at(i);
            visit()->updateEquipmentAtIndex(i,
                                            item.copyWith({.chassisNumber = _pairs.text(i, ChassisField).trimmed(),
                                                           .equipmentNumber = _pairs.text(i, ContainerField).trimmed(),
                                                           .equipmentType = containerCode()}));
        }
    }
    // Set before the signal, so a forward() called from one of its handlers returns at once.
    // Nothing in this class resets it: a step object continues at most once.
    _continued = true;
    Q_EMIT continueRequested();
}

void YardMoveDetailsScreenState::syncPairs()
{
    // Items added or removed by someone else: pairs follow at the end of the list.
    if (!visit())
        return;
    _pairs.followItems(visit()->equipmentList(), [](const EquipmentData &item) {
        return QStringList{item.chassisNumber, item.equipmentNumber};
    });
}
