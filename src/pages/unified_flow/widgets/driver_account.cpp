// Reading driver registration and profile update answers.
#include "driver_account.h"

#include <QJsonObject>
#include <cmath>

namespace DriverAccount {

// Turns JSON answers of uncertain shape into typed results. Success must be a real truth value,
// and an answer that cannot be read is reported as such, never as a refusal. Both readers take
// their refusal text from messagesText, and ids pass through idText, so a numeric 42 and the text
// "42" become the same id for a later comparison.
std::optional<QString> idText(const QJsonValue &value)
{
    if (value.isString() && !value.toString().isEmpty())
        return value.toString();
    if (value.isDouble()) {
        const double n = value.toDouble();
        // The bound is 2 to the power 53: from there on a double no longer tells neighbouring
        // whole numbers apart, so the id could become another one. 42.0 gives "42", 12.5 gives
        // nothing.
        if (std::isfinite(n) && n == std::floor(n) && std::fabs(n) < 9007199254740992.0)
            return QString::number(n, 'f', 0);
    }
    return std::nullopt;
}

std::optional<QString> messagesText(const QJsonValue &answer, const QString &fallback)
{
    // An answer that is not an object reads as an empty one here, so it takes the fallback; both
    // readers rule that case out beforehand.
    const QJsonValue m = answer.toObject().value(QLatin1String("messages"));
    if (m.isUndefined() || m.isNull())
        return fallback;
    if (!m.isString())
        return std::nullopt;
    return m.toString().isEmpty() ? fallback : m.toString();
}

Registration readRegistration(const QJsonValue &answer, const QString &defaultRefusal)
{
    Registration out;
    // out starts as Unreadable, so each early return before a kind is set reports exactly that.
    if (!answer.isObject())
        return out;
    const QJsonObject o = answer.toObject();
    const QJsonValue success = o.value(QLatin1String("success"));
    if (!success.isBool())
        return out;
    if (success.toBool()) {
        const std::optional<QString> id = idText(o.value(QLatin1String("userId")));
        // A success without a usable id is still a success: the kind tells the caller that userId
        // is empty.
        out.kind = id ? Registration::Kind::Registered : Registration::Kind::RegisteredWithoutId;
        out.userId = id.value_or(QString());
        return out;
    }
    const std::optional<QString> text = messagesText(answer, defaultRefusal);
    if (!text)
        return out;
    out.kind = Registration::Kind::Refused;
    out.refusalText = *text;
    // Absent data reads as an empty object, so existingId is then simply unset and the refusal
    // stands.
    out.existingId = idText(o.value(QLatin1String("data")).toObject().value(QLatin1String("userId")));
    return out;
}

std::optional<Update> readUpdate(const QJsonValue &answer, const QString &defaultRefusal)
{
    if (!answer.isObject())
        return std::nullopt;
    const QJsonValue success = answer.toObject().value(QLatin1String("success"));
    if (!success.isBool())
        return std::nullopt;
    if (success.toBool())
        return Update{true, QString()};
    const std::optional<QString> text = messagesText(answer, defaultRefusal);
    if (!text)
        return std::nullopt;
    return Update{false, *text};
}

bool mayUpdateExisting(const QString &existingId, const QString &ownAccountId)
{
    // The empty test matters when both ids are empty: they would be equal, and the update would be
    // allowed without a known account.
    return !ownAccountId.isEmpty() && existingId == ownAccountId;
}

} // namespace DriverAccount
