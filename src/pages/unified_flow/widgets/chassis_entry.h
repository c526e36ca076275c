// The rules of the chassis fields of the chassis-number and bobtail steps: the two checks,
// which give the translation key of the first failure (empty when the fields pass), the
// chassis list a step stores, and the chassis records it registers.
#pragma once

#include <QJsonArray>
#include <QString>
#include <QStringList>

namespace ChassisEntry {

inline const QString enterChassisKey = QStringLiteral("enter_chassis_number");
inline const QString duplicateChassisKey = QStringLiteral("duplicate_chassis_number");
inline const QString fillOrRemoveKey = QStringLiteral("fill_or_remove_empty_chassis");

// Every field required and no two alike, checked field by field in order: an empty field
// gives enterChassisKey, a field whose number (trimmed, upper-cased) two or more fields
// hold gives duplicateChassisKey.
QString requiredFailure(const QStringList &texts);

// Every field optional: with several fields, a mix of empty and filled ones gives
// fillOrRemoveKey; a number held by two filled fields gives duplicateChassisKey. All
// empty passes (no chassis).
QString optionalFailure(const QStringList &texts);

// The numbers as stored: trimmed and upper-cased, empty ones left out, in field order.
QStringList chassisList(const QStringList &texts);

// records with a new record {chassisNo, needsAutoOutgate false, chassisId "",
// lastCustomer ""} appended for each chassis that has none yet, in list order; records
// already there are kept as they are.
QJsonArray withRecords(QJsonArray records, const QStringList &chassis);

} // namespace ChassisEntry
