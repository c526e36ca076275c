// Times sent to the backend.
#include "iso_time.h"

#include <QTimeZone>

namespace IsoTime {

QString utcText(const QDateTime &time)
{
    // QDateTime holds milliseconds only, so the microsecond digits are always zero
    // and never written.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

} // namespace IsoTime
