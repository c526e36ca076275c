// The yard lookup the equipment steps share: the request body that asks the yard for a
// number, the word for what an answer holds in place of a map, the item a found yard
// record makes, and what a yard answer says, read once for every step.
#pragma once

#include "equipment_data.h"
#include "result.h"
#include "visit_codes.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace YardLookup {

// {"equipmentNumber": number, "equipmentType": the type's code,
// "transportationCompanyCode": "", "searchDate": null}, as sent.
QJsonObject numberBody(const QString &number, EquipmentType type);

// What a value that should be a map is, for an error text: "a list", "a text" or "no map".
QString kindOf(const QJsonValue &value);

// The item a found answer's "data" makes for the type code; the reason when data is not
// a map ("the yard record is a list, not a map") or the record is refused.
Result<EquipmentData> recordItem(const QJsonValue &data, const QString &typeCode);

// What one yard answer says. A step words it in its own texts.
struct Outcome
{
    enum class Kind {
        found,         // "success" true, and its "data" makes an item
        notOnYard,     // "success" not true; reason: the answer's first error, or empty
        answerNotAMap, // the answer is no map (so "success" cannot be read)
        recordNotAMap, // "success" true, but "data" is no map
        recordRefused, // "success" true, but the record makes no item
    };
    Kind kind = Kind::notOnYard;
    // found: the item the record makes for the type code, as the yard gives it.
    std::optional<EquipmentData> item;
    // notOnYard: the first error of the answer as text (empty when it gives none).
    QString reason;
    // answerNotAMap ("the yard answer is a list, not a map"), recordNotAMap ("the yard
    // record is a list, not a map"), recordRefused (the record's fault).
    QString error;

    // The yard answered that it holds the number, whether or not its record makes an item.
    bool onYard() const { return kind == Kind::found || kind == Kind::recordNotAMap || kind == Kind::recordRefused; }
};

// Reads a yard answer for the type code; never fails.
Outcome read(const QJsonValue &answer, const QString &typeCode);

} // namespace YardLookup
