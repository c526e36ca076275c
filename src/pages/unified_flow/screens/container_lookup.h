// The lookups of a container number at the in-gate: on the yard (already there is an
// error), then on the system, then, unless the system already gives it as a turnaround
// or a scheduled container, on the schedule. One coroutine, one outcome; the step acts on
// the outcome.
#pragma once

#include "equipment_data.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

struct ContainerLookupOutcome
{
    enum class Kind {
        onYard,            // the yard answered success, or the system isOnYard
        turnaround,        // the system: isTurnaround with a record
        scheduledBySystem, // the system: isOnSchedule, totalCount > 0, with a record
        scheduleRecord,    // the schedule: its first record
        nullElement,       // the schedule: its first element is null (found nowhere)
        notFound,          // no lookup found it (a failed call counts as a miss)
        failed,            // an answer or record of the wrong shape
        abandoned,         // the caller stopped wanting it between two calls
    };
    Kind kind = Kind::notFound;
    // turnaround, scheduledBySystem, scheduleRecord: the record, and the item made from
    // it with the typed number.
    QJsonObject record;
    std::optional<EquipmentData> item;
    // failed: what was wrong.
    QString error;
};

// number: as typed, trimmed. goOn is asked before each further call (the step still
// shows the card with this number); when it says no the chain stops, abandoned. Never
// fails: a malformed answer is the outcome failed.
QCoro::Task<ContainerLookupOutcome> lookUpContainer(QString number, std::function<bool()> goOn = {});

// The request bodies, as sent.
QJsonObject containerYardLookupBody(const QString &number);
QJsonArray containerSystemLookupBody(const QString &number);
QJsonArray containerScheduleLookupBody(const QString &number);
