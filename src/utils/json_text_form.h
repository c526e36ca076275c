// The text form of a backend value, for fields the backend sends as text or as number.
#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

namespace Json {

// A text as it is, a number in its shortest form ("4500.5", "30480"), a truth value as
// "true"/"false", null or absent as the empty text. A map or a list has no text form: nullopt.
std::optional<QString> textForm(const QJsonValue &value);

} // namespace Json
