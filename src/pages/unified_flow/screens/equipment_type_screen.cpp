// The equipment-type step.
#include "equipment_type_screen.h"

#include "icons.h"
#include "ingate_flow_state.h"

namespace {

// The equipment kinds in index order, without the straight truck and the passenger
// vehicle, which the flows set themselves.
QList<TypeChoiceStep::Card> equipmentCards()
{
    // Each card carries the int of its EquipmentType, and that int is the choice that
    // storedChoice() returns and store() receives.
    return {
        {int(EquipmentType::container), QStringLiteral("Container"), QStringLiteral("20FT, 40FT, 53FT, 60FT"),
         QStringLiteral("assets/icons/container.png"), Icons::inventory2()},
        {int(EquipmentType::trailer), QStringLiteral("Trailer"), QStringLiteral("Dry Van, Flat Deck, etc."),
         QStringLiteral("assets/icons/trailer.png"), Icons::rvHookup()},
        {int(EquipmentType::bobtail), QStringLiteral("Bobtail / Empty Chassis"),
         QStringLiteral("Truck only, no equipment"), QStringLiteral("assets/icons/trawl.png"), Icons::localShipping(),
         true},
    };
}

} // namespace

EquipmentTypeScreenState::EquipmentTypeScreenState(const StepContext &context, QObject *parent)
    : TypeChoiceStep(context, equipmentCards(), parent)
{
    // Called in this body because virtual calls made from the base constructor would not yet reach
    // this class's storedChoice() and store().
    refresh();
}

std::optional<int> EquipmentTypeScreenState::storedChoice() const
{
    // Empty until the visit has a kind. The stored kind is returned as its index even when no card
    // offers it, as for a straight truck.
    const std::optional<EquipmentType> type = visit()->equipmentType();
    return type ? std::optional<int>(int(*type)) : std::nullopt;
}

void EquipmentTypeScreenState::store(int choice)
{
    // An index that names no equipment kind is ignored and leaves the visit as it was.
    if (const std::optional<EquipmentType> type = equipmentTypeFromIndex(choice))
        visit()->updateEquipmentType(*type);
}
