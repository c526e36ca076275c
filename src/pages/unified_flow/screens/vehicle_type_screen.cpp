// The vehicle-type step.
#include "vehicle_type_screen.h"

#include "icons.h"
#include "ingate_flow_state.h"

namespace {

// Every vehicle kind, in index order.
QList<TypeChoiceStep::Card> vehicleCards()
{
    // The enum's int is the choice a tap sends back, so store() can turn it into a VehicleType
    // again.
    return {
        {int(VehicleType::semiTruck), QStringLiteral("Semi Truck"), QStringLiteral("Tractor, Trailer."),
         QStringLiteral("assets/icons/semi-truck.png"), Icons::localShipping()},
        {int(VehicleType::straightTruck), QStringLiteral("Straight Truck"), QStringLiteral("1/2-ton, 1-ton, 5-ton"),
         QStringLiteral("assets/icons/delivery-truck.png"), Icons::fireTruck()},
        {int(VehicleType::passengerVehicle), QStringLiteral("Passenger Vehicle"), QStringLiteral("Amazon, Orkin, etc."),
         QStringLiteral("assets/icons/vehicle.png"), Icons::directionsCar()},
    };
}

} // namespace

VehicleTypeScreenState::VehicleTypeScreenState(const StepContext &context, QObject *parent)
    : TypeChoiceStep(context, vehicleCards(), parent)
{
    // Called here because refresh() needs this class's storedChoice(), which is pure virtual and
    // cannot be reached while the base constructor runs.
    refresh();
}

std::optional<int> VehicleTypeScreenState::storedChoice() const
{
    const std::optional<VehicleType> type = visit()->vehicleType();
    return type ? std::optional<int>(int(*type)) : std::nullopt;
}

void VehicleTypeScreenState::store(int choice)
{
    // An index with no vehicle type leaves the visit unchanged and sends no signal.
    if (const std::optional<VehicleType> type = vehicleTypeFromIndex(choice))
        visit()->updateVehicleType(*type);
}
