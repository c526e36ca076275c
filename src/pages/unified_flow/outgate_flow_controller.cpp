// The out-gate flow controller.
#include "outgate_flow_controller.h"

#include "json_text_form.h"

#include <QJsonArray>

namespace {

const QString kLogPrefix = QStringLiteral("[OUTGATE] ");

// A value for which textForm yields no text becomes an empty text, so an incomplete record still
// fills the whole driver map.
QString upperText(const QJsonObject &record, const char *key)
{
    return Json::textForm(record.value(QLatin1String(key))).value_or(QString()).toUpper();
}

} // namespace

OutgateFlowControllerState::OutgateFlowControllerState(QObject *parent) : FlowControllerState(FlowKind::outgate, parent)
{
}

void OutgateFlowControllerState::_nextStep()
{
    // Step 5 still advances to 6; called at 6 or beyond, this hands the visit over instead.
    if (currentStep() > 5)
        _submitToReview();
    else
        setStep(currentStep() + 1);
}

void OutgateFlowControllerState::_submitToReview()
{
    // This check must stay ahead of the two dereferences of the visit's optional types below.
    // Returning here also leaves the hand-over unopened and the application state unwritten.
    if (!typesPresent(kLogPrefix))
        return;
    beginHandOver();
    const EquipmentType equipment = *visit()->equipmentType();
    AppState *a = app();
    a->updateVehicleType(vehicleTypeCode(*visit()->vehicleType()));
    a->updateMovementType(flowMovementType(flow()));
    a->updateEquipmentType(equipmentTypeCode(equipment));
    a->updateDriverDetails(QJsonObject{
        {"isDriverFound", true}, {"driverDetails", visit()->buildDriverDetailsMap()}, {"saveToProfile", false}});
    a->updateEquipmentDetails(QJsonObject{{"currentIndex", 0}, {"data", visit()->buildEquipmentDetailsList()}});
    a->updateTerminal(upperTerminal());
    // Only containers and bobtails keep their chassis list; for other equipment it is emptied, so
    // numbers from an earlier choice do not go along to review.
    if (equipment != EquipmentType::container && equipment != EquipmentType::bobtail)
        a->updateChassisNumbers({});
    finishHandOver();
}

void OutgateFlowControllerState::_submitPassengerVehicleOutgateToReview(bool found,
                                                                        const std::optional<QJsonObject> &foundData)
{
    beginHandOver();
    QJsonObject driver;
    if (found) {
        // A found plate without a record gives an empty object, so the fields read from it come
        // out as empty texts.
        const QJsonObject record = foundData.value_or(QJsonObject{});
        driver = QJsonObject{
            {"driverId", QString()},
            {"transportationNumber", upperText(record, "equipmentNumber")},
            {"driverLicenseNumber", upperText(record, "driverLicenseNumber")},
            {"firstName", upperText(record, "driverFirstName")},
            {"lastName", upperText(record, "driverLastName")},
            {"transportationCompanyName", upperText(record, "transportationCompany")},
            {"transportationCompanyCode", QStringLiteral("MISC")},
            {"transportationCompanyId", QString()},
        };
    } else {
        driver = visit()->buildDriverDetailsMap();
    }
    // Inserted after both branches, so the visit's note replaces any passengerNote already in the
    // driver map.
    driver.insert("passengerNote", visit()->note());

    AppState *a = app();
    // Unlike _submitToReview, this path has no typesPresent check, so a missing vehicle type falls
    // back to the passenger vehicle.
    a->updateVehicleType(vehicleTypeCode(visit()->vehicleType().value_or(VehicleType::passengerVehicle)));
    a->updateMovementType(flowMovementType(flow()));
    a->updateEquipmentType(equipmentTypeCode(EquipmentType::passengerVehicle));
    // isDriverFound is true even for details entered by hand; isPlateFound is the flag that tells
    // the two cases apart, and foundData is a JSON null when no record was given.
    a->updateDriverDetails(QJsonObject{
        {"isDriverFound", true},
        {"driverDetails", driver},
        {"saveToProfile", false},
        {"isPlateFound", found},
        {"foundData", foundData ? QJsonValue(*foundData) : QJsonValue(QJsonValue::Null)},
    });
    a->updateEquipmentDetails(QJsonObject{{"currentIndex", 0}, {"data", QJsonArray{}}});
    a->updateTerminal(upperTerminal());
    finishHandOver();
}

int OutgateFlowControllerState::_restoreStateFromAppState()
{
    return restoreTruckVisit(kLogPrefix);
}

// The not-found action drops the record it came with; actions other than the two passenger ones go
// on to the base class.
void OutgateFlowControllerState::runAction(const FlowAction &action, const QJsonObject &record)
{
    if (action.kind == FlowAction::Kind::submitPassengerFound)
        _submitPassengerVehicleOutgateToReview(true, record);
    else if (action.kind == FlowAction::Kind::submitPassengerNotFound)
        _submitPassengerVehicleOutgateToReview(false);
    else
        FlowControllerState::runAction(action, record);
}
