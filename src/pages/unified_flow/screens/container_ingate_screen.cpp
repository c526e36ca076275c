// The container in-gate step.
#include "container_ingate_screen.h"

#include "blank_items.h"
#include "config_api_service.h"
#include "container_lookup.h"
#include "container_validation.h"
#include "detached_task.h"
#include "equipment_status.h"
#include "json_text_form.h"
#include "json_util.h"
#include "log.h"

#include <QPointer>
#include <QScopedValueRollback>
#include <qcorotimer.h>

namespace T = ContainerIngateTexts;

QString ContainerIngateTexts::onYard(const QString &number)
{
    return QStringLiteral("Container ") + number + QStringLiteral(" is already on yard. Please check the number.");
}

namespace {

QString containerCode()
{
    return equipmentTypeCode(EquipmentType::container);
}

const QStringList &fieldNames()
{
    static const QStringList names{QStringLiteral("number"),    QStringLiteral("line"), QStringLiteral("reference"),
                                   QStringLiteral("maxWeight"), QStringLiteral("tare"), QStringLiteral("fromLocation"),
                                   QStringLiteral("seal")};
    return names;
}

// One turn of the event loop, so the stored item is drawn before the notice about it.
QCoro::Task<> yieldOnce()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

QString textAt(const QJsonObject &record, const char *key)
{
    return Json::textForm(record.value(QLatin1String(key))).value_or(QString());
}

} // namespace

ContainerIngateScreenState::ContainerIngateScreenState(const StepContext &context, QObject *parent)
    : FlowStep(context, parent), _cards(fieldNames(), context.visit, this), _guard(this, &_cards, NumberField, this),
      _feedback(this)
{
    setContinueLabel(T::continueLabel);
    QList<QStringList> rows;
    if (visit())
        for (const EquipmentData &item : visit()->equipmentList())
            rows.append(textsOf(item));
    _cards.resetCards(rows);
    connect(&_guard, &LookupGuard::busyChanged, this, [this] {
        setLoading(_guard.busy());
        Q_EMIT validatingChanged();
    });
    if (visit())
        connect(visit(), &IngateFlowState::changed, this, [this] {
            if (!_ownChange)
                syncCards();
            Q_EMIT cardsChanged();
        });
}

QStringList ContainerIngateScreenState::textsOf(const EquipmentData &item)
{
    return {item.equipmentNumber, item.lineLabel, item.referenceNumberLabel, item.maxWeight, item.tare,
            item.fromLocation,    item.sealNumber};
}

bool ContainerIngateScreenState::canRemove() const
{
    return visit() && visit()->equipmentList().size() > 1;
}

void ContainerIngateScreenState::start()
{
    if (visit() && visit()->equipmentList().isEmpty())
        appendContainer();
}

void ContainerIngateScreenState::validateContainerNumber(int index)
{
    runDetached("Container lookup", validate(index), lcFlow());
}

QCoro::Task<> ContainerIngateScreenState::validate(int index)
{
    // Enter and the keyboard's action key come here too: while a lookup runs they do
    // what the disabled button does, nothing.
    if (_guard.busy() || !isShown() || index < 0 || index >= _cards.count())
        co_return;
    const QString number = _cards.text(index, NumberField).trimmed();
    if (number.isEmpty()) {
        _feedback.toast(T::enterNumber);
        co_return;
    }
    if (number.size() < minNumberLength || number.size() > maxNumberLength) {
        co_await _feedback.alert(AlertType::error, T::invalidNumber);
        co_return;
    }
    std::optional<LookupGuard::Lookup> lookup = _guard.begin(index, number);
    if (!lookup)
        co_return;

    QPointer<ContainerIngateScreenState> guard(this);
    _feedback.busy(T::checking);
    const LookupGuard::Lookup *pending = &*lookup;
    const ContainerLookupOutcome outcome =
        co_await lookUpContainer(number, [pending] { return pending->cardRow().has_value(); });
    if (!guard)
        co_return;
    _feedback.dismissBusy();
    // Applied only on the card asked for, while it still holds this number.
    const std::optional<int> at = lookup->cardRow();
    if (!at) {
        qCDebug(lcFlow).noquote() << "Dropped the lookup of" << number << "- its card changed or went";
        co_return;
    }

    using Kind = ContainerLookupOutcome::Kind;
    switch (outcome.kind) {
    case Kind::onYard:
        lookup->finish();
        co_await _feedback.alert(AlertType::error, T::onYard(number));
        co_return;
    case Kind::turnaround:
    case Kind::scheduledBySystem:
    case Kind::scheduleRecord:
        populateFromRecord(*at, outcome.record);
        visit()->updateEquipmentAtIndex(*at, *outcome.item);
        co_await yieldOnce();
        if (!guard || !isShown())
            co_return;
        _feedback.success(outcome.kind == Kind::turnaround ? T::turnaround : T::foundOnSchedule);
        co_return;
    case Kind::nullElement:
    case Kind::notFound:
        co_await handleUnscheduled(std::move(*lookup));
        co_return;
    case Kind::failed:
        qCWarning(lcFlow).noquote() << "Validation error: " + outcome.error;
        _feedback.errorNotice(T::validationFailed + outcome.error);
        co_return;
    case Kind::abandoned:
        co_return;
    }
}

