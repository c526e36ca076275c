// What a scanner read is.
#include "gate_input_router.h"

#include "log_mask.h"
#include "qr_payload.h"

#include <QRegularExpression>

// Sorts a scanner read by trying the narrowest reading first: a parsable gate pass, then JSON-like
// text that is turned away, then a card id. classify() strips the framing with core() before
// hasCardShape() judges the rest.
QString GateInputRouter::core(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype begin = 0;
    qsizetype end = trimmed.size();
    // Only the ends are stripped: ";12#345?" becomes "12#345", which hasCardShape() then refuses
    // because of the inner "#".
    while (begin < end && LogMask::isCardFraming(trimmed[begin]))
        ++begin;
    // Stopping at begin leaves an empty core when the read is nothing but framing.
    while (end > begin && LogMask::isCardFraming(trimmed[end - 1]))
        --end;
    return trimmed.mid(begin, end - begin);
}

bool GateInputRouter::hasCardShape(const QString &core)
{
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9][A-Za-z0-9_-]*")));
    return core.size() >= 6 && core.size() <= 40 && shape.match(core).hasMatch();
}

GateInputKind GateInputRouter::classify(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return GateInputKind::unknown;
    if (QrPayload::tryParse(trimmed))
        return GateInputKind::gatePass;
    if (trimmed.startsWith(QLatin1Char('{')) || trimmed.startsWith(QLatin1Char('[')))
        return GateInputKind::unknown;
    return hasCardShape(core(trimmed)) ? GateInputKind::portPass : GateInputKind::unknown;
}
