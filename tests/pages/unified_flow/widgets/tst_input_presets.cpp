// The input presets of the equipment steps on a real field in an offscreen window: what
// typing and pasting keep, where the caret ends, and the keyboard hints of each preset.
#include "fonts.h"
#include "input_presets.h"
#include "quick_harness.h"
#include "typing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

// Loads a text field with a chosen preset into a window, puts a start text and a caret into it,
// then types or pastes and compares the text and caret that remain. Each row builds a new field,
// so nothing typed earlier is left in it. A second table compares the keyboard hints. The preset
// travels through the test tables as a column of its own, which is why its type is declared to the
// meta-type system here.
Q_DECLARE_METATYPE(InputPresets::Preset)

class TestInputPresets : public QObject
{
    Q_OBJECT

    struct Field
    {
        // Owns the loaded page; the two pointers below point into it and must not be used once it
        // is gone.
        QuickHarness h;
        QQuickItem *field = nullptr;
        QQuickItem *input = nullptr;

        // Returns false when the page does not load or an item is not found, so callers check it
        // before touching the pointers.
        bool load(InputPresets::Preset preset)
        {
            // The preset is written into the page as its enum number, so the page text needs no
            // name for it.
            const QByteArray qml = "Rectangle { width: 600; height: 200; color: \"white\"\n"
                                   "  StepTextField { objectName: \"field\"; x: 20; y: 20; width: 400; preset: " +
                                   QByteArray::number(int(preset)) + " } }";
            if (!h.loadItem(qml, {600, 200}))
                return false;
            field = h.find("field");
            input = h.find("kioskTextInput");
            if (!field || !input)
                return false;
            // Key events go to the item with active focus; without this the typed text would not
            // reach the input.
            input->forceActiveFocus();
            return h.waitForFrame();
        }
        QString text() const { return input->property("text").toString(); }
        int caret() const { return input->property("cursorPosition").toInt(); }
    };

private Q_SLOTS:
    void initTestCase() { Fonts::install(); }

    void editing_data()
    {
        QTest::addColumn<InputPresets::Preset>("preset");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caretAfter");

        using P = InputPresets::Preset;
        // The hyphen, blank and slash are dropped and the rest upper-cased, leaving 8 characters
        // with the caret behind them.
        QTest::newRow("letters and digits: typed") << P::LettersDigits << "" << 0 << "msc-u 12/34"
                                                   << ""
                                                   << "MSCU1234" << 8;
        // "a-b c" shrinks to ABC, inserted at 2 between MS and CU. The caret moves by the 3
        // characters kept, not the 5 pasted: 2 + 3 = 5.
        QTest::newRow("letters and digits: pasted in the middle") << P::LettersDigits << "MSCU" << 2 << ""
                                                                  << "a-b c"
                                                                  << "MSABCCU" << 5;
        // A check for any Unicode letter or digit would keep the Ä and the Arabic-Indic digit;
        // only A to Z and 0 to 9 may pass.
        QTest::newRow("letters and digits: other scripts' letters and digits") << P::LettersDigits << "" << 0 << ""
                                                                               << "ÄB٣7"
                                                                               << "B7" << 2;
        QTest::newRow("with hyphen: typed") << P::LettersDigitsHyphen << "" << 0 << "ab-12 c"
                                            << ""
                                            << "AB-12C" << 6;
        // The semicolon and hyphen go, and ", S2 S3" stays with 7 characters, so the caret ends at
        // 2 + 7 = 9.
        QTest::newRow("with comma and blank: pasted") << P::LettersDigitsComma << "S1" << 2 << ""
                                                      << ", s2; s-3"
                                                      << "S1, S2 S3" << 9;
        QTest::newRow("digits: typed") << P::Digits << "" << 0 << "30,480 kg"
                                       << ""
                                       << "30480" << 5;
        // "9x9" leaves 99 after the 3, giving 3, 99, 048, and the caret goes from 1 to 3.
        QTest::newRow("digits: pasted in the middle") << P::Digits << "3048" << 1 << ""
                                                      << "9x9"
                                                      << "399048" << 3;
        // This preset filters nothing: all 9 characters stay, and the ä is upper-cased too.
        QTest::newRow("upper text keeps everything") << P::UpperText << "" << 0 << "sl-88/2 ä"
                                                     << ""
                                                     << "SL-88/2 Ä" << 9;
    }

    void editing()
    {
        QFETCH(InputPresets::Preset, preset);
        QFETCH(QString, start);
        QFETCH(int, caret);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, text);
        QFETCH(int, caretAfter);

        Field f;
        QVERIFY2(f.load(preset), qPrintable(f.h.errors()));
        // The text comes first: a caret position such as 2 does not exist in an empty field, and
        // setting the text moves the caret.
        f.input->setProperty("text", start);
        f.input->setProperty("cursorPosition", caret);
        // Each row fills either typed or pasted, and the empty one is skipped.
        if (!typed.isEmpty())
            Typing::type(f.h.window(), typed);
        // Pasting hands over the whole string in one edit, while typing sends it as key presses,
        // so the filter is exercised both ways.
        if (!pasted.isEmpty()) {
            QGuiApplication::clipboard()->setText(pasted);
            QVERIFY(QMetaObject::invokeMethod(f.input, "paste"));
        }
        QCOMPARE(f.text(), text);
        QCOMPARE(f.caret(), caretAfter);
    }

    void keyboardHints_data()
    {
        QTest::addColumn<InputPresets::Preset>("preset");
        QTest::addColumn<int>("hints");
        using P = InputPresets::Preset;
        // Every preset upper-cases, so the letter keyboard shows capitals only.
        QTest::newRow("letters and digits") << P::LettersDigits << int(Qt::ImhUppercaseOnly);
        QTest::newRow("with comma") << P::LettersDigitsComma << int(Qt::ImhUppercaseOnly);
        // The digit flag is added to the capitals flag and does not replace it.
        QTest::newRow("digits: the digit pad") << P::Digits << int(Qt::ImhDigitsOnly | Qt::ImhUppercaseOnly);
    }

    void keyboardHints()
    {
        QFETCH(InputPresets::Preset, preset);
        QFETCH(int, hints);
        Field f;
        QVERIFY2(f.load(preset), qPrintable(f.h.errors()));
        // Compared as a whole number, so an extra hint fails as well as a missing one.
        QCOMPARE(f.input->property("inputMethodHints").toInt(), hints);
    }
};

QTEST_MAIN(TestInputPresets)
#include "tst_input_presets.moc"
