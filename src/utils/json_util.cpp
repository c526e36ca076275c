// Small helpers for backend maps: absent versus null, and bare JSON values.
#include "json_util.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <cmath>

namespace Json {

QJsonValue nullWhenAbsent(const QJsonObject &object, const QString &key)
{
    const auto it = object.constFind(key);
    // QJsonObject::value() gives Undefined for a missing key; comparing with the end turns that
    // case into Null.
    return it == object.constEnd() ? QJsonValue(QJsonValue::Null) : it.value();
}

QString textOrEmpty(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    return v.isString() ? v.toString() : QString();
}

bool isPresent(const QJsonObject &object, const QString &key)
{
    const auto it = object.constFind(key);
    return it != object.constEnd() && !it.value().isNull() && !it.value().isUndefined();
}

std::optional<QJsonValue> parse(const QByteArray &text)
{
    // QJsonDocument reads only objects and arrays: wrap the text in an array.
    QByteArray wrapped;
    wrapped.reserve(text.size() + 2);
    wrapped.append('[').append(text).append(']');
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    const QJsonArray array = doc.array();
    // Text such as 1,2 becomes valid once wrapped but gives two elements, and empty text gives
    // none; neither is one value.
    if (array.size() != 1)
        return std::nullopt;
    return array.first();
}

QByteArray serialize(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // A bare value goes through a one-element array: 12 is written as [12], and cutting the first
    // and last byte leaves 12.
    QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2);
}

QString numberText(double value)
{
    // Below 1e15 a whole double converts to qint64 exactly and prints without an exponent, so
    // 30480.0 gives 30480. Fractions, larger values, infinity and NaN take the last line, as the
    // cast could not hold them all.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

std::optional<QString> recordText(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    if (v.isUndefined() || v.isNull())
        return QString();
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return numberText(v.toDouble());
    // Truth values, maps and lists end here; nullopt keeps them apart from the empty text of an
    // absent field.
    return std::nullopt;
}

} // namespace Json
