// The yard lookup the equipment steps share: the request body that asks the yard for a
// number.
#pragma once

#include "visit_codes.h"

#include <QJsonObject>
#include <QString>

namespace YardLookup {

// {"equipmentNumber": number, "equipmentType": the type's code,
// "transportationCompanyCode": "", "searchDate": null}, as sent.
QJsonObject numberBody(const QString &number, EquipmentType type);

} // namespace YardLookup
