// Request bodies of the movement endpoints, built from the movement map a review page
// assembles (the driver's keys, the locations and the equipment rows).
#pragma once

#include "clock.h"
#include "result.h"

#include <QDateTime>
#include <QJsonObject>

class DataFormatters
{
public:
    // A builder given a map of the wrong shape (a list that is no list, a value to
    // upper-case that is no text, a yard-move row without its number) fails, naming the
    // key, and builds nothing. The clock gives movementDate.

    // The truck block, nested in every V2 body and sent alone as the truck in-gate.
    static Result<QJsonObject> truckIngateV2Formatter(const QJsonObject &map);
    static Result<QJsonObject> containerIngateV2Formatter(const QJsonObject &map,
                                                          const Clock &clock = *Clock::system());
    static Result<QJsonObject> trailerIngateV2Formatter(const QJsonObject &map, const Clock &clock = *Clock::system());
    // Here containersList holds container-number texts.
    static Result<QJsonObject> containerOutgateV2Formatter(const QJsonObject &map,
                                                           const Clock &clock = *Clock::system());
    static Result<QJsonObject> yardMoveV2Formatter(const QJsonObject &map, const Clock &clock = *Clock::system());
    static Result<QJsonObject> trailerOutgateV2Formatter(const QJsonObject &map, const Clock &clock = *Clock::system());
    // The automatic out-gate of the truck alone, and of the truck with its chassis.
    static Result<QJsonObject> truckOutgateV2Formatter(const QJsonObject &map, const Clock &clock = *Clock::system());
    static Result<QJsonObject> chassisOutgateV2Formatter(const QJsonObject &map, const Clock &clock = *Clock::system());
    // Flat maps: the endpoint client moves the last key into the query.
    static Result<QJsonObject> straightTruckIngateFormatter(const QJsonObject &map);
    static Result<QJsonObject> straightTruckOutgateFormatter(const QJsonObject &map);

    // A time as the backend takes it: UTC, "2026-01-01T08:00:00.123Z" (microseconds are
    // added when a time carries them; QDateTime carries none).
    static QString movementDateText(const QDateTime &time);
};
