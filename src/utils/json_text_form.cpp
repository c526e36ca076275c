// The text form of a backend value.
#include "json_text_form.h"

#include "json_util.h"

namespace Json {

// Chooses the form by JSON type. Null and undefined give an empty text while a map or a list
// leaves the switch for nullopt, so callers can tell missing from misshapen.
std::optional<QString> textForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return numberText(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QString();
    case QJsonValue::Object:
    case QJsonValue::Array:
        break;
    }
    return std::nullopt;
}

} // namespace Json
