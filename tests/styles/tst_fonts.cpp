// The kiosk's fonts: the icons' TrueType copy under a family of its own.
#include "fonts.h"
#include "icons.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QRawFont>
#include <QTest>

// Tests giving a font a new family name in memory and drawing with the result, first under a test
// name and then through Fonts::install(). The tests that load the icon font skip when its file is
// absent, while the refusal of bad data runs everywhere. install() changes what Icons::family()
// returns, so the default name has to be checked before that call.
class TestFonts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void renamedIconFontKeepsItsGlyphs()
    {
        QFile file(QString::fromLatin1(Fonts::iconFontFile));
        if (!file.open(QIODevice::ReadOnly))
            QSKIP("the icon font package is not installed");
        const QByteArray renamed = Fonts::withFamilyName(file.readAll(), QStringLiteral("Test Icons Renamed"));
        const int id = QFontDatabase::addApplicationFontFromData(renamed);
        QVERIFY(id >= 0);
        QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList{"Test Icons Renamed"});
        // The family name alone would not show that the character map survived the renaming.
        QVERIFY(QRawFont::fromFont(QFont(QStringLiteral("Test Icons Renamed"))).supportsCharacter(QChar(0xe88e)));
    }

    void notAFontIsRefused()
    {
        QVERIFY(Fonts::withFamilyName(QByteArray("not a font"), QStringLiteral("X")).isEmpty());
        QVERIFY(Fonts::withFamilyName(QByteArray(12, '\0'), QStringLiteral("X")).isEmpty());
    }

    void installDrawsTheIconsFromTheTrueTypeCopy()
    {
        QCOMPARE(Icons::family(), QStringLiteral("Material Icons"));
        Fonts::install();
        // Looked up only after install(), which therefore also runs on a machine without the font
        // file.
        if (!QFile::exists(QString::fromLatin1(Fonts::iconFontFile)))
            QSKIP("the icon font package is not installed");
        QCOMPARE(Icons::family(), QString::fromLatin1(Fonts::privateIconFamily));
        QVERIFY(QRawFont::fromFont(QFont(Icons::family())).supportsCharacter(QChar(0xe88e)));
    }
};

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
