// The visit codes the review pages compare and send, in one place.
#pragma once

#include <QString>

namespace ReviewCodes {

// Movement types as the flows write them into the visit.
inline const QString ingate = QStringLiteral("IN-GATE");
inline const QString outgate = QStringLiteral("OUT-GATE");
inline const QString yardMove = QStringLiteral("YARD-MOVE");
// The other spelling of a yard move that the container out-gate page accepts.
inline const QString yardMoveSpaced = QStringLiteral("YARD MOVE");

// Movement types as the out-gate pages tell them to the gate and the backend.
inline const QString outgateWord = QStringLiteral("OUTGATE");

// Equipment codes of the visit.
inline const QString container = QStringLiteral("CONTAINER");
inline const QString trailer = QStringLiteral("TRAILER");
inline const QString straightTruck = QStringLiteral("STRAIGHT_TRUCK");
inline const QString passengerVehicle = QStringLiteral("PASSENGER_VEHICLE");

// The yard-move driver holder's mark of the last leg.
inline const QString yes = QStringLiteral("YES");
inline const QString no = QStringLiteral("NO");

// Where an out-gated truck or trailer goes when nobody says.
inline const QString miscellaneous = QStringLiteral("MISCELLANEOUS");

// Equipment entry types of the miscellaneous-equipment record.
inline const QString truckEntry = QStringLiteral("Truck");
inline const QString chassisEntry = QStringLiteral("Chassis");
inline const QString licensePlateEntry = QStringLiteral("LicensePlate");

} // namespace ReviewCodes
