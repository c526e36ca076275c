// The yard lookup the equipment steps share: the request body that asks the yard for a
// number, the word for what an answer holds in place of a map, and the item a found
// yard record makes.
#pragma once

#include "equipment_data.h"
#include "result.h"
#include "visit_codes.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace YardLookup {

// {"equipmentNumber": number, "equipmentType": the type's code,
// "transportationCompanyCode": "", "searchDate": null}, as sent.
QJsonObject numberBody(const QString &number, EquipmentType type);

// What a value that should be a map is, for an error text: "a list", "a text" or "no map".
QString kindOf(const QJsonValue &value);

// The item a found answer's "data" makes for the type code; the reason when data is not
// a map ("the yard record is a list, not a map") or the record is refused.
Result<EquipmentData> recordItem(const QJsonValue &data, const QString &typeCode);

} // namespace YardLookup
