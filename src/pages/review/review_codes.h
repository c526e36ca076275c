// The words the review pages compare and send besides the visit codes (those are in
// visit_codes.h, the yard move's spaced spelling among them), in one place.
#pragma once

#include <QString>

namespace ReviewCodes {

// The out-gate as the out-gate pages tell it to the gate and the backend.
inline const QString outgateWord = QStringLiteral("OUTGATE");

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
