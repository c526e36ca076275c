// The plate lookup step of a passenger vehicle's out-gate.
#include "passenger_vehicle_plate_lookup.h"

#include "api_service.h"
#include "config_api_service.h"
#include "detached_task.h"
#include "icons.h"
#include "ingate_flow_state.h"
#include "log.h"

#include <QJsonArray>
#include <QPointer>

PassengerVehiclePlateLookupState::PassengerVehiclePlateLookupState(const StepContext &context, QObject *parent)
    : FlowStep(context, parent)
{
    setContinueLabel(QStringLiteral("Search"));
    setContinueIcon(Icons::search());
    // A plate stored by a lookup that found nothing, or typed on the details step, shows
    // again when the driver comes back with Back.
    if (visit() && !visit()->licensePlate().isEmpty())
        _plate.setText(visit()->licensePlate());
}

void PassengerVehiclePlateLookupState::setLookingUp(bool on)
{
    if (_lookingUp == on)
        return;
    _lookingUp = on;
    Q_EMIT lookingUpChanged();
}

PassengerVehiclePlateLookupState::Answer PassengerVehiclePlateLookupState::readAnswer(const QJsonValue &answer)
{
    Answer out;
    // The call failed: whether the vehicle is inside is unknown, and a new record for one
    // that is would leave two.
    if (isApiFailure(answer))
        return out;
    out.outcome = Outcome::notFound;
    const QJsonObject o = answer.toObject();
    if (o.value(QLatin1String("success")) != QJsonValue(true))
        return out;
    const QJsonValue data = o.value(QLatin1String("data"));
    if (data.isObject() && !data.toObject().isEmpty()) {
        out.outcome = Outcome::found;
        out.record = data.toObject();
    }
    return out;
}

void PassengerVehiclePlateLookupState::_lookupPlate()
{
    if (!isShown() || _lookingUp)
        return;
    const QString plate = _plate.text().trimmed();
    if (plate.isEmpty()) {
        _feedback.toast(emptyPlateText);
        return;
    }
    runDetached("Plate lookup", lookUp(plate.toUpper()), lcFlow());
}

QCoro::Task<> PassengerVehiclePlateLookupState::lookUp(QString plate)
{
    QPointer guard(this);
    const Ticket ticket = this->ticket();
    setLookingUp(true);
    _feedback.busy(lookingUpStatus);
    const QJsonObject body{{QStringLiteral("equipmentNumber"), plate}}; // named: GCC 12 and braces in co_await
    const QJsonValue answer = co_await ConfigApiService::findMiscEquipmentByPlate(body);
    if (!guard)
        co_return;
    _feedback.dismissBusy();
    setLookingUp(false);
    if (!ticket.valid()) {
        qCInfo(lcFlow) << "Plate lookup answer dropped: the step moved on";
        Q_EMIT lookupEnded();
        co_return;
    }
    const Answer a = readAnswer(answer);
    switch (a.outcome) {
    case Outcome::found:
        Q_EMIT found(a.record);
        break;
    case Outcome::notFound: {
        PassengerDetails details;
        details.licensePlate = plate;
        visit()->updatePassengerDetails(details);
        Q_EMIT notFound();
        break;
    }
    case Outcome::failed:
        qCWarning(lcFlow) << "Plate lookup failed; the driver stays on the step";
        _feedback.errorNotice(failedText);
        break;
    }
    if (guard)
        Q_EMIT lookupEnded();
}
