// The rules of the chassis fields.
#include "chassis_entry.h"

#include <QJsonObject>
#include <QSet>

namespace ChassisEntry {

namespace {

// Chassis texts are compared trimmed and upper-cased in both checks and in the stored list, so "
// ab1" and "AB1" are one number. Each check stops at its first failure and returns its key, the
// empty text meaning a pass. withRecords compares its numbers as given, so it relies on a list
// that has already been through chassisList.
QString normalised(const QString &text)
{
    return text.trimmed().toUpper();
}

} // namespace

QString requiredFailure(const QStringList &texts)
{
    QStringList numbers;
    for (const QString &t : texts)
        numbers.append(normalised(t));
    for (const QString &number : std::as_const(numbers)) {
        if (number.isEmpty())
            return enterChassisKey;
        // The count includes the field itself, so 2 means another field holds the same number.
        // With "A", "", "A" the first field already reports the duplicate, before the empty one is
        // reached.
        if (numbers.count(number) >= 2)
            return duplicateChassisKey;
    }
    return QString();
}

QString optionalFailure(const QStringList &texts)
{
    const QStringList filled = chassisList(texts);
    const qsizetype empty = texts.size() - filled.size();
    // One lone empty field passes, and so do several that are all empty; "A" next to "" does not.
    if (texts.size() > 1 && empty > 0 && !filled.isEmpty())
        return fillOrRemoveKey;
    QSet<QString> seen;
    for (const QString &number : filled) {
        if (seen.contains(number))
            return duplicateChassisKey;
        seen.insert(number);
    }
    return QString();
}

QStringList chassisList(const QStringList &texts)
{
    QStringList out;
    for (const QString &t : texts) {
        const QString number = normalised(t);
        if (!number.isEmpty())
            out.append(number);
    }
    return out;
}

QJsonArray withRecords(QJsonArray records, const QStringList &chassis)
{
    QSet<QString> known;
    for (const QJsonValue &r : std::as_const(records))
        if (r.isObject())
            known.insert(r.toObject().value(QLatin1String("chassisNo")).toString());
    for (const QString &number : chassis) {
        if (known.contains(number))
            continue;
        // Remembering the number at once keeps a repeat later in chassis from getting a second
        // record.
        known.insert(number);
        records.append(QJsonObject{{QStringLiteral("chassisNo"), number},
                                   {QStringLiteral("needsAutoOutgate"), false},
                                   {QStringLiteral("chassisId"), QString()},
                                   {QStringLiteral("lastCustomer"), QString()}});
    }
    return records;
}

} // namespace ChassisEntry
