// Times sent to the backend: UTC as ISO-8601 text with milliseconds and the letter Z.
#pragma once

#include <QDateTime>
#include <QString>

namespace IsoTime {

// "2026-01-01T08:00:00.000Z" for any time, converted to UTC first.
QString utcText(const QDateTime &time);

} // namespace IsoTime
