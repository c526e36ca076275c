// The straight-truck details steps of the in-gate and out-gate flows.
#include "straight_truck_details.h"

#include "blank_items.h"
#include "config_api_service.h"
#include "customer_suggestions.h"
#include "detached_task.h"
#include "equipment_status.h"
#include "ingate_flow_state.h"
#include "log.h"
#include "visit_codes.h"

#include <QPointer>
#include <QScopedValueRollback>
#include <QVariantMap>

namespace T = StraightTruckTexts;

namespace {

// Keeps the fields of a straight truck in step with item 0 of the visit's equipment list. Text
// edits, customer choices and status taps arrive through separate handlers, which ignore input
// while the step is not shown and store through writeItem0(). The visit's change signal then comes
// back as itemChanged, so the view reads the stored item again. Continuing stores the trimmed
// texts, checks the stored item and either asks the flow to move on or shows an alert.
QString straightTruckCode()
{
    return equipmentTypeCode(EquipmentType::straightTruck);
}

} // namespace

StraightTruckDetailsState::StraightTruckDetailsState(const StepContext &context, bool outgate, QObject *parent)
    : FlowStep(context, parent), _outgate(outgate)
{
    // Runs before the connections below, so filling the fields does not count as the driver's
    // edits.
    initializeFields();
    // The customer field is left out: its edits come through customerEdited(). Connected here, the
    // text set by pickCustomer() would also arrive as an edit.
    for (TextController *field : {&_number, &_plate, &_reference, &_seal})
        connect(field, &TextController::textChanged, this, [this, field] { onTextEdited(field); });
    if (visit())
        connect(visit(), &IngateFlowState::changed, this, &StraightTruckDetailsState::itemChanged);
}

void StraightTruckDetailsState::initializeFields()
{
    if (!visit())
        return;
    if (visit()->equipmentList().isEmpty()) {
        visit()->clearEquipmentList();
        visit()->addEquipmentWithData(BlankItems::blank(straightTruckCode()));
    }
    const EquipmentData item = currentEquipment();
    QScopedValueRollback<bool> quiet(_quiet, true);
    _number.setText(item.equipmentNumber);
    _plate.setText(item.licensePlate);
    _reference.setText(item.referenceNumber);
    // Shown or not: a seal that came with an empty truck goes along unless EMPTY is tapped.
    if (_outgate)
        _seal.setText(item.sealNumber);
    if (!item.customerName.isEmpty()) {
        // A listed customer with code ABC and name NAME shows as "ABC (NAME)"; one without a code,
        // or with the typed code MISC, shows as the name alone.
        const bool listed = !item.customerCode.isEmpty() && item.customerCode != T::typedCustomerCode;
        _customer.setText(listed ? ConfigApiService::convertObjectToString(item.customerCode, item.customerName)
                                 : item.customerName);
    }
}

QString StraightTruckDetailsState::title() const
{
    return _outgate ? QStringLiteral("Straight Truck Details - Outgate") : QStringLiteral("Straight Truck Details");
}

bool StraightTruckDetailsState::hasItem() const
{
    return visit() && !visit()->equipmentList().isEmpty();
}

EquipmentData StraightTruckDetailsState::currentEquipment() const
{
    if (hasItem())
        return visit()->equipmentList().first();
    return BlankItems::blank(straightTruckCode());
}

bool StraightTruckDetailsState::showsOnYard() const
{
    return _outgate && hasItem() && currentEquipment().isOnYard;
}

bool StraightTruckDetailsState::showsSealField() const
{
    return _outgate && hasItem() && currentEquipment().isLoaded();
}

// Starts from the current item, so a caller names just the fields it changes.
void StraightTruckDetailsState::writeItem0(const EquipmentChanges &changes)
{
    // With an empty list this changes nothing (an index outside the list).
    if (visit())
        visit()->updateEquipmentAtIndex(0, currentEquipment().copyWith(changes));
}

void StraightTruckDetailsState::onTextEdited(TextController *field)
{
    if (_quiet || !isShown())
        return;
    // Only the stored copy is in capitals; the field keeps the text as typed. Spaces at the ends
    // stay until validateAndContinue() trims them.
    const QString text = field->text().toUpper();
    if (field == &_number)
        writeItem0({.equipmentNumber = text});
    else if (field == &_plate)
        writeItem0({.licensePlate = text});
    else if (field == &_reference)
        writeItem0({.referenceNumber = text});
    else if (field == &_seal && _outgate)
        writeItem0({.sealNumber = text});
}

