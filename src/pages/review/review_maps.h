// The review maps: what each of the nine review pages shows and sends, read from the
// visit the flows wrote into AppState. Pure functions: the same state (and clock, for
// the movement date) gives the same map.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

class AppState;
class Clock;

namespace ReviewMaps {

// The eleven driver keys, in the order the pages list them.
extern const QStringList driverKeyNames;

// What the pages read from the visit.
// The visit's driver map: the "driverDetails" entry of the driver holder.
QJsonObject driverMap(const AppState &state);
// The visit's equipment rows ("data" of the visit's equipment details); empty when absent.
QJsonArray equipmentRows(const AppState &state);
// The row at "currentIndex"; an empty map when there is none.
QJsonObject currentRow(const AppState &state);
// The chassis-number list joined with ", ".
QString chassisText(const AppState &state);
// The terminal as text ("" when there is none), upper-cased.
QString upperTerminal(const AppState &state);

// The text of a value: a text as it is, a number in its shortest form, a truth value as
// "true"/"false"; "" for null, absent, a map or a list.
QString textOf(const QJsonValue &value);
// The value under key, or "" when it is absent or null.
QJsonValue valueOrEmpty(const QJsonObject &map, const QString &key);

// A driver id as the maps keep it: text, a number in its shortest form ("12"); null when
// there is none (absent, null, or a value that is no id such as a map).
QJsonValue driverIdValue(const QJsonValue &value);
// True when the map's driverId is absent, null or "": the page registers the driver first.
bool driverIdMissing(const QJsonObject &reviewMap);

enum class DriverId {
    keep,      // null when the driver map has none
    emptyText, // "" when the driver map has none (the trailer in-gate)
};
// The driver keys from the driver map: each value as it is, "" when absent or null, and
// driverId by the rule. withTruckNumber false leaves out transportationNumber.
QJsonObject driverKeys(const QJsonObject &driver, DriverId rule = DriverId::keep, bool withTruckNumber = true);

// The container out-gate page's yard-move mark: the driver holder marks the last leg.
bool isLastYardMove(const AppState &state);

// The nine maps.
QJsonObject containerIngate(const AppState &state);
QJsonObject containerOutgate(const AppState &state, const Clock &clock);
QJsonObject trailerIngate(const AppState &state);
QJsonObject trailerOutgate(const AppState &state, const Clock &clock);
QJsonObject truckIngate(const AppState &state);
QJsonObject truckOutgate(const AppState &state);
QJsonObject straightTruckIngate(const AppState &state);
QJsonObject straightTruckOutgate(const AppState &state);
QJsonObject passengerVehicle(const AppState &state);

} // namespace ReviewMaps