QCoro::Task<> ContainerIngateScreenState::handleUnscheduled(LookupGuard::Lookup lookup)
{
    QPointer<ContainerIngateScreenState> guard(this);
    std::optional<int> at = lookup.cardRow();
    if (!at)
        co_return;
    const QString number = lookup.key();
    visit()->updateEquipmentAtIndex(*at, BlankItems::unscheduled(containerCode(), number));
    co_await yieldOnce();
    if (!guard || !isShown())
        co_return;
    // The check-digit test is shown from here on: the step takes input again.
    lookup.finish();
    if (ContainerValidation::checkContainerNumberPerIsoSD(number)) {
        _feedback.toast(T::validated);
        co_return;
    }
    const QStringList buttons{T::cancel, T::continueAnyway};
    const int pressed = co_await _feedback.alert(AlertType::warning, T::checkDigitMismatch, buttons);
    if (!guard)
        co_return;
    at = lookup.cardRow();
    if (!at)
        co_return;
    const EquipmentData item = visit()->equipmentList().at(*at);
    if (pressed == 0) {
        // The card collapses: the number has to be validated again.
        visit()->updateEquipmentAtIndex(*at, item.copyWith({.isLookedUp = false}));
    } else if (pressed == 1) {
        visit()->updateEquipmentAtIndex(*at, item.copyWith({.isValidatedByDriver = true}));
        _feedback.toast(T::accepted);
    }
}

void ContainerIngateScreenState::numberEdited(int index)
{
    if (!visit() || index < 0 || index >= visit()->equipmentList().size() || index >= _cards.count())
        return;
    if (!visit()->equipmentList().at(index).isLookedUp)
        return;
    for (int field : {LineField, ReferenceField, MaxWeightField, TareField, FromLocationField, SealField})
        _cards.setText(index, field, QString());
    visit()->updateEquipmentAtIndex(index,
                                    BlankItems::cleared(containerCode(), _cards.text(index, NumberField).trimmed()));
}

void ContainerIngateScreenState::addContainer()
{
    if (_guard.busy() || !isShown())
        return;
    appendContainer();
}

void ContainerIngateScreenState::appendContainer()
{
    if (!visit())
        return;
    const qsizetype before = visit()->equipmentList().size();
    {
        QScopedValueRollback<bool> own(_ownChange, true);
        visit()->addEquipment();
    }
    if (visit()->equipmentList().size() == before + 1)
        _cards.appendCard();
    syncCards();
}

void ContainerIngateScreenState::removeContainer(int index)
{
    if (_guard.busy() || !isShown() || !visit())
        return;
    const qsizetype size = visit()->equipmentList().size();
    if (size <= 1 || index < 0 || index >= size)
        return;
    QScopedValueRollback<bool> own(_ownChange, true);
    // The card's texts go with it; the cards below move up with theirs.
    _cards.removeCard(index);
    visit()->removeEquipment(index);
}

void ContainerIngateScreenState::setStatus(int index, const QString &status)
{
    if (!visit() || index < 0 || index >= visit()->equipmentList().size() ||
        !EquipmentStatus::choices().contains(status))
        return;
    visit()->updateEquipmentAtIndex(index, visit()->equipmentList().at(index).copyWith({.equipmentStatus = status}));
}

void ContainerIngateScreenState::populateFromRecord(int index, const QJsonObject &record)
{
    // Only the keys the record holds (non-null) set their field; the others keep theirs.
    if (Json::isPresent(record, QStringLiteral("line"))) {
        const QString line = textAt(record, "line");
        QString shown = line;
        for (const CrmModal &entry : app()->steamshipLines()) {
            if (entry.companyCode == line) {
                shown = ConfigApiService::convertObjectToString(entry.companyCode, entry.companyName);
                break;
            }
        }
        _cards.setText(index, LineField, shown);
    }
    const std::pair<const char *, Field> plain[] = {{"maxWeight", MaxWeightField},
                                                    {"currentTare", TareField},
                                                    {"lastReferenceNumber", ReferenceField},
                                                    {"currentSealNumber", SealField}};
    for (const auto &[key, field] : plain)
        if (Json::isPresent(record, QLatin1String(key)))
            _cards.setText(index, field, textAt(record, key));
    QString from;
    if (Json::isPresent(record, QStringLiteral("lastYardLocation")))
        from = textAt(record, "lastYardLocation");
    else if (Json::isPresent(record, QStringLiteral("fromLocation")))
        from = textAt(record, "fromLocation");
    setFromLocation(index, from);
}

void ContainerIngateScreenState::setFromLocation(int index, const QString &code)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty()) {
        _cards.setText(index, FromLocationField, QString());
        return;
    }
    for (const CrmModal &entry : app()->containerTerminals()) {
        if (entry.companyCode == trimmed) {
            _cards.setText(index, FromLocationField,
                           ConfigApiService::convertObjectToString(entry.companyCode, entry.companyName));
            return;
        }
    }
    _cards.setText(index, FromLocationField, trimmed);
}

void ContainerIngateScreenState::syncCards()
{
    // Items added or removed by someone else: cards follow at the end of the list.
    if (!visit())
        return;
    const QList<EquipmentData> &items = visit()->equipmentList();
    while (_cards.count() < items.size())
        _cards.appendCard(textsOf(items.at(_cards.count())));
    while (_cards.count() > items.size())
        _cards.removeCard(_cards.count() - 1);
}
