// Small helpers for backend maps: absent versus null, and bare JSON values.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace Json {

// The value under key, or null when the key is absent (a present null stays null).
QJsonValue nullWhenAbsent(const QJsonObject &object, const QString &key);

// The text under key; empty when absent, null or not a text.
QString textOrEmpty(const QJsonObject &object, const QString &key);

// True when the key is present and holds something other than null.
bool isPresent(const QJsonObject &object, const QString &key);

// Parses any JSON text, bare values included ("abc", 12, null).
// Returns nullopt when the text is not JSON.
std::optional<QJsonValue> parse(const QByteArray &text);

// Writes any JSON value, bare values included, in compact form.
QByteArray serialize(const QJsonValue &value);

// Shortest text form of a number: 4500.5 -> "4500.5", 30480.0 -> "30480".
QString numberText(double value);

// A field of a backend record as text: a text as it is, a number in its shortest form
// (backends send ids and codes either way), absent and null as "". Anything else is no
// field value: nullopt.
std::optional<QString> recordText(const QJsonObject &object, const QString &key);

} // namespace Json
