// The trailer in-gate step.
#include "trailer_ingate_screen.h"

#include "blank_items.h"
#include "card_key_watch.h"
#include "clock.h"
#include "config_api_service.h"
#include "customer_suggestions.h"
#include "detached_task.h"
#include "equipment_status.h"
#include "json_text_form.h"
#include "json_util.h"
#include "log.h"
#include "visit_codes.h"
#include "yard_lookup.h"

#include <QJsonArray>
#include <QPointer>
#include <QVariantMap>

namespace T = TrailerIngateTexts;

QString TrailerIngateTexts::onYard(const QString &number)
{
    return QStringLiteral("Trailer ") + number + QStringLiteral(" is already on yard. Please check the number.");
}

// Here and in the texts below, n counts from one: forward() passes its zero-based index plus one,
// so the item at index 0 is reported as "Trailer 1".
QString TrailerIngateTexts::numberMissing(int n)
{
    return QStringLiteral("Please enter trailer number for Trailer %1").arg(n);
}

QString TrailerIngateTexts::notValidated(int n)
{
    return QStringLiteral("Please validate Trailer %1").arg(n);
}

QString TrailerIngateTexts::statusMissing(int n)
{
    return QStringLiteral("Please select equipment status for Trailer %1").arg(n);
}

QString TrailerIngateTexts::customerMissing(int n)
{
    return QStringLiteral("Please enter customer name for Trailer %1").arg(n);
}

QString TrailerIngateTexts::plateMissing(int n)
{
    return QStringLiteral("Please enter license plate for Trailer %1").arg(n);
}

namespace {

QString trailerCode()
{
    return equipmentTypeCode(EquipmentType::trailer);
}

// The order is a contract: textsOf() returns an item's texts in this same sequence, and
// NumberField, PlateField, CustomerField and ReferenceField are used as positions in it. Moving a
// name here alone would put texts under the wrong field.
const QStringList &fieldNames()
{
    static const QStringList names{QStringLiteral("number"), QStringLiteral("plate"), QStringLiteral("customer"),
                                   QStringLiteral("reference")};
    return names;
}

// What lookUpTrailer() hands back to validate(). The kind decides which other members count:
// record and item are filled only for scheduleRecord, error only for failed.
struct TrailerLookupOutcome
{
    enum class Kind {
        onYard,         // the yard answered success
        scheduleRecord, // the schedule's first record, made into an item
        notFound,       // neither knows it (a failed call counts as a miss)
        failed,         // an answer or record of the wrong shape
        abandoned,      // the caller stopped wanting it between the two calls
    };
    Kind kind = Kind::notFound;
    QJsonObject record;
    std::optional<EquipmentData> item;
    QString error;
};

using Kind = TrailerLookupOutcome::Kind;

// Builds the outcomes that carry no record. The schedule hit is put together by hand at the end of
// lookUpTrailer().
TrailerLookupOutcome outcomeOf(Kind kind, QString error = {})
{
    TrailerLookupOutcome out;
    out.kind = kind;
    out.error = std::move(error);
    return out;
}

// The yard, then the schedule; goOn is asked between the two. Never fails: a malformed
// answer is the outcome failed.
QCoro::Task<TrailerLookupOutcome> lookUpTrailer(QString number, std::function<bool()> goOn)
{
    const QJsonObject yardBody = YardLookup::numberBody(number, EquipmentType::trailer);
    const QJsonValue yardAnswer = co_await ConfigApiService::findEquipmentOnYard(yardBody);
    const YardLookup::Outcome yard = YardLookup::read(yardAnswer, trailerCode());
    // Only a yard answer that is no map ends the lookup as failed. Any other answer that does not
    // count as on yard leads on to the schedule.
    if (yard.kind == YardLookup::Outcome::Kind::answerNotAMap)
        co_return outcomeOf(Kind::failed, yard.error);
    if (yard.onYard())
        co_return outcomeOf(Kind::onYard);
    // Spares the second call when the result has nowhere left to land. An empty goOn counts as a
    // yes.
    if (goOn && !goOn())
        co_return outcomeOf(Kind::abandoned);

    const QJsonArray numbers{number};
    const QJsonValue answer = co_await ConfigApiService::findEquipmentOnSchedule(numbers);
    if (!answer.isObject())
        co_return outcomeOf(Kind::failed,
                            QStringLiteral("the schedule answer is %1, not a map").arg(YardLookup::kindOf(answer)));
    const QJsonObject schedule = answer.toObject();
    const QJsonValue data = schedule.value(QStringLiteral("data"));
    // success must be the JSON value true; a text "true" or the number 1 is a miss. The test for
    // an empty list must stay ahead of first() below, which needs at least one element.
    if (schedule.value(QStringLiteral("success")) != QJsonValue(true) || !data.isArray() || data.toArray().isEmpty())
        co_return outcomeOf(Kind::notFound);
    const QJsonValue first = data.toArray().first();
    // A null record means that the number is unknown, while a record of another wrong shape is
    // reported as failed. Later records in the list are not looked at.
    if (first.isNull())
        co_return outcomeOf(Kind::notFound);
    if (!first.isObject())
        co_return outcomeOf(Kind::failed,
                            QStringLiteral("the schedule record is %1, not a map").arg(YardLookup::kindOf(first)));
    Result<EquipmentData> made = EquipmentData::fromSchedule(first.toObject(), trailerCode());
    if (!made)
        co_return outcomeOf(Kind::failed, made.error());
    TrailerLookupOutcome out;
    out.kind = Kind::scheduleRecord;
    out.record = first.toObject();
    // The number asked for replaces whatever number the record carries, so the stored item agrees
    // with the card that started the lookup.
    out.item = std::move(made).value().copyWith({.equipmentNumber = number});
    co_return out;
}

} // namespace

