// One piece of equipment of a visit, built from backend records or stored rows.
#include "equipment_data.h"

#include "json_text_form.h"
#include "json_util.h"
#include "visit_codes.h"

#include <initializer_list>

namespace {

// Reads fields of one record and keeps the first type error it meets; absent and null
// count alike as missing.
class Reader
{
public:
    // Keeps a reference to the map, not a copy, so the map must outlive the reader.
    Reader(const QJsonObject &map, const char *what) : _map(map), _what(what) {}

    // The first key of keys that is present, as a text; fallback when none is.
    QString text(std::initializer_list<const char *> keys, const QString &fallback = QString())
    {
        // Stays null when none of the keys is present, which tells a missing value apart from one
        // of the wrong type. Both return the fallback, but only the wrong type is recorded as an
        // error.
        const char *key = nullptr;
        const QJsonValue v = first(keys, &key);
        if (!key)
            return fallback;
        if (!v.isString()) {
            fail(key, "a text");
            return fallback;
        }
        return v.toString();
    }

    // As text, but a number or a truth value is taken in its text form.
    QString scalarText(std::initializer_list<const char *> keys)
    {
        const char *key = nullptr;
        const QJsonValue v = first(keys, &key);
        if (!key)
            return QString();
        // Backends may send an id or a weight as a number or as a text; both end as text here. A
        // value without a text form is recorded as an error.
        const std::optional<QString> t = Json::textForm(v);
        if (!t) {
            fail(key, "a text or a number");
            return QString();
        }
        return *t;
    }

    // Missing counts as false. A text such as "true" is not converted but recorded as an error.
    bool flag(const char *key)
    {
        const QJsonValue v = _map.value(QLatin1String(key));
        if (v.isNull() || v.isUndefined())
            return false;
        if (!v.isBool()) {
            fail(key, "a truth value");
            return false;
        }
        return v.toBool();
    }

    // Nullopt means that the row holds no such record, which differs from a record that is present
    // but has no keys.
    std::optional<QJsonObject> record(const char *key)
    {
        const QJsonValue v = _map.value(QLatin1String(key));
        if (v.isNull() || v.isUndefined())
            return std::nullopt;
        if (!v.isObject()) {
            fail(key, "a map");
            return std::nullopt;
        }
        return v.toObject();
    }

    // Errors come out only here. The builders read all their fields without checking in between,
    // and a single bad one discards the whole item, so each builder must end with this call.
    Result<EquipmentData> finish(EquipmentData item) const
    {
        if (!_error.isEmpty())
            return Result<EquipmentData>::failure(_error);
        return item;
    }

private:
    // The order of the keys is their priority. The first present key wins even when its value has
    // the wrong type; the caller then reports it and the later keys are not tried.
    QJsonValue first(std::initializer_list<const char *> keys, const char **found) const
    {
        for (const char *k : keys) {
            if (Json::isPresent(_map, QLatin1String(k))) {
                *found = k;
                return _map.value(QLatin1String(k));
            }
        }
        *found = nullptr;
        return {};
    }

    // Later errors are dropped, so the message names the first bad field in reading order, for
    // example: Yard record: "line" must be a text.
    void fail(const char *key, const char *need)
    {
        if (_error.isEmpty())
            _error = QStringLiteral("%1: \"%2\" must be %3")
                         .arg(QLatin1String(_what), QLatin1String(key), QLatin1String(need));
    }

