// The yard lookup the equipment steps share.
#include "yard_lookup.h"

namespace YardLookup {

// Company code and date go out as an empty string and an explicit null, so both keys are present
// in the body.
QJsonObject numberBody(const QString &number, EquipmentType type)
{
    return QJsonObject{{"equipmentNumber", number},
                       {"equipmentType", equipmentTypeCode(type)},
                       {"transportationCompanyCode", QString()},
                       {"searchDate", QJsonValue(QJsonValue::Null)}};
}

} // namespace YardLookup

namespace YardLookup {

// An object would also come out as "no map", so callers test isObject() first, as recordItem()
// does.
QString kindOf(const QJsonValue &value)
{
    return value.isArray()    ? QStringLiteral("a list")
           : value.isString() ? QStringLiteral("a text")
                              : QStringLiteral("no map");
}

// A string fails as "the yard record is a text, not a map"; an object's result comes unchanged
// from fromYard().
Result<EquipmentData> recordItem(const QJsonValue &data, const QString &typeCode)
{
    if (!data.isObject())
        return Result<EquipmentData>::failure(QStringLiteral("the yard record is %1, not a map").arg(kindOf(data)));
    return EquipmentData::fromYard(data.toObject(), typeCode);
}

} // namespace YardLookup