TrailerIngateScreenState::TrailerIngateScreenState(const StepContext &context, QObject *parent)
    : CardStep(context, fieldNames(), NumberField, &TrailerIngateScreenState::textsOf, parent)
{
    setContinueLabel(T::continueLabel);
    showItems();
    if (visit())
        connect(visit(), &IngateFlowState::changed, this, &TrailerIngateScreenState::followItems);
}

// The texts a card shows for an item, in the order of fieldNames(). The reference comes from its
// label, not from referenceNumber, because forward() trims the latter and keeps the label as
// typed.
QStringList TrailerIngateScreenState::textsOf(const EquipmentData &item)
{
    return {item.equipmentNumber, item.licensePlate, item.customerName, item.referenceNumberLabel};
}

void TrailerIngateScreenState::start()
{
    // The equipment-type step left one blank trailer; adding gives nothing for a trailer
    // visit, and the screen offers no way to add one.
    if (visit() && visit()->equipmentList().isEmpty())
        visit()->addEquipment();
}

// Starts validate() and returns at once; the result reaches the card or the visit later.
void TrailerIngateScreenState::validateTrailerNumber(int index)
{
    runDetached("Trailer lookup", validate(index), lcFlow());
}

// Looks up the card's number and applies the outcome. The step can be destroyed at each co_await,
// so guard is tested before members are used again, and what must outlast the step (number,
// ticket, visit pointer, watch) is held in locals.
QCoro::Task<> TrailerIngateScreenState::validate(int index)
{
    QPointer<TrailerIngateScreenState> guard(this);
    const KeyRule rule{.blankText = T::enterNumber};
    std::optional<LookupGuard::Lookup> lookup = co_await beginLookup(index, rule);
    if (!guard || !lookup)
        co_return;

    // A copy taken before the calls: later typing in the field cannot change which number is asked
    // for, compared or stored.
    const QString number = lookup->key();
    // An unscheduled trailer is stored even when the step went meanwhile: the visit
    // outlives it.
    QPointer<IngateFlowState> visitState(visit());
    const Ticket ticket = this->ticket();
    // Has to be made before the first service call, so that a change of the number field during
    // the lookup is noticed even if the step is gone by the time the answer comes.
    const CardKeyWatch watch(cardModel().controller(index, NumberField), number);
    // Points into the optional above, which lives as long as this coroutine. Resetting or moving
    // lookup while target is in use would leave the pointer dangling.
    const LookupGuard::Lookup *pending = &*lookup;
    // Where the result may land: on the card while the step is shown and the card holds
    // the number; once the step went, at the item's index while the card held the number
    // when last seen and the visit holds the item unchanged.
    const auto target = [&guard, &ticket, &visitState, &watch, pending]() -> std::optional<int> {
        if (guard && ticket.valid())
            return pending->cardRow();
        // Reached when the step is gone or its ticket has expired. Without the visit, or with a
        // number that changed, there is no place for the result.
        if (!visitState || !watch.keptKey())
            return std::nullopt;
        return pending->visitIndex();
    };

    feedback().busy(T::checking);
    // The same test serves as goOn between the two calls and again after them. Its captures by
    // reference stay valid because this coroutine is suspended, not ended, while the lookup runs.
    const TrailerLookupOutcome outcome = co_await lookUpTrailer(number, [&target] { return target().has_value(); });
    if (guard)
        feedback().dismissBusy();
    // Two separate questions: live says whether the step may still show something, at says where
    // an item may be written. An unscheduled trailer can have the second without the first.
    const bool live = guard && ticket.valid();
    const std::optional<int> at = target();
    // Comes before the switch, so even a failed lookup stays silent when the driver has since
    // changed the number.
    if (!at) {
        qCDebug(lcFlow).noquote() << "Dropped the lookup of trailer" << number << "- its card changed or went";
        co_return;
    }

    switch (outcome.kind) {
    // Nothing is written to the visit here, so this outcome does not make the item count as looked
    // up, which forward() requires.
    case Kind::onYard:
        if (!live)
            co_return;
        lookup->finish();
        co_await feedback().alert(AlertType::error, T::onYard(number));
        co_return;
    case Kind::scheduleRecord: {
        // A schedule hit is the screen's to show: dropped once the step went.
        if (!live)
            co_return;
        const QJsonObject &record = outcome.record;
        if (Json::isPresent(record, QStringLiteral("lastCustomer"))) {
            const QString code = Json::textForm(record.value(QStringLiteral("lastCustomer"))).value_or(QString());
            // The bare code is the fallback: a code found in the customer list is shown together
            // with its company name, an unlisted "XYZ" simply as "XYZ". This affects the field's
            // text only, not the item.
            QString shown = code;
            for (const CrmModal &entry : app()->customers()) {
                if (entry.companyCode == code) {
                    shown = ConfigApiService::convertObjectToString(entry.companyCode, entry.companyName);
                    break;
                }
            }
            cardModel().setText(*at, CustomerField, shown);
        } else if (!outcome.item->customerName.isEmpty()) {
            // The record names its customer otherwise: the field shows what the item took.
            cardModel().setText(*at, CustomerField, outcome.item->customerName);
        }
        // The record's lastReferenceNumber goes first; the reference the item took is used only
        // when that key is not present.
        if (Json::isPresent(record, QStringLiteral("lastReferenceNumber")))
            cardModel().setText(
                *at, ReferenceField,
                Json::textForm(record.value(QStringLiteral("lastReferenceNumber"))).value_or(QString()));
        else if (!outcome.item->referenceNumber.isEmpty())
            cardModel().setText(*at, ReferenceField, outcome.item->referenceNumber);
        // Nothing is awaited between target() and this write, so the index still belongs to the
        // same trailer.
        visit()->updateEquipmentAtIndex(*at, *outcome.item);
        lookup->finish();
        co_await yieldOnce();
        // The step may have been left or destroyed during the yield, so both are tested again
        // before the notice.
        if (!guard || !isShown())
            co_return;
        feedback().success(T::foundOnSchedule);
        co_return;
    }
    case Kind::notFound:
        // Written through visitState because this object may no longer exist. The item is stored
        // before the test of live, which only holds back the notice.
        visitState->updateEquipmentAtIndex(*at, BlankItems::unscheduled(trailerCode(), number));
        if (!live)
            co_return;
        lookup->finish();
        co_await yieldOnce();
        if (!guard || !isShown())
            co_return;
        feedback().toast(T::validated);
        co_return;
    case Kind::failed:
        // Logged even when the step has gone, while the notice needs a live step. The item is left
        // as it was, so the driver can try again.
        qCWarning(lcFlow).noquote() << "Validation error: " + outcome.error;
        if (live)
            feedback().errorNotice(T::validationFailed + outcome.error);
        co_return;
    case Kind::abandoned:
        co_return;
    }
}

