// The blank items of the equipment steps.
#include "blank_items.h"

#include "equipment_status.h"

namespace BlankItems {

// Each function builds a fresh EquipmentData by naming just the fields it sets; the unnamed ones
// take the struct's own defaults, so changing a default there changes the items made by all three
// functions.
EquipmentData blank(const QString &typeCode)
{
    return EquipmentData{.equipmentType = typeCode, .equipmentStatus = EquipmentStatus::emptyCode()};
}

EquipmentData unscheduled(const QString &typeCode, const QString &number)
{
    return EquipmentData{.equipmentNumber = number,
                         .equipmentType = typeCode,
                         .equipmentStatus = EquipmentStatus::emptyCode(),
                         .isLookedUp = true};
}

EquipmentData cleared(const QString &typeCode, const QString &number)
{
    return EquipmentData{.equipmentNumber = number, .equipmentType = typeCode, .equipmentStatus = QString()};
}

} // namespace BlankItems
