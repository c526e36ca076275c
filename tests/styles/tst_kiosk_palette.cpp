// The kiosk's colours as the views read them: each role's value, and the same value faded.
#include "button_styles.h"
#include "input_styles.h"
#include "quick_harness.h"
#include "receipt_components.h"

#include <QTest>

// Reads the palette the way a view does, by loading a small QML item for each role, and compares
// it with values written out here, so a deliberate colour change has to be made in this table too.
// The C++ styles are read directly, without a QML engine.
class TestKioskPalette : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rolesFromQml_data()
    {
        // Kept as bytes because the name is pasted into QML source.
        QTest::addColumn<QByteArray>("role");
        QTest::addColumn<QColor>("colour");
        // Written as alpha, red, green, blue; QColor(QRgb) drops the alpha and gives an opaque
        // colour, which suits the FF in front of each value.
        const QList<std::pair<const char *, QRgb>> roles = {
            {"brandRed", 0xFFBD1826},    {"brandRedDark", 0xFFB6111F},  {"brandRedTint", 0xFFFDECEE},
            {"textPrimary", 0xFF212121}, {"textSecondary", 0xFF424242}, {"textTertiary", 0xFF616161},
            {"textMuted", 0xFF757575},   {"textHint", 0xFF9E9E9E},      {"divider", 0xFFE0E0E0},
            {"border", 0xFFBDBDBD},      {"surface", 0xFFFAFAFA},       {"success", 0xFF2E7D32},
            {"successTint", 0xFFE8F5E9},
        };
        for (const auto &[role, rgb] : roles)
            QTest::newRow(role) << QByteArray(role) << QColor(rgb);
    }
    void rolesFromQml()
    {
        QFETCH(QByteArray, role);
        QFETCH(QColor, colour);
        QuickHarness h;
        // For "border" the first property becomes "property color c: KioskPalette.border"; the
        // line break ends it before the second begins.
        QQuickItem *item = h.loadItem("Item { property color c: KioskPalette." + role +
                                      "\n"
                                      "        property color faded: Qt.alpha(KioskPalette." +
                                      role + ", 0.1) }");
        QVERIFY2(item, qPrintable(h.errors()));
        QCOMPARE(item->property("c").value<QColor>(), colour);
        // Faded from the expected colour, not from the one QML returned, so the two checks stay
        // independent.
        QColor faded = colour;
        faded.setAlphaF(0.1);
        QCOMPARE(item->property("faded").value<QColor>(), faded);
    }

    // The C++ styles that share the roles keep their colours.
    void stylesKeepTheirColours()
    {
        // The same value that the table above gives for brandRedDark; the focused border below
        // matches brandRed, and the plain border and hint match textHint.
        QCOMPARE(ButtonStyles::mainButton().fill, QColor(0xFFB6111F));
        QCOMPARE(ButtonStyles::mainButtonSubmit().fill, QColor(0xFFB6111F));
        QCOMPARE(ReceiptComponents::bandTop, QColor(0xFFB6111F));
        const InputDecoration d = InputStyles::inputField(QStringLiteral("Hint"));
        QCOMPARE(d.focusedBorderColor, QColor(0xFFBD1826));
        QCOMPARE(d.borderColor, QColor(0xFF9E9E9E));
        QCOMPARE(d.hintColor, QColor(0xFF9E9E9E));
    }
};

QTEST_MAIN(TestKioskPalette)
#include "tst_kiosk_palette.moc"
