// The content of a QR gate pass.
#include "qr_payload.h"

#include "json_text_form.h"
#include "json_util.h"

#include <QHash>
#include <QJsonDocument>
#include <QList>
#include <utility>

namespace {
using Members = QList<std::pair<QString, QJsonValue>>;

// The members of a JSON object text in the order written (QJsonObject sorts its keys,
// and which of two keys differing in case comes later decides). The text must already
// be known to be one valid object.
Members membersInOrder(const QString &text)
{
    Members out;
    const qsizetype n = text.size();
    qsizetype i = text.indexOf(QLatin1Char('{')) + 1;
    auto skipSpace = [&] {
        while (i < n && text.at(i).isSpace())
            ++i;
    };
    // The end (one past the closing quote) of the string starting at from.
    auto stringEnd = [&](qsizetype from) {
        qsizetype j = from + 1;
        while (j < n && text.at(j) != QLatin1Char('"'))
            j += text.at(j) == QLatin1Char('\\') ? 2 : 1;
        return j + 1;
    };
    while (i < n) {
        skipSpace();
        if (i >= n || text.at(i) != QLatin1Char('"'))
            break; // "}" of an empty object
        const qsizetype keyEnd = stringEnd(i);
        const QString key = Json::parse(text.mid(i, keyEnd - i).toUtf8()).value_or(QJsonValue()).toString();
        i = keyEnd;
        skipSpace();
        ++i; // ':'
        const qsizetype valueStart = i;
        int depth = 0;
        while (i < n) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('"')) {
                i = stringEnd(i);
                continue;
            }
            if (c == QLatin1Char('{') || c == QLatin1Char('['))
                ++depth;
            else if (c == QLatin1Char('}') || c == QLatin1Char(']')) {
                if (depth == 0)
                    break;
                --depth;
            } else if (c == QLatin1Char(',') && depth == 0)
                break;
            ++i;
        }
        out.append({key, Json::parse(text.mid(valueStart, i - valueStart).toUtf8()).value_or(QJsonValue())});
        if (i < n && text.at(i) == QLatin1Char(','))
            ++i;
        else
            break;
    }
    return out;
}
} // namespace

std::optional<QrPayload> QrPayload::tryParse(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(trimmed.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;

    QHash<QString, QJsonValue> byLowerKey;
    for (const auto &[key, value] : membersInOrder(trimmed))
        byLowerKey.insert(key.toLower(), value);

    bool readable = true;
    auto read = [&](const char *key) {
        const std::optional<QString> form = Json::textForm(byLowerKey.value(QString::fromLatin1(key)));
        if (!form)
            readable = false;
        return form.value_or(QString());
    };
    QrPayload p;
    p._tokenId = read("tokenid");
    p._movementType = read("movementtype");
    p._yard = read("yard");
    const QString driverId = read("driverid");
    p._issueDate = read("issuedate");
    p._expirationDate = read("expirationdate");
    if (!readable || p._tokenId.isEmpty() || p._movementType.isEmpty())
        return std::nullopt;
    if (!driverId.isEmpty())
        p._driverId = driverId;
    return p;
}