// A lookup result belongs to the number it was asked for, so an edit gives it up.
void TrailerIngateScreenState::numberEdited(int index)
{
    forgetLookup(index, trailerCode());
}

// A status outside the known choices is ignored and the stored one stays.
void TrailerIngateScreenState::setStatus(int index, const QString &status)
{
    if (!EquipmentStatus::choices().contains(status))
        return;
    change(index, {.equipmentStatus = status});
}

// Stores the plate as typed at this moment; forward() trims it later.
void TrailerIngateScreenState::plateEdited(int index)
{
    change(index, {.licensePlate = cardModel().text(index, PlateField)});
}

void TrailerIngateScreenState::referenceEdited(int index)
{
    const QString text = cardModel().text(index, ReferenceField);
    change(index, {.referenceNumber = text, .referenceNumberLabel = text});
}

// The value of a suggestion is the company code, which is what pickCustomer() expects back.
QVariantList TrailerIngateScreenState::customerSuggestionsFor(const QString &text) const
{
    QVariantList out;
    for (const CrmModal &c : customerSuggestions(app()->customers(), text))
        out.append(QVariantMap{{"label", ConfigApiService::convertObjectToString(c.companyCode, c.companyName)},
                               {"value", c.companyCode}});
    return out;
}

// The field and the item differ on purpose: the field shows code and company name, while the item
// takes the code as both customerCode and customerName. A code that is not in the list changes
// nothing.
void TrailerIngateScreenState::pickCustomer(int index, const QString &code)
{
    if (index < 0 || index >= cardModel().count())
        return;
    for (const CrmModal &c : app()->customers()) {
        if (c.companyCode != code)
            continue;
        cardModel().setText(index, CustomerField,
                            ConfigApiService::convertObjectToString(c.companyCode, c.companyName));
        change(index, {.customerCode = code, .customerName = code});
        return;
    }
}

