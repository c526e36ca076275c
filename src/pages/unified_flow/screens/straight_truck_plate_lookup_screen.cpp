// The straight-truck plate lookup of the out-gate flow.
#include "straight_truck_plate_lookup_screen.h"

#include "config_api_service.h"
#include "detached_task.h"
#include "equipment_data.h"
#include "equipment_texts.h"
#include "ingate_flow_state.h"
#include "log.h"
#include "visit_codes.h"

#include <QJsonObject>
#include <QPointer>
#include <optional>

namespace T = StraightTruckPlateTexts;

QString StraightTruckPlateTexts::refused(const QString &plate, const QString &reason)
{
    return QStringLiteral("License Plate (") + plate + QStringLiteral("): ") + reason;
}

QString StraightTruckPlateTexts::notFound(const QString &plate)
{
    return QStringLiteral("Equipment with license plate (") + plate +
           QStringLiteral(") is not found on yard. Cannot outgate.");
}

QString StraightTruckPlateTexts::failed(const QString &error)
{
    return QStringLiteral("License plate lookup failed: ") + error;
}

namespace {

QString kindOf(const QJsonValue &value)
{
    return value.isArray()    ? QStringLiteral("a list")
           : value.isString() ? QStringLiteral("a text")
           : value.isNull()   ? QStringLiteral("null")
                              : QStringLiteral("no map");
}

// What an answer of the lookup says: the truck found (the yard record), or the reason the
// backend gave for not finding it, or why the answer could not be used.
struct Reading
{
    std::optional<EquipmentData> item;
    QJsonObject record;
    QString refusal; // the backend's first error; empty: none given
    QString error;   // the answer is not what a lookup answers
};

Reading readAnswer(const QJsonValue &answer, const QString &plate)
{
    Reading r;
    if (!answer.isObject()) {
        r.error = QStringLiteral("the answer is %1, not a map").arg(kindOf(answer));
        return r;
    }
    const QJsonObject o = answer.toObject();
    if (o.value(QStringLiteral("success")) != QJsonValue(true)) {
        r.refusal = EquipmentTexts::firstErrorText(answer);
        return r;
    }
    const QJsonValue data = o.value(QStringLiteral("data"));
    if (!data.isObject()) {
        r.error = QStringLiteral("the yard record is %1, not a map").arg(kindOf(data));
        return r;
    }
    // A found truck without any record would leave the details with nothing to confirm.
    if (data.toObject().isEmpty()) {
        r.error = QStringLiteral("the yard record is empty");
        return r;
    }
    Result<EquipmentData> made =
        EquipmentData::fromYard(data.toObject(), equipmentTypeCode(EquipmentType::straightTruck));
    if (!made) {
        r.error = made.error();
        return r;
    }
    r.item = made.value().copyWith({.licensePlate = plate});
    r.record = data.toObject();
    return r;
}

} // namespace

StraightTruckPlateLookupScreenState::StraightTruckPlateLookupScreenState(const StepContext &context, QObject *parent)
    : FlowStep(context, parent)
{
}

void StraightTruckPlateLookupScreenState::setLookingUp(bool on)
{
    if (_isLoading == on)
        return;
    _isLoading = on;
    setCanProceed(!on);
    Q_EMIT lookingUpChanged();
}

void StraightTruckPlateLookupScreenState::_onSubmit()
{
    runDetached("Straight truck plate lookup", submit(), lcFlow());
}

QCoro::Task<> StraightTruckPlateLookupScreenState::submit()
{
    if (!isShown() || _isLoading || !visit())
        co_return;
    const QString plate = _plate.text().trimmed().toUpper();
    if (plate.isEmpty()) {
        _feedback.toast(T::enterPlate);
        co_return;
    }

    QPointer guard(this);
    const Ticket ticket = this->ticket();
    setLookingUp(true);
    _feedback.busy(T::lookingUp);
    const QJsonObject body{{QStringLiteral("licensePlate"), plate}}; // named: GCC 12 and braces in co_await
    const QJsonValue answer = co_await ConfigApiService::findEquipmentOnYard(body);
    // Gone: the flow has left the step, and nothing of the answer is wanted any more.
    if (!guard)
        co_return;
    _feedback.dismissBusy();
    if (!ticket.valid()) {
        qCInfo(lcFlow) << "Plate lookup answer dropped: the step moved on";
        setLookingUp(false);
        co_return;
    }

    const Reading r = readAnswer(answer, plate);
    if (r.item) {
        IngateFlowState *v = visit();
        if (v->equipmentList().isEmpty())
            v->addEquipmentWithData(*r.item);
        else
            v->updateEquipmentAtIndex(0, *r.item);
        // The plate is the truck's number on the out-gate; the driver map's other keys stay.
        v->updateTruckNumber(plate);
        v->updateDriverDetailsMap(QJsonObject{{QStringLiteral("transportationNumber"), plate}});
        _feedback.success(T::found);
        Q_EMIT found(r.record);
        if (guard)
            setLookingUp(false);
        co_return;
    }

    QString text;
    if (!r.error.isEmpty()) {
        qCWarning(lcFlow).noquote() << "Plate lookup failed:" << r.error;
        text = T::failed(r.error);
    } else {
        text = r.refusal.isEmpty() ? T::notFound(plate) : T::refused(plate, r.refusal);
    }
    setLookingUp(false);
    co_await _feedback.alert(AlertType::error, text);
}
