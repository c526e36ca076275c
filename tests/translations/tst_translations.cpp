// The translation lookup: its fallbacks, the loading of a table, and the shipped table.
#include "fonts.h"
#include "translations.h"

#include <QCoroTask>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

namespace {

// Runs the event loop until the task is done. For a table load the result is the error text, which
// is empty on success.
QString waitFor(QCoro::Task<QString> task)
{
    return QCoro::waitFor(std::move(task));
}

// The keys that the screens look up.
const QStringList screenKeys = {
    "service_label",
    "language_label",
    "terminal_label",
    "reset_warning",
    "choose_a_service",
    "select_a_service",
    "previous",
    "save_and_proceed",
    "please_review_and_confirm",
    "review_and_confirm",
    "truck_number",
    "enter_truck_number",
    "enter_port_pass_driver_license",
    "please_fill_in_the_required_fields",
    "chassis_number",
    "enter_chassis_number",
    "duplicate_chassis_number",
    "add_chassis",
    "remove",
    "bobtail_chassis",
    "bobtail_chassis_optional_hint",
    "bobtail_chassis_info",
    "optional",
    "continue_to_review",
    "fill_or_remove_empty_chassis",
};

// These names are both the keys inside a table entry and the language argument of a lookup, and
// their case matters: "punjabi" does not find "Punjabi".
const QStringList languages = {"English", "Punjabi", "French"};

// Each entry is named after the gap it has, so a row can aim at one fallback. For example,
// "nullFrench" asked for in French has only a null there and gives its English text, "Add".
QJsonObject fixtureTable()
{
    return QJsonDocument::fromJson(R"({
        "full": {"English": "Previous", "Punjabi": "ਪਿੱਛੇ", "French": "Précédent"},
        "englishOnly": {"English": "Optional"},
        "emptyPunjabi": {"English": "Remove", "Punjabi": ""},
        "nullFrench": {"English": "Add", "French": null},
        "noEnglish": {"Punjabi": "ਹਟਾਓ"},
        "nullEnglish": {"English": null}
    })")
        .object();
}

} // namespace

