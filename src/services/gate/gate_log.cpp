// The one log writer of the gate subsystem.
#include "gate_log.h"

#include "log.h"

// Makes a text fit on one log line by replacing control characters and Unicode line separators
// with visible escapes; log() passes each line through it.
QString GateLog::escape(const QString &line)
{
    QString out;
    out.reserve(line.size());
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        // Doubling the backslash keeps a typed "\n" distinct from a real line break.
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (u == '\n')
            out += QLatin1String("\\n");
        else if (u == '\r')
            out += QLatin1String("\\r");
        else if (u == '\t')
            out += QLatin1String("\\t");
        else if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

void GateLog::log(const QString &line)
{
    // Without noquote() Qt would add quotes and escape the backslashes a second time.
    qCInfo(lcGate).noquote() << escape(line);
}