    const QJsonObject &_map;
    const char *_what;
    QString _error;
};

// The values index the names array in fromRecord, so their order must match it.
enum class Source { schedule, system, yard };

// Shared by the three kinds of backend record. The equipment type comes from the caller, not from
// the record, and the source decides the flags and where the raw record is kept.
Result<EquipmentData> fromRecord(const QJsonObject &record, const QString &type, Source source)
{
    static const char *names[] = {"Schedule record", "System record", "Yard record"};
    Reader r(record, names[int(source)]);
    EquipmentData e;
    e.equipmentNumber = r.text({"equipmentNumber", "containerNumber", "trailerNumber"});
    e.equipmentType = type;
    // A record without a status counts as empty, so isEmpty() is true for it.
    e.equipmentStatus = r.text({"equipmentStatus"}, QStringLiteral("EMPTY"));
    // For a backend record the "last" or "current" key goes before the plain one: with both
    // lastReferenceNumber and referenceNumber present, the first is taken.
    e.referenceNumber = r.text({"lastReferenceNumber", "referenceNumber"});
    e.customerName = r.text({"lastCustomer", "customerName"});
    e.customerCode = r.text({"lastCustomer", "customerCode"});
    e.sealNumber = r.text({"currentSealNumber", "sealNumber"});
    e.equipmentId = r.scalarText({"equipmentId", "id"});
    e.line = r.text({"line"});
    e.equipmentSize = r.text({"equipmentSize"});
    e.maxWeight = r.scalarText({"maxWeight"});
    e.tare = r.scalarText({"currentTare", "tare"});
    // Only schedule and system records know the last yard location.
    e.fromLocation = source == Source::yard ? r.text({"fromLocation"}) : r.text({"lastYardLocation", "fromLocation"});
    e.isLookedUp = true;
    e.isScheduled = source == Source::schedule;
    e.isOnYard = source == Source::yard;
    // Exactly one of the three records is set, and it holds the whole answer, including keys that
    // have no field of their own.
    switch (source) {
    case Source::schedule:
        e.scheduleData = record;
        break;
    case Source::system:
        e.systemData = record;
        break;
    case Source::yard:
        e.yardData = record;
        break;
    }
    return r.finish(std::move(e));
}

// Only an unset optional keeps the old value. A given empty text or false overwrites it, which is
// how a caller clears a field.
template <typename T> void take(T &field, const std::optional<T> &given)
{
    if (given)
        field = *given;
}

} // namespace

// Reads a stored row, so unlike the backend records it takes the type and the flags from the row
// itself. A row without a type becomes a container, and one without a status becomes empty.
Result<EquipmentData> EquipmentData::fromMap(const QJsonObject &map)
{
    Reader r(map, "Equipment row");
    EquipmentData e;
    e.equipmentNumber = r.text({"equipmentNumber", "containerNumber", "trailerNumber"});
    e.equipmentType = r.text({"equipmentType"}, equipmentTypeCode(EquipmentType::container));
    e.equipmentStatus = r.text({"equipmentStatus"}, QStringLiteral("EMPTY"));
    e.referenceNumber = r.text({"referenceNumber"});
    e.referenceNumberLabel = r.text({"referenceNumberLabel"});
    e.customerName = r.text({"customerName"});
    e.customerCode = r.text({"customerCode"});
    e.sealNumber = r.text({"sealNumber"});
    e.equipmentId = r.scalarText({"equipmentId", "id"});
    e.line = r.text({"line"});
    e.lineLabel = r.text({"lineLabel"});
    e.releaseType = r.text({"releaseType"});
    e.equipmentSize = r.text({"equipmentSize"});
    e.maxWeight = r.scalarText({"maxWeight"});
    e.tare = r.scalarText({"tare"});
    e.fromLocation = r.text({"fromLocation"});
    e.chassisNumber = r.text({"chassisNumber"});
    e.licensePlate = r.text({"licensePlate"});
    e.isScheduled = r.flag("isScheduled");
    e.isValidatedByDriver = r.flag("isValidatedByDriver");
    e.isLookedUp = r.flag("isLookedUp");
    e.isOnYard = r.flag("isOnYard");
    e.isTurnaround = r.flag("isTurnaround");
    e.confirmTurnAround = r.flag("confirmTurnAround");
    e.isDamaged = r.flag("isDamaged");
    // The nested records are optional, but a present one must be a map, or the whole row fails.
    e.scheduleData = r.record("scheduleData");
    e.yardData = r.record("yardData");
    e.systemData = r.record("systemData");
    return r.finish(std::move(e));
}

Result<EquipmentData> EquipmentData::fromSchedule(const QJsonObject &record, const QString &type)
{
    return fromRecord(record, type, Source::schedule);
}

// System records are always taken as containers. fromRecord leaves the scheduled flag false for
// this source, so the caller's value is set afterwards. A turnaround starts out already confirmed.
Result<EquipmentData> EquipmentData::fromSystem(const QJsonObject &record, bool isScheduled, bool isTurnaround)
{
    Result<EquipmentData> made = fromRecord(record, equipmentTypeCode(EquipmentType::container), Source::system);
    // The value may be taken only after this check, since a failed result has none.
    if (!made)
        return made;
    EquipmentData e = std::move(made).value();
    e.isScheduled = isScheduled;
    e.isTurnaround = isTurnaround;
    e.confirmTurnAround = isTurnaround;
    return e;
}

