// A company of a backend reference list.
#include "crm_modal.h"

#include <QJsonArray>
#include <cmath>

namespace {
// Validates company entries against a table of rules before copying anything out of them.
// fromJson() puts each rule through check(), where an empty text means the key is good, and then
// keeps three of the eight keys. toJson() writes just those three, so its output does not pass
// fromJson(), which also requires label, website and email.
enum class Need { text, integer, boolean };

QString check(const QJsonObject &o, const char *key, Need need, bool optional)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // A JSON null counts as absent, so an optional key may be null but not of the wrong type.
    if (v.isNull() || v.isUndefined())
        return optional ? QString() : QStringLiteral("\"%1\" is missing").arg(QLatin1String(key));
    bool good = false;
    switch (need) {
    case Need::text:
        good = v.isString();
        break;
    case Need::boolean:
        good = v.isBool();
        break;
    // JSON numbers arrive as doubles: 12.0 passes, while 12.5 and 3000000000 fail. This guarantees
    // that toInt() in fromJson() gets a number it can represent and does not fall back to 0.
    case Need::integer: {
        const double d = v.toDouble();
        good = v.isDouble() && std::isfinite(d) && d == std::floor(d) && std::fabs(d) <= 2147483647.0;
        break;
    }
    }
    if (good)
        return {};
    // Indexed by the value of Need, so the order here must follow the enum.
    static const char *names[] = {"a text", "an integer", "a truth value"};
    return QStringLiteral("\"%1\" must be %2").arg(QLatin1String(key), QLatin1String(names[int(need)]));
}
} // namespace

Result<CrmModal> CrmModal::fromJson(const QJsonObject &o)
{
    struct Rule
    {
        const char *key;
        Need need;
        bool optional;
    };
    static const Rule rules[] = {
        {"value", Need::integer, false},     {"label", Need::text, false},
        {"companyName", Need::text, false},  {"companyCode", Need::text, false},
        {"website", Need::text, false},      {"email", Need::text, false},
        {"companyLogo", Need::text, true},   {"isForwarderOnly", Need::boolean, true},
    };
    for (const Rule &r : rules) {
        const QString err = check(o, r.key, r.need, r.optional);
        if (!err.isEmpty())
            return Result<CrmModal>::failure(QStringLiteral("Company entry: ") + err);
    }
    CrmModal m;
    m.value = o.value("value").toInt();
    m.companyName = o.value("companyName").toString();
    m.companyCode = o.value("companyCode").toString();
    return m;
}

Result<QList<CrmModal>> CrmModal::listFromJson(const QJsonArray &array)
{
    QList<CrmModal> out;
    out.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (!array.at(i).isObject())
            return Result<QList<CrmModal>>::failure(QStringLiteral("Company entry %1 is not an object").arg(i));
        auto entry = fromJson(array.at(i).toObject());
        if (!entry)
            return Result<QList<CrmModal>>::failure(entry.error());
        out.append(std::move(entry).value());
    }
    return out;
}

QJsonObject CrmModal::toJson() const
{
    return QJsonObject{{"value", value}, {"companyName", companyName}, {"companyCode", companyCode}};
}
