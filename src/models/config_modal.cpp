// An entry of a configuration reference list.
#include "config_modal.h"

#include <QJsonArray>

// Turns the JSON objects of a reference list into entries and stops at the first fault. All four
// keys must be present as texts, but only "id" is kept; the others just prove the entry's form.
// The list reader sends each object through the single reader and returns either the complete list
// or one error, so a caller never gets part of a list.
Result<ConfigModal> ConfigModal::fromJson(const QJsonObject &o)
{
    for (const char *key : {"type", "id", "name", "description"}) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isNull() || v.isUndefined())
            return Result<ConfigModal>::failure(QStringLiteral("Configuration entry: \"%1\" is missing").arg(QLatin1String(key)));
        if (!v.isString())
            return Result<ConfigModal>::failure(QStringLiteral("Configuration entry: \"%1\" must be a text").arg(QLatin1String(key)));
    }
    ConfigModal m;
    m.id = o.value("id").toString();
    return m;
}

Result<QList<ConfigModal>> ConfigModal::listFromJson(const QJsonArray &array)
{
    QList<ConfigModal> out;
    out.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (!array.at(i).isObject())
            return Result<QList<ConfigModal>>::failure(QStringLiteral("Configuration entry %1 is not an object").arg(i));
        auto entry = fromJson(array.at(i).toObject());
        if (!entry)
            return Result<QList<ConfigModal>>::failure(entry.error());
        out.append(std::move(entry).value());
    }
    return out;
}
