// The in-gate flow controller.
#include "ingate_flow_controller.h"

#include <QJsonArray>

IngateFlowControllerState::IngateFlowControllerState(QObject *parent) : FlowControllerState(FlowKind::ingate, parent) {}

// At step 6 an empty container leads on to step 7, the damage check, and the next move from there
// submits. Without one, step 6 submits directly.
void IngateFlowControllerState::_nextStep()
{
    if ((currentStep() == 6 && !_hasEmptyContainers()) || currentStep() >= 7)
        _submitToReview();
    else
        setStep(currentStep() + 1);
}

void IngateFlowControllerState::_submitToReview()
{
    // The vehicle and equipment optionals are dereferenced below without another check, so this
    // early return has to stay ahead of them.
    if (!typesPresent(QString()))
        return;
    // The writes to the application state belong between beginHandOver() and finishHandOver(); a
    // new field for the review goes there too.
    beginHandOver();
    const EquipmentType equipment = *visit()->equipmentType();
    AppState *a = app();
    a->updateVehicleType(vehicleTypeCode(*visit()->vehicleType()));
    a->updateMovementType(flowMovementType(flow()));
    a->updateEquipmentType(equipmentTypeCode(equipment));
    a->updateDriverDetails(QJsonObject{{"isDriverFound", true}, {"driverDetails", visit()->buildDriverDetailsMap()}});
    a->updateEquipmentDetails(QJsonObject{{"currentIndex", 0}, {"data", visit()->buildEquipmentDetailsList()}});
    a->updateTerminal(upperTerminal());
    // The chassis or bobtail step wrote the list of a container or bobtail visit.
    if (equipment != EquipmentType::container && equipment != EquipmentType::bobtail)
        a->updateChassisNumbers({});
    finishHandOver();
}

// Needs no check for missing types: an unset vehicle type falls back to passenger vehicle, and the
// equipment type is fixed. The equipment list is written empty, and the visit's note travels
// inside the driver details.
void IngateFlowControllerState::_submitPassengerVehicleToReview()
{
    beginHandOver();
    AppState *a = app();
    QJsonObject driver = visit()->buildDriverDetailsMap();
    driver.insert("passengerNote", visit()->note());
    a->updateVehicleType(vehicleTypeCode(visit()->vehicleType().value_or(VehicleType::passengerVehicle)));
    a->updateMovementType(flowMovementType(flow()));
    a->updateEquipmentType(equipmentTypeCode(EquipmentType::passengerVehicle));
    a->updateDriverDetails(QJsonObject{{"isDriverFound", true}, {"driverDetails", driver}});
    a->updateEquipmentDetails(QJsonObject{{"currentIndex", 0}, {"data", QJsonArray{}}});
    a->updateTerminal(upperTerminal());
    finishHandOver();
}

int IngateFlowControllerState::_restoreStateFromAppState()
{
    return restoreTruckVisit(QString());
}

// Handles the one action that is special to this flow and leaves the others to the base class. The
// record is not needed here, as the in-gate passenger vehicle has no plate lookup.
void IngateFlowControllerState::runAction(const FlowAction &action, const QJsonObject &record)
{
    if (action.kind == FlowAction::Kind::submitPassenger)
        _submitPassengerVehicleToReview();
    else
        FlowControllerState::runAction(action, record);
}
