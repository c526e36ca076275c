// Lookup of the kiosk's translated texts by key and language name, from the table
// shipped as assets/translations.json.
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <qqmlintegration.h>
#include <QCoroTask>
#include <optional>

class QQmlEngine;
class QJSEngine;

class Translations : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static inline const QString assetPath = QStringLiteral(":/assets/translations.json");

    static Translations *instance();
    static Translations *create(QQmlEngine *, QJSEngine *) { return instance(); }

    // Reads and decodes the table once. Returns the empty text on success, else why
    // the table could not be loaded (no table is held then).
    static QCoro::Task<QString> loadTranslations(QString path = assetPath);

    // The text of key in language; falls back to English, then to the key itself.
    Q_INVOKABLE QString getTranslation(const QString &key, const QString &language) const;

    // Checks a decoded table: an object of objects of texts. Empty when good.
    static QString validate(const QJsonObject &table);

    // Replaces or drops the table (tests).
    static void setTable(std::optional<QJsonObject> table);
    static bool isLoaded();

private:
    // Private: QML must take instance() rather than construct its own.
    Translations() = default;
};
