// The lookups of a container number at the in-gate.
#include "container_lookup.h"

#include "config_api_service.h"
#include "ingate_flow_state.h"
#include "yard_lookup.h"

#include <QJsonArray>

namespace {

using Kind = ContainerLookupOutcome::Kind;

// The system request and the reading of a schedule record both take the type code from here, so
// the two can't drift apart.
QString containerCode()
{
    return equipmentTypeCode(EquipmentType::container);
}

// For outcomes that are fully told by their kind; no record or item is set.
ContainerLookupOutcome of(Kind kind)
{
    ContainerLookupOutcome out;
    out.kind = kind;
    return out;
}

ContainerLookupOutcome failed(QString error)
{
    ContainerLookupOutcome out;
    out.kind = Kind::failed;
    out.error = std::move(error);
    return out;
}

// A decoded answer that must be a map; the backend client gives a bare list for a list
// body (and for an empty one).
bool isMap(const QJsonValue &answer)
{
    return answer.isObject();
}

// A list reads "the yard answer is a list, not a map"; a number, a boolean, null and an absent
// value all read "no map".
QString notAMap(const char *which, const QJsonValue &answer)
{
    const char *kind = answer.isArray() ? "a list" : answer.isString() ? "a text" : "no map";
    return QStringLiteral("the %1 answer is %2, not a map").arg(QLatin1String(which), QLatin1String(kind));
}

// The system answer's record: its "data", or the first element when that is a list.
QJsonValue systemRecord(const QJsonObject &answer)
{
    const QJsonValue data = answer.value(QStringLiteral("data"));
    if (data.isArray()) {
        // An empty list gives Undefined, which fails the caller's isObject() test just as a
        // missing "data" does, so the lookup moves on instead of failing.
        const QJsonArray list = data.toArray();
        return list.isEmpty() ? QJsonValue(QJsonValue::Undefined) : list.first();
    }
    return data;
}

// Strict on purpose of the type: a missing key, null, 1 or the text "true" all count as false.
bool truth(const QJsonObject &answer, const char *key)
{
    const QJsonValue v = answer.value(QLatin1String(key));
    return v.isBool() && v.toBool();
}

// Joins a kind, its raw record and the item read from it. If the item could not be made, the kind
// and record are dropped and the outcome is a failure with that error.
ContainerLookupOutcome madeFrom(Kind kind, const QJsonObject &record, Result<EquipmentData> made, const QString &number)
{
    if (!made)
        return failed(made.error());
    ContainerLookupOutcome out;
    out.kind = kind;
    out.record = record;
    EquipmentData item = std::move(made).value();
    // The number that was looked up replaces whatever number the record gave.
    item.equipmentNumber = number;
    out.item = std::move(item);
    return out;
}

} // namespace

QJsonObject containerYardLookupBody(const QString &number)
{
    return YardLookup::numberBody(number, EquipmentType::container);
}

QJsonArray containerSystemLookupBody(const QString &number)
{
    return QJsonArray{QJsonObject{{"equipmentNumber", number}, {"equipmentType", containerCode()}}};
}

QJsonArray containerScheduleLookupBody(const QString &number)
{
    return QJsonArray{number};
}

QCoro::Task<ContainerLookupOutcome> lookUpContainer(QString number, std::function<bool()> goOn)
{
    const auto stopped = [&goOn] { return goOn && !goOn(); };

    // Yard: a success means the container is already in.
    const QJsonValue yardAnswer = co_await ConfigApiService::findEquipmentOnYard(containerYardLookupBody(number));
    const YardLookup::Outcome yard = YardLookup::read(yardAnswer, containerCode());
    if (yard.kind == YardLookup::Outcome::Kind::answerNotAMap)
        co_return failed(yard.error);
    if (yard.onYard())
        co_return of(Kind::onYard);

    if (stopped())
        co_return of(Kind::abandoned);

    // System: on the yard, a turnaround, or scheduled, each with its record.
    const QJsonValue systemAnswer = co_await ConfigApiService::findEquipmentOnSystem(containerSystemLookupBody(number));
    if (!isMap(systemAnswer))
        co_return failed(notAMap("system", systemAnswer));
    const QJsonObject system = systemAnswer.toObject();
    if (truth(system, "isOnYard"))
        co_return of(Kind::onYard);
    if (truth(system, "isTurnaround")) {
        const QJsonValue record = systemRecord(system);
        // A flag without a record falls through to the next test.
        if (record.isObject())
            co_return madeFrom(Kind::turnaround, record.toObject(),
                               EquipmentData::fromSystem(record.toObject(), false, true), number);
    }
    const QJsonValue total = system.value(QStringLiteral("totalCount"));
    const QJsonValue data = system.value(QStringLiteral("data"));
    if (truth(system, "isOnSchedule") && total.isDouble() && total.toDouble() > 0 && !data.isNull() &&
        !data.isUndefined()) {
        const QJsonValue record = systemRecord(system);
        if (record.isObject())
            co_return madeFrom(Kind::scheduledBySystem, record.toObject(),
                               EquipmentData::fromSystem(record.toObject(), true, false), number);
    }

    if (stopped())
        co_return of(Kind::abandoned);

    // Schedule: the first record of a successful, non-empty list.
    const QJsonValue scheduleAnswer =
        co_await ConfigApiService::findEquipmentOnSchedule(containerScheduleLookupBody(number));
    if (!isMap(scheduleAnswer))
        co_return failed(notAMap("schedule", scheduleAnswer));
    const QJsonObject schedule = scheduleAnswer.toObject();
    const QJsonValue list = schedule.value(QStringLiteral("data"));
    if (!truth(schedule, "success") || !list.isArray() || list.toArray().isEmpty())
        co_return of(Kind::notFound);
    const QJsonValue first = list.toArray().first();
    if (first.isNull())
        co_return of(Kind::nullElement);
    if (!first.isObject())
        co_return failed(QStringLiteral("the schedule record is neither a map nor absent"));
    Result<EquipmentData> made = EquipmentData::fromSchedule(first.toObject(), containerCode());
    if (made) {
        EquipmentData item = std::move(made).value();
        item.isLookedUp = true;
        made = std::move(item);
    }
    co_return madeFrom(Kind::scheduleRecord, first.toObject(), std::move(made), number);
}
