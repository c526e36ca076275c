// The yard-move flow controller.
#include "yard_move_flow_controller.h"

#include "json_text_form.h"
#include "log.h"

#include <QJsonArray>

namespace {

// A value without a text form becomes an empty string, so callers need only one isEmpty() test for
// "nothing to restore".
QString textOf(const QJsonObject &map, const char *key)
{
    return Json::textForm(map.value(QLatin1String(key))).value_or(QString());
}

} // namespace

YardMoveFlowControllerState::YardMoveFlowControllerState(QObject *parent)
    : FlowControllerState(FlowKind::yardMove, parent)
{
}

bool YardMoveFlowControllerState::isLastYardMove() const
{
    // The comparison is strict on type and case: "yes", a boolean true or a missing key all count
    // as no.
    return app()->driverDetails().value("isLastYardMove") == QJsonValue(QStringLiteral("YES"));
}

void YardMoveFlowControllerState::_initializeDefaults()
{
    visit()->updateVehicleType(VehicleType::semiTruck);
    visit()->updateEquipmentType(EquipmentType::container);
    app()->updateMovementType(flowMovementType(flow()));
}

void YardMoveFlowControllerState::_nextStep()
{
    // Step 1 goes to review with an open yard move and to step 2 without one; from step 2 on, the
    // next step is always review.
    if ((currentStep() == 1 && isLastYardMove()) || currentStep() >= 2)
        _submitToReview();
    else
        setStep(currentStep() + 1);
}

void YardMoveFlowControllerState::_submitToReview()
{
    // Opens the hand-over that finishHandOver() closes; both ways out of this method have to reach
    // that call.
    beginHandOver();
    AppState *a = app();
    const QString terminal = upperTerminal();
    // The fallbacks match what _initializeDefaults() sets, so a visit without a type still hands
    // over a semi truck with a container.
    const QString vehicleCode = vehicleTypeCode(visit()->vehicleType().value_or(VehicleType::semiTruck));
    const QString equipmentCode = equipmentTypeCode(visit()->equipmentType().value_or(EquipmentType::container));

    if (isLastYardMove()) {
        // The driver form has written the open move: driver, rows, chassis and terminal stay.
        a->updateVehicleType(vehicleCode);
        a->updateMovementType(flowMovementType(flow()));
        a->updateEquipmentType(equipmentCode);
        // This branch returns early and therefore closes the hand-over itself.
        finishHandOver();
        return;
    }

    // Works on a copy of the form's map; insert() replaces a key already there, so the visit's
    // truck number and destination win over older values in the map.
    QJsonObject driver = visit()->driverDetails();
    driver.insert("transportationNumber", visit()->truckNumber());
    driver.insert("toLocation", visit()->toLocation());
    driver.insert("fromLocation", terminal);
    QJsonArray rows;
    QStringList chassis;
    // Each item makes a row, but only a filled chassis number joins the list: containers on A, A
    // and none give three rows and the list A, A.
    for (const EquipmentData &item : visit()->equipmentList()) {
        rows.append(item.toMap());
        // Two containers on one chassis list it twice, as the driver entered them.
        if (!item.chassisNumber.isEmpty())
            chassis.append(item.chassisNumber);
    }
    a->updateVehicleType(vehicleCode);
    a->updateMovementType(flowMovementType(flow()));
    a->updateEquipmentType(equipmentCode);
    // The driver's map sits one level down under "driverDetails", and the rows below under "data";
    // _restoreStateFromAppState() reads these same keys, so both sides must change together.
    a->updateDriverDetails(QJsonObject{{"isDriverFound", visit()->isDriverFound()}, {"driverDetails", driver}});
    a->updateEquipmentDetails(QJsonObject{{"currentIndex", 0}, {"data", rows}});
    a->updateTerminal(terminal);
    a->updateChassisNumbers(chassis);
    finishHandOver();
}

int YardMoveFlowControllerState::_restoreStateFromAppState()
{
    AppState *a = app();
    // Has to come first: the truck number and destination below are read from the visit's map, not
    // from AppState.
    visit()->updateDriverDetailsMap(a->driverDetails().value("driverDetails").toObject());
    const QString truckNumber = textOf(visit()->driverDetails(), "transportationNumber");
    // An empty text leaves the visit's present value alone rather than blanking it.
    if (!truckNumber.isEmpty())
        visit()->updateTruckNumber(truckNumber);
    const QString toLocation = textOf(visit()->driverDetails(), "toLocation");
    if (!toLocation.isEmpty())
        visit()->updateToLocation(toLocation);

    // A row that cannot be read is left out; with none readable the blank container stays.
    QList<EquipmentData> items;
    // A missing or non-array "data" gives an empty array, so the loop does not run and the visit's
    // list is untouched.
    const QJsonArray rows = a->visitEquipment().value("data").toArray();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!rows.at(i).isObject()) {
            qCDebug(lcFlow).noquote() << QStringLiteral("Yard move: skipped equipment row %1, not a map").arg(i);
            continue;
        }
        const Result<EquipmentData> item = EquipmentData::fromMap(rows.at(i).toObject());
        if (!item) {
            qCDebug(lcFlow).noquote()
                << QStringLiteral("Yard move: skipped equipment row %1: %2").arg(i).arg(item.error());
            continue;
        }
        items.append(*item);
    }
    if (!items.isEmpty()) {
        // Cleared only once a readable item is in hand. With a text, a good row and a refused row,
        // the list ends up holding just the good one.
        visit()->clearEquipmentList();
        for (const EquipmentData &item : std::as_const(items))
            visit()->addEquipmentWithData(item);
    }
    // Resumes at the details step, from which _nextStep() leads to review.
    return 2;
}