Result<EquipmentData> EquipmentData::fromYard(const QJsonObject &record, const QString &type)
{
    return fromRecord(record, type, Source::yard);
}

// Later inserts replace earlier ones: first the schedule record, then the yard record, then the
// item's own fields. With line "A" in the schedule, "B" in the yard and "C" in the field, the
// result is "C". Record keys that no field covers are kept.
QJsonObject EquipmentData::toMap() const
{
    QJsonObject m;
    if (scheduleData)
        for (auto it = scheduleData->begin(); it != scheduleData->end(); ++it)
            m.insert(it.key(), it.value());
    if (yardData)
        for (auto it = yardData->begin(); it != yardData->end(); ++it)
            m.insert(it.key(), it.value());
    m.insert("equipmentNumber", equipmentNumber);
    // Both number keys are written whatever the type, so a number merged in from a record cannot
    // survive under the wrong one. A trailer "T100" gives an empty containerNumber and the
    // trailerNumber "T100".
    m.insert("containerNumber",
             equipmentTypeFromCode(equipmentType) == EquipmentType::container ? equipmentNumber : QString());
    m.insert("trailerNumber",
             equipmentTypeFromCode(equipmentType) == EquipmentType::trailer ? equipmentNumber : QString());
    m.insert("chassisNumber", chassisNumber);
    m.insert("equipmentType", equipmentType);
    m.insert("equipmentStatus", equipmentStatus);
    m.insert("referenceNumber", referenceNumber);
    m.insert("referenceNumberLabel", referenceNumberLabel);
    m.insert("customerName", customerName);
    m.insert("customerCode", customerCode);
    m.insert("sealNumber", sealNumber);
    m.insert("equipmentId", equipmentId);
    m.insert("line", line);
    m.insert("lineLabel", lineLabel);
    m.insert("releaseType", releaseType);
    m.insert("equipmentSize", equipmentSize);
    m.insert("maxWeight", maxWeight);
    m.insert("tare", tare);
    m.insert("fromLocation", fromLocation);
    m.insert("licensePlate", licensePlate);
    m.insert("isScheduled", isScheduled);
    m.insert("isValidatedByDriver", isValidatedByDriver);
    m.insert("isOnYard", isOnYard);
    m.insert("isTurnaround", isTurnaround);
    m.insert("confirmTurnAround", confirmTurnAround);
    m.insert("isDamaged", isDamaged);
    return m;
}

// Works on a copy and leaves this item as it was. Fields without a line here, such as equipmentId,
// isScheduled, isTurnaround and the source records, carry over unchanged; a new changeable field
// needs its own line.
EquipmentData EquipmentData::copyWith(const EquipmentChanges &c) const
{
    EquipmentData e = *this;
    take(e.chassisNumber, c.chassisNumber);
    take(e.confirmTurnAround, c.confirmTurnAround);
    take(e.customerCode, c.customerCode);
    take(e.customerName, c.customerName);
    take(e.equipmentNumber, c.equipmentNumber);
    take(e.equipmentSize, c.equipmentSize);
    take(e.equipmentStatus, c.equipmentStatus);
    take(e.equipmentType, c.equipmentType);
    take(e.fromLocation, c.fromLocation);
    take(e.isDamaged, c.isDamaged);
    take(e.isLookedUp, c.isLookedUp);
    take(e.isOnYard, c.isOnYard);
    take(e.isValidatedByDriver, c.isValidatedByDriver);
    take(e.licensePlate, c.licensePlate);
    take(e.line, c.line);
    take(e.lineLabel, c.lineLabel);
    take(e.maxWeight, c.maxWeight);
    take(e.referenceNumber, c.referenceNumber);
    take(e.referenceNumberLabel, c.referenceNumberLabel);
    take(e.releaseType, c.releaseType);
    take(e.sealNumber, c.sealNumber);
    take(e.tare, c.tare);
    return e;
}

// Asks about the equipment status, not about missing data. " empty " counts, while a blank status
// does not.
bool EquipmentData::isEmpty() const
{
    return equipmentStatus.trimmed().toUpper() == QLatin1String("EMPTY");
}

// Both words mean loaded. Any other status is neither empty nor loaded, so one test cannot stand
// in for the negation of the other.
bool EquipmentData::isLoaded() const
{
    const QString s = equipmentStatus.trimmed().toUpper();
    return s == QLatin1String("LOADED") || s == QLatin1String("FULL");
}