QVariantList StraightTruckDetailsState::customerSuggestions(const QString &text) const
{
    const QList<CrmModal> customers = app()->customers();
    const QList<CrmModal> found = CustomerSuggestions::customerSuggestions(customers, text);
    // The suggestions come in list order: walk both to name each one's position.
    QVariantList out;
    qsizetype at = 0;
    for (const CrmModal &c : found) {
        // With customers A, B, C, D and matches B and D, the walk stops at 1, goes on from 2 and
        // stops at 3, giving the values "1" and "3".
        while (at < customers.size() && !(customers.at(at) == c))
            ++at;
        // No position is left to name, and one equal to the list's size would be refused by
        // pickCustomer().
        if (at == customers.size())
            break;
        out.append(QVariantMap{
            {QStringLiteral("label"), ConfigApiService::convertObjectToString(c.companyCode, c.companyName)},
            {QStringLiteral("value"), QString::number(at)}});
        // Steps past the match, so a second equal customer gets its own position instead of the
        // same one.
        ++at;
    }
    return out;
}

void StraightTruckDetailsState::customerEdited(const QString &text)
{
    if (!isShown())
        return;
    if (_customer.text() != text)
        _customer.setText(text);
    // Replaces the code of an earlier pick, which would no longer belong to the changed name.
    // Deleting all the text stores MISC with an empty name, which firstFailure() refuses.
    writeItem0({.customerCode = T::typedCustomerCode, .customerName = text.toUpper()});
}

void StraightTruckDetailsState::pickCustomer(const QString &value)
{
    if (!isShown())
        return;
    bool ok = false;
    // Text that is not a number gives 0, a valid position; without the check of ok it would pick
    // the first customer.
    const int at = value.toInt(&ok);
    const QList<CrmModal> customers = app()->customers();
    if (!ok || at < 0 || at >= customers.size())
        return;
    const CrmModal &c = customers.at(at);
    _customer.setText(ConfigApiService::convertObjectToString(c.companyCode, c.companyName));
    writeItem0({.customerCode = c.companyCode, .customerName = c.companyName});
}

void StraightTruckDetailsState::clearCustomer()
{
    if (!isShown())
        return;
    _customer.clear();
    writeItem0({.customerCode = QString(), .customerName = QString()});
}

void StraightTruckDetailsState::chooseStatus(const QString &status)
{
    if (!isShown() || !EquipmentStatus::choices().contains(status))
        return;
    if (_outgate && status == EquipmentStatus::emptyCode()) {
        // An empty truck carries no seal: the field and the item lose it in one store.
        {
            // Without this, clearing the field would run onTextEdited() and store the item once
            // with no seal but still the old status.
            QScopedValueRollback<bool> quiet(_quiet, true);
            _seal.clear();
        }
        writeItem0({.equipmentStatus = status, .sealNumber = QString()});
        return;
    }
    writeItem0({.equipmentStatus = status});
}

// Reference and seal are not checked, so both may stay empty. With plate and status both missing,
// the plate's text is returned and the status comes up on the next try.
QString StraightTruckDetailsState::firstFailure(const EquipmentData &item)
{
    if (item.equipmentNumber.trimmed().isEmpty())
        return T::enterTruckNumber;
    if (item.licensePlate.trimmed().isEmpty())
        return T::enterPlate;
    if (item.equipmentStatus.isEmpty())
        return T::selectStatus;
    if (item.customerName.trimmed().isEmpty())
        return T::enterCustomer;
    return QString();
}

void StraightTruckDetailsState::forward()
{
    runDetached("Straight truck continue", validateAndContinue(), lcFlow());
}

QCoro::Task<> StraightTruckDetailsState::validateAndContinue()
{
    if (!isShown() || !hasItem())
        co_return;
    // The customer is not read again: typing or picking stored it already.
    EquipmentChanges trimmed{.equipmentNumber = _number.text().trimmed().toUpper(),
                             .licensePlate = _plate.text().trimmed().toUpper(),
                             .referenceNumber = _reference.text().trimmed().toUpper()};
    // The in-gate never fills the seal field from the item, so writing it there would wipe a seal
    // the item holds.
    if (_outgate)
        trimmed.sealNumber = _seal.text().trimmed().toUpper();
    // Stored before the check, so the trimmed entries stay in the item even when an alert follows.
    writeItem0(trimmed);
    // Reads the item back instead of the fields, because the status has no text field and the
    // customer was stored by its own handlers.
    const QString failure = firstFailure(currentEquipment());
    if (failure.isEmpty()) {
        Q_EMIT continueRequested();
        co_return;
    }
    QPointer guard(this);
    co_await _feedback.alert(AlertType::error, failure);
    if (!guard)
        co_return;
}
