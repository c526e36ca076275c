// The blank items the equipment steps store: a new card's item, the item of a number
// found nowhere, and the item a card falls back to when its looked-up number is edited.
#pragma once

#include "equipment_data.h"

#include <QString>

namespace BlankItems {

// A new card: the type code, status "EMPTY", every other text empty, every flag false,
// no records (what IngateFlowState::addEquipment appends for a container).
EquipmentData blank(const QString &typeCode);

// A number the backend knows nowhere, accepted as typed: status "EMPTY", the number,
// isLookedUp true, every other text empty and every other flag false.
EquipmentData unscheduled(const QString &typeCode, const QString &number);

// A looked-up card whose number the driver edits: the number only; every other text
// (the status too) empty and every flag false, so the card is no longer looked up.
EquipmentData cleared(const QString &typeCode, const QString &number);

} // namespace BlankItems
