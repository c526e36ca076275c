// Fuzz target: the translation file, loaded through the kiosk's own loader, then looked up
// for every key it holds in each language and in names that are no language.
#include "fuzz_support.h"
#include "log_capture.h"
#include "translations.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {
QTemporaryDir *folder = nullptr;

// The lookup as the kiosk promises it: the language's text, else English, else the key.
QString expectedText(const QJsonObject &table, const QString &key, const QString &language)
{
    // An absent key, or an entry that is no object, gives an empty object here, so both lookups
    // below miss and the key itself is expected.
    const QJsonObject entry = table.value(key).toObject();
    // The test is on the type, not on emptiness: an empty string counts as the language's text,
    // while null or a number falls through. With {"a":{"English":"Hi","French":3}} the expected
    // French text of "a" is "Hi".
    if (entry.value(language).isString())
        return entry.value(language).toString();
    if (entry.value(QStringLiteral("English")).isString())
        return entry.value(QStringLiteral("English")).toString();
    return key;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::init(argc, argv);
    folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    LogCapture log;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = folder->filePath(QStringLiteral("translations.json"));
    {
        // The inner scope destroys the QFile, which flushes and closes it, before the loader opens
        // the same path.
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate), QStringLiteral("cannot write ") + path);
        f.write(bytes);
    }
    // The table is shared by all calls in the process. Without this, one loaded from an earlier
    // input could still be there when this input is refused, and the isLoaded() check would blame
    // the wrong input.
    Translations::setTable(std::nullopt);
    const QString problem = QCoro::waitFor(Translations::loadTranslations(path));
    const Translations *t = Translations::instance();
    // Looked up before the outcome is examined, so the fallback to the key is checked both with a
    // table and without one.
    const QString absent = QStringLiteral("no-such-key-\u2028");
    FUZZ_CHECK(t->getTranslation(absent, QStringLiteral("English")) == absent, QStringLiteral("an absent key"));
    if (!problem.isEmpty()) {
        FUZZ_CHECK(!Translations::isLoaded(), QStringLiteral("a table kept after: ") + problem);
        return 0;
    }
    FUZZ_CHECK(Translations::isLoaded(), QStringLiteral("no table and no reason"));
    // The same bytes are parsed again with Qt alone, which gives expectedText a reference that
    // does not pass through Translations.
    const QJsonObject table = QJsonDocument::fromJson(bytes).object();
    int looked = 0;
    // At most 64 entries are looked up, which bounds the time spent on one large input.
    for (auto it = table.constBegin(); it != table.constEnd() && looked < 64; ++it, ++looked) {
        FUZZ_CHECK(it.value().isObject(), QStringLiteral("a loaded table with an entry that is no object"));
        // The empty name and the lower-case "english" must match exactly or fall back like an
        // unknown language.
        QStringList languages = {QStringLiteral("English"), QStringLiteral("Punjabi"), QStringLiteral("French"),
                                 QString(), QStringLiteral("english")};
        // Up to four names from the entry itself are added, so languages that only this input
        // knows are looked up too.
        languages += it.value().toObject().keys().mid(0, 4);
        for (const QString &language : languages)
            FUZZ_CHECK(t->getTranslation(it.key(), language) == expectedText(table, it.key(), language),
                       QStringLiteral("lookup of \"%1\" in \"%2\"").arg(it.key(), language));
    }
    return 0;
}
