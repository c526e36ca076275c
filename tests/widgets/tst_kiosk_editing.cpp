// The on-screen keyboard's edit model: inserts at the caret, replaced selections, whole
// grapheme backspace and clear, without any window.
#include "kiosk_editing.h"

#include <QTest>

// Every row runs through the one test function below, which checks the resulting text, the caret
// and the reported replacement range against each other.
class TestKioskEditing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void edits_data()
    {
        QTest::addColumn<QString>("text");
        // Base is where a selection began and extent where it ends, both counted in UTF-16 units.
        // Equal values are a plain caret; the rows use -1 for no selection yet.
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("extent");
        QTest::addColumn<QString>("op"); // "+X" inserts X, "<" backspace, "clear"
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("caret");

        QTest::newRow("insert at the caret") << "ABCD" << 2 << 2 << "+X"
                                             << "ABXCD" << 3;
        QTest::newRow("backspace at the caret") << "ABXCD" << 3 << 3 << "<"
                                                << "ABCD" << 2;
        QTest::newRow("backspace a full selection") << "ABCD" << 0 << 4 << "<"
                                                    << "" << 0;
        QTest::newRow("insert over a full selection") << "ABCD" << 0 << 4 << "+Z"
                                                      << "Z" << 1;
        // The ends must be put in order first: 4 and 1 become the range 1 to 4, so "BCD" is
        // replaced and the caret lands at 1 + 1 = 2.
        QTest::newRow("insert over a backward selection") << "ABCD" << 4 << 1 << "+Z"
                                                          << "AZ" << 2;
        QTest::newRow("no selection yet: insert appends") << "ABCD" << -1 << -1 << "+X"
                                                          << "ABCDX" << 5;
        // A base of -1 is enough to mean no selection, whatever the extent. Were 3 taken as the
        // caret, "C" would go and leave "ABD".
        QTest::newRow("no selection yet: backspace the last") << "ABCD" << -1 << 3 << "<"
                                                              << "ABC" << 3;
        // Both 7 and 9 come down to the length, 2, so the insert becomes an append.
        QTest::newRow("selection past the end is clamped") << "AB" << 7 << 9 << "+C"
                                                           << "ABC" << 3;
        QTest::newRow("backspace at the start") << "AB" << 0 << 0 << "<"
                                                << "AB" << 0;
        // The accent is a unit of its own, so one backspace takes two units and the caret moves
        // from 3 to 1.
        QTest::newRow("combining accent") << QString::fromUtf8("ae\u0301") << 3 << 3 << "<"
                                          << "a" << 1;
        QTest::newRow("accent mid-text") << QString::fromUtf8("e\u0301x") << 2 << 2 << "<"
                                         << "x" << 0;
        // The thumb and its skin tone take two units each: 1 + 2 + 2 = 5.
        QTest::newRow("emoji with skin tone") << QString::fromUtf8("a👍🏽") << 5 << 5 << "<"
                                              << "a" << 1;
        // Three people of two units each and two joiners of one make 8, and the leading "a" makes
        // 9.
        QTest::newRow("family emoji") << QString::fromUtf8("a👨‍👩‍👧") << 9 << 9 << "<"
                                      << "a" << 1;
        // A flag is two regional letters of two units each, which must go as a pair.
        QTest::newRow("flag") << QString::fromUtf8("🇩🇪b") << 4 << 4 << "<"
                              << "b" << 0;
        QTest::newRow("insert an emoji") << "ab" << 1 << 1 << QString::fromUtf8("+👍") << QString::fromUtf8("a👍b") << 3;
        QTest::newRow("clear") << "ABCD" << 2 << 2 << "clear"
                               << "" << 0;
        QTest::newRow("clear with a selection") << "ABCD" << 1 << 3 << "clear"
                                                << "" << 0;
    }

    void edits()
    {
        QFETCH(QString, text);
        QFETCH(int, base);
        QFETCH(int, extent);
        QFETCH(QString, op);
        QFETCH(QString, expected);
        QFETCH(int, caret);
        const KioskEditingValue value{text, base, extent};
        // Anything that is not "<" or "clear" counts as an insert, and mid(1) drops its leading
        // plus sign.
        const KioskEdit edit = op == "<"       ? KioskEditing::backspace(value)
                               : op == "clear" ? KioskEditing::clear(value)
                                               : KioskEditing::insert(value, op.mid(1));
        QCOMPARE(edit.result.text, expected);
        // After an edit no selection is left: both ends stand at the caret.
        QCOMPARE(edit.result.selectionBase, caret);
        QCOMPARE(edit.result.selectionExtent, caret);
        // The range and the inserted text say the same as the result.
        QCOMPARE(text.left(edit.from) + edit.inserted + text.mid(edit.to), expected);
        // Backspace at the start is the row where nothing changes, so there changesText must be
        // false.
        QCOMPARE(edit.changesText(), expected != text);
    }
};

// No application object is created, so the edit model must work without an event loop.
QTEST_APPLESS_MAIN(TestKioskEditing)
#include "tst_kiosk_editing.moc"
