// The yard lookup the equipment steps share.
#include "yard_lookup.h"

namespace YardLookup {

QJsonObject numberBody(const QString &number, EquipmentType type)
{
    return QJsonObject{{"equipmentNumber", number},
                       {"equipmentType", equipmentTypeCode(type)},
                       {"transportationCompanyCode", QString()},
                       {"searchDate", QJsonValue(QJsonValue::Null)}};
}

} // namespace YardLookup
