// Identifying numbers in the form a log line may hold.
#include "log_mask.h"

namespace LogMask {

bool isCardFraming(QChar c)
{
    return QStringView(u"#;%?*!").contains(c);
}

QString id(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isCardFraming(text[begin]))
        ++begin;
    while (end > begin && isCardFraming(text[end - 1]))
        --end;
    const qsizetype length = end - begin;
    const qsizetype shown = length >= 8 ? 4 : length >= 4 ? 2 : 0;
    QString out = text;
    for (qsizetype i = begin; i < end - shown; ++i)
        out[i] = QLatin1Char('*');
    return out;
}

} // namespace LogMask
