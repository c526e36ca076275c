// Lookup of the kiosk's translated texts.
#include "translations.h"

#include "json_util.h"
#include "log.h"

#include <QFile>
#include <QQmlEngine>

namespace {
// Holds one process-wide table of translations and answers lookups from it. loadTranslations()
// reads a file, parses it, has validate() check its shape and only then stores it;
// getTranslation() reads that same table. An empty optional means nothing is loaded, which
// isLoaded() tells apart from a loaded table without keys.
std::optional<QJsonObject> &table()
{
    static std::optional<QJsonObject> t;
    return t;
}
} // namespace

Translations *Translations::instance()
{
    static Translations *t = [] {
        auto *o = new Translations;
        // create() hands this shared object to the QML engine, which would otherwise take
        // ownership and delete it, leaving instance() with a dangling pointer.
        QQmlEngine::setObjectOwnership(o, QQmlEngine::CppOwnership);
        return o;
    }();
    return t;
}

QCoro::Task<QString> Translations::loadTranslations(QString path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        co_return QStringLiteral("translations: cannot read %1").arg(path);
    const auto decoded = Json::parse(file.readAll());
    if (!decoded)
        co_return QStringLiteral("translations: %1 is not valid JSON").arg(path);
    if (!decoded->isObject())
        co_return QStringLiteral("translations: %1 does not hold an object").arg(path);
    const QJsonObject object = decoded->toObject();
    const QString problem = validate(object);
    if (!problem.isEmpty())
        co_return QStringLiteral("translations: ") + problem;
    // Reached only after the checks above, so a failed load leaves a table held before it in
    // place.
    table() = object;
    qCInfo(lcApp) << "Translations loaded:" << object.size() << "keys";
    co_return QString();
}

QString Translations::validate(const QJsonObject &t)
{
    for (auto it = t.constBegin(); it != t.constEnd(); ++it) {
        if (!it.value().isObject())
            return QStringLiteral("entry \"%1\" is not an object").arg(it.key());
        const QJsonObject entry = it.value().toObject();
        // Null passes as a missing translation: getTranslation() then falls back to English.
        for (auto lang = entry.constBegin(); lang != entry.constEnd(); ++lang)
            if (!lang.value().isString() && !lang.value().isNull())
                return QStringLiteral("\"%1\" of \"%2\" is not a text").arg(lang.key(), it.key());
    }
    return {};
}

QString Translations::getTranslation(const QString &key, const QString &language) const
{
    const auto &t = table();
    if (!t)
        return key;
    const auto it = t->constFind(key);
    if (it == t->constEnd())
        return key;
    const QJsonObject entry = it.value().toObject();
    const QJsonValue inLanguage = entry.value(language);
    if (inLanguage.isString())
        return inLanguage.toString();
    const QJsonValue english = entry.value(QStringLiteral("English"));
    if (english.isString())
        return english.toString();
    return key;
}

// Stores without validate(); an entry that is no object then reads as empty and yields its key.
void Translations::setTable(std::optional<QJsonObject> t) { table() = std::move(t); }

bool Translations::isLoaded() { return table().has_value(); }