// The table is state shared by the whole process, so each test sets or loads the one it needs and
// cleanup() takes it away again. The lookup rows use the small fixture, the bad files must leave
// no table behind, and the last two tests use the shipped table.
class TestTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function and after each data row, also when one has
    // failed, so no table reaches the next test. noTableAnswersTheKey relies on that.
    void cleanup() { Translations::setTable(std::nullopt); }

    // The rows fix the order of the lookup: the text in the asked language, then the English text,
    // then the key itself.
    void lookup_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");

        QTest::newRow("in its language") << "full"
                                         << "Punjabi" << QString::fromUtf8("ਪਿੱਛੇ");
        QTest::newRow("French") << "full"
                                << "French" << QString::fromUtf8("Précédent");
        // The fixture has no "reset_warning" entry, so the key comes back in whatever language is
        // asked for.
        QTest::newRow("missing key") << "reset_warning"
                                     << "English"
                                     << "reset_warning";
        QTest::newRow("missing key, other language") << "reset_warning"
                                                     << "French"
                                                     << "reset_warning";
        QTest::newRow("missing language falls back to English") << "englishOnly"
                                                                << "Punjabi"
                                                                << "Optional";
        // No entry has a text under an empty name, so this takes the same way as an unknown
        // language and ends at English.
        QTest::newRow("empty language name") << "full"
                                             << ""
                                             << "Previous";
        QTest::newRow("language names keep their case") << "full"
                                                        << "punjabi"
                                                        << "Previous";
        QTest::newRow("unknown language") << "full"
                                          << "German"
                                          << "Previous";
        // Only an absent or null text falls back. An empty string counts as an answer, so "Remove"
        // must not appear here although the entry has it in English.
        QTest::newRow("empty text is kept") << "emptyPunjabi"
                                            << "Punjabi"
                                            << "";
        QTest::newRow("null counts as absent") << "nullFrench"
                                               << "French"
                                               << "Add";
        // The entry does have a Punjabi text, but only English may stand in for another language,
        // so the key is the answer.
        QTest::newRow("neither language nor English") << "noEnglish"
                                                      << "French"
                                                      << "noEnglish";
        // The missing Punjabi leads to English, and the null there counts as absent too, which
        // leaves the key.
        QTest::newRow("null English") << "nullEnglish"
                                      << "Punjabi"
                                      << "nullEnglish";
    }

    void lookup()
    {
        QFETCH(QString, key);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        Translations::setTable(fixtureTable());
        QCOMPARE(Translations::instance()->getTranslation(key, language), expected);
    }

    // With no table at all, a lookup still gives something to show: the key, in each of the
    // languages.
    void noTableAnswersTheKey()
    {
        QVERIFY(!Translations::isLoaded());
        for (const QString &language : languages)
            QCOMPARE(Translations::instance()->getTranslation("previous", language), QString("previous"));
    }

    void badFilesLoadNoTable_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("problem");

        // A default QByteArray is null, which tells the test to write no file at all. An empty but
        // non-null array would create an empty file instead, which is another case.
        QTest::newRow("missing file") << QByteArray() << "cannot read";
        QTest::newRow("not JSON") << QByteArray("{\"previous\": ") << "not valid JSON";
        QTest::newRow("not an object") << QByteArray("[{\"English\": \"Previous\"}]") << "does not hold an object";
        // The file as a whole is a valid object here; it is the value under "previous" that has
        // the wrong shape.
        QTest::newRow("entry not an object") << QByteArray("{\"previous\": \"Previous\"}") << "is not an object";
        QTest::newRow("number as text") << QByteArray("{\"previous\": {\"English\": 3}}") << "is not a text";
        QTest::newRow("list as text") << QByteArray("{\"previous\": {\"French\": [\"a\"]}}") << "is not a text";
    }

    void badFilesLoadNoTable()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString path = dir.filePath("translations.json");
        // The file object closes at the end of this block, which flushes the content before the
        // loader opens the same path.
        if (!content.isNull()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const QString error = waitFor(Translations::loadTranslations(path));
        QVERIFY2(error.contains(problem), qPrintable(error));
        // One bad entry refuses the whole table, so lookups go on answering with the key.
        QVERIFY(!Translations::isLoaded());
        QCOMPARE(Translations::instance()->getTranslation("previous", "English"), QString("previous"));
    }

    // The table the kiosk ships: every key the screens look up, in all three languages,
    // Punjabi in Gurmukhi script.
    void shippedTableHasEveryKeyInEveryLanguage()
    {
        // Without a path the loader takes its default. The test then reads the asset itself, so
        // that lookups are compared with the raw JSON and not with the loader's own view of it.
        const QString error = waitFor(Translations::loadTranslations());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QFile f(Translations::assetPath);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonObject table = QJsonDocument::fromJson(f.readAll()).object();
        for (const QString &key : screenKeys) {
            const QJsonObject entry = table.value(key).toObject();
            for (const QString &language : languages) {
                const QJsonValue text = entry.value(language);
                // This check has to come before the lookup: a missing Punjabi text would otherwise
                // be hidden by the English fallback.
                QVERIFY2(text.isString() && !text.toString().trimmed().isEmpty(),
                         qPrintable(key + " has no " + language + " text"));
                QCOMPARE(Translations::instance()->getTranslation(key, language), text.toString());
            }
            const QString punjabi = entry.value("Punjabi").toString();
            // Gurmukhi vowel signs are marks and not letters, so both kinds are checked. Spaces,
            // digits and punctuation belong to no single script and are passed over. The loop goes
            // by UTF-16 units, which is enough because the Gurmukhi block needs one unit for each
            // character.
            for (QChar c : punjabi)
                if (c.isLetter() || c.isMark())
                    QVERIFY2(c.script() == QChar::Script_Gurmukhi,
                             qPrintable(key + ": Punjabi text holds a letter outside Gurmukhi"));
            // Accented letters such as "é" belong to the Latin script and pass.
            for (QChar c : entry.value("French").toString())
                if (c.isLetter())
                    QVERIFY2(c.script() == QChar::Script_Latin, qPrintable(key + ": French text is not Latin"));
        }
    }

    // Punjabi renders with the kiosk's fonts: no character of a shipped Punjabi text falls
    // to the missing-glyph box.
    void punjabiTextsHaveGlyphs()
    {
        // The fonts have to be in place before the application font is taken and laid out below.
        Fonts::install();
        QVERIFY(waitFor(Translations::loadTranslations()).isEmpty());
        for (const QString &key : screenKeys) {
            const QString text = Translations::instance()->getTranslation(key, "Punjabi");
            QFont font = QGuiApplication::font();
            font.setPixelSize(18);
            QTextLayout layout(text, font);
            // Glyph runs exist only for lines that have been laid out, so one line is made between
            // beginLayout and endLayout.
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            // Font fallback can split one text into several runs with different fonts, so each run
            // is checked and the failure message names that run's own font.
            const QList<QGlyphRun> runs = layout.glyphRuns();
            QVERIFY(!runs.isEmpty());
            // Glyph index 0 is the slot a font keeps for characters it lacks, so a single zero in
            // a run fails the key.
            for (const QGlyphRun &run : runs)
                for (quint32 glyph : run.glyphIndexes())
                    QVERIFY2(glyph != 0,
                             qPrintable(key + ": a Punjabi character has no glyph in " + run.rawFont().familyName()));
        }
    }
};

// Laying out text with fonts needs a GUI application object, which the guiless main would not
// create.
QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