// Changes the name only. A code from an earlier pick stays, and forward() then prefers it to the
// typed text; clearCustomer() is what removes it.
void TrailerIngateScreenState::customerEdited(int index)
{
    if (index < 0 || index >= cardModel().count())
        return;
    change(index, {.customerName = cardModel().text(index, CustomerField)});
}

void TrailerIngateScreenState::clearCustomer(int index)
{
    if (index < 0 || index >= cardModel().count())
        return;
    cardModel().setText(index, CustomerField, QString());
    change(index, {.customerCode = QString(), .customerName = QString()});
}

// Works in two passes: all card texts are written into the items, then the items are checked. A
// failed check therefore stops the driver but leaves the entries stored.
void TrailerIngateScreenState::forward()
{
    if (!isShown() || isLoading() || !visit())
        return;
    const qsizetype count = visit()->equipmentList().size();
    // A visit without a trailer has nothing to take to review.
    if (count == 0) {
        feedback().toast(T::numberMissing(1));
        return;
    }
    // The fields into the items first, so review shows what the cards show.
    for (int i = 0; i < count; ++i) {
        // A copy, since the update at the end of the round changes the list being read.
        const EquipmentData item = visit()->equipmentList().at(i);
        // An item without a card keeps its stored values instead of being emptied.
        const bool hasCard = i < cardModel().count();
        EquipmentChanges changes;
        changes.equipmentNumber = hasCard ? cardModel().text(i, NumberField).trimmed() : item.equipmentNumber;
        changes.licensePlate = hasCard ? cardModel().text(i, PlateField).trimmed() : item.licensePlate;
        // A picked customer stays the code, whatever the field's text became since.
        changes.customerName = !item.customerCode.isEmpty() ? item.customerCode
                               : hasCard                    ? cardModel().text(i, CustomerField).trimmed()
                                                            : item.customerName;
        // The label keeps the text untouched and the number is trimmed: " R1 " gives the label "
        // R1 " and the number "R1".
        changes.referenceNumberLabel = hasCard ? cardModel().text(i, ReferenceField) : item.referenceNumberLabel;
        changes.referenceNumber = hasCard ? cardModel().text(i, ReferenceField).trimmed() : item.referenceNumber;
        visit()->updateEquipmentAtIndex(i, item.copyWith(changes));
    }
    const QList<EquipmentData> items = visit()->equipmentList();
    for (int i = 0; i < items.size(); ++i) {
        const EquipmentData &item = items.at(i);
        const int n = i + 1;
        // The first gap found is the only one shown, trailer by trailer: a missing plate on
        // Trailer 1 is reported before a missing number on Trailer 2. The reference is optional
        // and is not checked.
        QString missing;
        if (item.equipmentNumber.isEmpty())
            missing = T::numberMissing(n);
        else if (!item.isLookedUp)
            missing = T::notValidated(n);
        else if (!EquipmentStatus::isKnown(item.equipmentStatus))
            missing = T::statusMissing(n);
        else if (item.customerName.isEmpty())
            missing = T::customerMissing(n);
        else if (item.licensePlate.isEmpty())
            missing = T::plateMissing(n);
        if (!missing.isEmpty()) {
            feedback().toast(missing);
            return;
        }
    }
    Q_EMIT continueRequested();
}
