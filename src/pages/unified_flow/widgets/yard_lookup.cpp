// The yard lookup the equipment steps share.
#include "yard_lookup.h"

#include "equipment_texts.h"

namespace YardLookup {

QJsonObject numberBody(const QString &number, EquipmentType type)
{
    // The explicit Null keeps searchDate in the body as JSON null; an undefined value would drop
    // the key.
    return QJsonObject{{"equipmentNumber", number},
                       {"equipmentType", equipmentTypeCode(type)},
                       {"transportationCompanyCode", QString()},
                       {"searchDate", QJsonValue(QJsonValue::Null)}};
}

} // namespace YardLookup

namespace YardLookup {

QString kindOf(const QJsonValue &value)
{
    // Numbers, booleans, null and a missing key all end as "no map". An object would too, so
    // callers ask only after isObject() has failed.
    return value.isArray()    ? QStringLiteral("a list")
           : value.isString() ? QStringLiteral("a text")
                              : QStringLiteral("no map");
}

Result<EquipmentData> recordItem(const QJsonValue &data, const QString &typeCode)
{
    if (!data.isObject())
        return Result<EquipmentData>::failure(QStringLiteral("the yard record is %1, not a map").arg(kindOf(data)));
    return EquipmentData::fromYard(data.toObject(), typeCode);
}

Outcome read(const QJsonValue &answer, const QString &typeCode)
{
    Outcome out;
    // Checked first because toObject() turns a non-map into an empty object, which would then read
    // as notOnYard.
    if (!answer.isObject()) {
        out.kind = Outcome::Kind::answerNotAMap;
        out.error = QStringLiteral("the yard answer is %1, not a map").arg(kindOf(answer));
        return out;
    }
    const QJsonObject reply = answer.toObject();
    // The comparison is strict on type: "true" as text, 1 or a missing key all count as not on the
    // yard.
    if (reply.value(QStringLiteral("success")) != QJsonValue(true)) {
        out.kind = Outcome::Kind::notOnYard;
        out.reason = EquipmentTexts::firstErrorText(answer);
        return out;
    }
    const QJsonValue data = reply.value(QStringLiteral("data"));
    Result<EquipmentData> made = recordItem(data, typeCode);
    if (made) {
        out.kind = Outcome::Kind::found;
        out.item = std::move(made).value();
    } else {
        // A failed result does not tell its cause, so data is tested again: {} that fromYard
        // refuses gives recordRefused, [] gives recordNotAMap.
        out.kind = data.isObject() ? Outcome::Kind::recordRefused : Outcome::Kind::recordNotAMap;
        out.error = made.error();
    }
    return out;
}

} // namespace YardLookup
