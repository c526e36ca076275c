// The kiosk's fonts: the icons' TrueType copy under a family of its own, Gurmukhi drawn by
// a font that shapes it, and Qt's notice of its probe for that script kept off the log.
#include "fonts.h"
#include "icons.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

// Checks the font setup by what Qt's font database, raw fonts and laid out glyphs report, not by
// comparing pictures. Fonts::install() changes the whole process and nothing here undoes it, so
// the order of the functions counts: the icon test must see the family name from before the first
// install(). Checks that need a font package skip when it is absent.
class TestFonts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void renamedIconFontKeepsItsGlyphs()
    {
        QFile file(QString::fromLatin1(Fonts::iconFontFile));
        if (!file.open(QIODevice::ReadOnly))
            QSKIP("the icon font package is not installed");
        // The whole file goes in and a complete font comes out as bytes, ready to register without
        // a temporary file.
        const QByteArray renamed = Fonts::withFamilyName(file.readAll(), QStringLiteral("Test Icons Renamed"));
        const int id = QFontDatabase::addApplicationFontFromData(renamed);
        // Qt answers -1 when it cannot load the data.
        QVERIFY(id >= 0);
        // The list must hold the new name alone, so no old family name may survive beside it.
        QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList{"Test Icons Renamed"});
        // 0xe88e lies in Unicode's private use area, so an ordinary text font standing in is
        // unlikely to have it.
        QVERIFY(QRawFont::fromFont(QFont(QStringLiteral("Test Icons Renamed"))).supportsCharacter(QChar(0xe88e)));
    }

    void notAFontIsRefused()
    {
        QVERIFY(Fonts::withFamilyName(QByteArray("not a font"), QStringLiteral("X")).isEmpty());
        // Twelve bytes are as long as a TrueType header, so this input gets past a bare length
        // check, yet it announces no tables.
        QVERIFY(Fonts::withFamilyName(QByteArray(12, '\0'), QStringLiteral("X")).isEmpty());
    }

    void installDrawsTheIconsFromTheTrueTypeCopy()
    {
        // Holds only while nothing in the process has called install().
        QCOMPARE(Icons::family(), QStringLiteral("Material Icons"));
        Fonts::install();
        if (!QFile::exists(QString::fromLatin1(Fonts::iconFontFile)))
            QSKIP("the icon font package is not installed");
        QCOMPARE(Icons::family(), QString::fromLatin1(Fonts::privateIconFamily));
        QVERIFY(QRawFont::fromFont(QFont(Icons::family())).supportsCharacter(QChar(0xe88e)));
    }

    // Punjabi text, with the application font or with Poppins named alone: every glyph
    // comes from a font that has it, the Gurmukhi ones from Noto Sans Gurmukhi.
    void gurmukhiIsDrawnByItsOwnFont_data()
    {
        QTest::addColumn<bool>("namedAlone");
        QTest::newRow("application font") << false;
        QTest::newRow("Poppins named alone") << true;
    }
    void gurmukhiIsDrawnByItsOwnFont()
    {
        QFETCH(bool, namedAlone);
        Fonts::install();
        if (!QFontDatabase::families(QFontDatabase::Gurmukhi).contains(QStringLiteral("Noto Sans Gurmukhi")))
            QSKIP("fonts-noto-core is not installed");
        const QFont font = namedAlone ? QFont(QString::fromLatin1(Fonts::family)) : QGuiApplication::font();
        // Mixed scripts, so one layout can need more than one font.
        QTextLayout layout(QString::fromUtf8("ਭਾਸ਼ਾ: Punjabi"), font);
        layout.beginLayout();
        // No width is set, so the whole text lands on this one line; without a line there would be
        // no glyph runs.
        layout.createLine();
        layout.endLayout();
        QStringList families;
        for (const QGlyphRun &run : layout.glyphRuns()) {
            families << run.rawFont().familyName();
            // Glyph 0 is a font's sign for a missing character.
            for (quint32 glyph : run.glyphIndexes())
                QVERIFY(glyph != 0);
        }
        QVERIFY2(families.contains(QStringLiteral("Noto Sans Gurmukhi"), Qt::CaseInsensitive),
                 qPrintable(families.join(", ")));
    }

    void onlyTheProbeOfACoveredScriptIsDropped_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("dropped");
        // The message carries the script as the enumeration's decimal number.
        const int gurmukhi = int(QChar::Script_Gurmukhi);
        QTest::newRow("Poppins, Gurmukhi")
            << QStringLiteral("  OpenType support missing for \"Poppins\", script %1").arg(gurmukhi) << true;
        QTest::newRow("Poppins, Thai")
            << QStringLiteral("  OpenType support missing for \"Poppins\", script %1").arg(int(QChar::Script_Thai))
            << false;
        QTest::newRow("another family")
            << QStringLiteral("  OpenType support missing for \"Other\", script %1").arg(gurmukhi) << false;
        QTest::newRow("another line") << QStringLiteral("QObject::disconnect: Unexpected nullptr parameter") << false;
    }
    void onlyTheProbeOfACoveredScriptIsDropped()
    {
        QFETCH(QString, message);
        QFETCH(bool, dropped);
        // Without the Gurmukhi font the script is not covered, so only the row that expects a drop
        // skips.
        if (dropped && !QFontDatabase::families(QFontDatabase::Gurmukhi).contains(QStringLiteral("Noto Sans Gurmukhi")))
            QSKIP("fonts-noto-core is not installed");
        QCOMPARE(Fonts::isCoveredScriptProbe(message), dropped);
    }
};

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
