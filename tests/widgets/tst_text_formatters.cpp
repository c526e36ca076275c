// The input formatters and their chain, without a window.
#include "text_formatters.h"

#include <QTest>

// Qt Test keeps each table cell as a QMetaType value, so this registration is what lets
// TextEditingValue be used with addColumn() and QFETCH below.
Q_DECLARE_METATYPE(TextEditingValue)

namespace {
TextEditingValue value(const QString &text, int start, int end)
{
    return {text, start, end};
}
} // namespace

// Qt Test pairs the slots by name: X_data() fills a table and X() then runs once for each row,
// fetching its cells by column name. A column name in a QFETCH must therefore match its
// addColumn() exactly.
class TestTextFormatters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void upperCase_data()
    {
        QTest::addColumn<TextEditingValue>("in");
        QTest::addColumn<TextEditingValue>("out");

        QTest::newRow("typed at the end") << value("abcd", 4, 4) << value("ABCD", 4, 4);
        QTest::newRow("typed in the middle") << value("ABxCD", 3, 3) << value("ABXCD", 3, 3);
        QTest::newRow("pasted mixed case") << value("MsCu1234567", 11, 11) << value("MSCU1234567", 11, 11);
        QTest::newRow("selection kept") << value("abcd", 1, 3) << value("ABCD", 1, 3);
        QTest::newRow("reversed selection kept") << value("abcd", 3, 1) << value("ABCD", 3, 1);
        // Position -1 means no selection and has to come back as -1, not be pulled to 0.
        QTest::newRow("no selection") << value("ab", -1, -1) << value("AB", -1, -1);
        // Upper-casing turns the one character ß into SS, so the text grows from 6 to 7 and a
        // caret at the end must move from 6 to 7.
        QTest::newRow("lengthening before the caret")
            << value(QString::fromUtf8("straße"), 6, 6) << value(QString::fromUtf8("STRASSE"), 7, 7);
        // Only "a" stands before the caret, so the growth behind it must leave the caret at 1.
        QTest::newRow("lengthening after the caret")
            << value(QString::fromUtf8("aßb"), 1, 1) << value(QString::fromUtf8("ASSB"), 1, 1);
        // The selection 1 to 2 covers just ß. Its start stays at 1 and its end moves to 3, so that
        // both letters of SS are selected.
        QTest::newRow("lengthening inside the selection")
            << value(QString::fromUtf8("aßb"), 1, 2) << value(QString::fromUtf8("ASSB"), 1, 3);
        QTest::newRow("caret past the end") << value("ab", 9, 9) << value("AB", 2, 2);
        // The emoji takes two UTF-16 units, 1 and 2 of "a😀b". Position 2 would fall between them,
        // so the caret is expected back at 1, before the pair.
        QTest::newRow("surrogate pair not split")
            << value(QString::fromUtf8("a😀b"), 2, 2) << value(QString::fromUtf8("A😀B"), 1, 1);
        QTest::newRow("Gurmukhi unchanged")
            << value(QString::fromUtf8("ਟਰੱਕ"), 2, 2) << value(QString::fromUtf8("ਟਰੱਕ"), 2, 2);
    }

    void upperCase()
    {
        QFETCH(TextEditingValue, in);
        QFETCH(TextEditingValue, out);
        UpperCaseTextFormatter f;
        // A composing range is set on purpose: the two -1 checks below then show that the
        // formatter clears it, not merely that it was empty from the start.
        in.composingStart = 0;
        in.composingEnd = 1;
        const TextEditingValue got = f.formatEditUpdate(TextEditingValue(), in);
        QCOMPARE(got.text, out.text);
        QCOMPARE(got.selectionStart, out.selectionStart);
        QCOMPARE(got.selectionEnd, out.selectionEnd);
        QCOMPARE(got.composingStart, -1);
        QCOMPARE(got.composingEnd, -1);
    }

    void filter_data()
    {
        QTest::addColumn<QString>("allow");
        QTest::addColumn<QString>("deny");
        QTest::addColumn<TextEditingValue>("in");
        QTest::addColumn<TextEditingValue>("out");

        // The hyphen and the blank go, so 6 characters become 4 and the caret at the end follows
        // from 6 to 4.
        QTest::newRow("allow letters and digits") << "[A-Za-z0-9]"
                                                  << "" << value("ab-1 c", 6, 6) << value("ab1c", 4, 4);
        // The bar is an ordinary character of the text, not a caret mark. Of the three characters
        // before the caret, "1a2", two survive, so the caret lands at 2.
        QTest::newRow("caret moves with removed characters") << "[0-9]"
                                                             << "" << value("1a2|3", 3, 3) << value("123", 2, 2);
        QTest::newRow("deny blanks") << ""
                                     << "\\s" << value("AB C", 3, 3) << value("ABC", 2, 2);
        // The pattern is tried on one character at a time; were it matched against the whole text,
        // the two letters of "AB" would fail it.
        QTest::newRow("pattern matches one whole character") << "[A-Z]"
                                                             << "" << value("AB", 2, 2) << value("AB", 2, 2);
        // An unclosed character class is no valid expression. The expected result is empty text
        // with the caret at 0, not unfiltered input.
        QTest::newRow("broken pattern keeps nothing") << "[A-"
                                                      << "" << value("AB", 2, 2) << value("", 0, 0);
    }

    void filter()
    {
        QFETCH(QString, allow);
        QFETCH(QString, deny);
        QFETCH(TextEditingValue, in);
        QFETCH(TextEditingValue, out);
        FilteringTextFormatter f;
        // Both patterns are set in every row; an empty one places no restriction, as the rows that
        // fill only one column rely on.
        f.setAllow(allow);
        f.setDeny(deny);
        const TextEditingValue got = f.formatEditUpdate(TextEditingValue(), in);
        QCOMPARE(got.text, out.text);
        QCOMPARE(got.selectionEnd, out.selectionEnd);
    }

    // A filter for upper-case letters placed before upper-casing would drop what the
    // driver types in lower case: the order of the chain is what the field gets.
    void chainRunsInOrder_data()
    {
        QTest::addColumn<QString>("allow");
        QTest::addColumn<bool>("upperCase");
        QTest::addColumn<TextEditingValue>("in");
        QTest::addColumn<TextEditingValue>("out");

        // The filter drops the hyphen, leaving "abß1" with the caret at 4; upper-casing then makes
        // "ABSS1" and moves it to 5.
        QTest::newRow("filter, then upper-case") << "[A-Za-zß0-9]" << true << value(QString::fromUtf8("ab-ß1"), 5, 5)
                                                 << value(QString::fromUtf8("ABSS1"), 5, 5);
        QTest::newRow("caret in the middle") << "[A-Za-z0-9]" << true << value("a-b c", 3, 3) << value("ABC", 2, 2);
        // With upper-casing off, "a" and "b" fail the pattern and only "C" is left, with the caret
        // after it at 1.
        QTest::newRow("upper-case letters only, no upper-casing")
            << "[A-Z]" << false << value("abC", 3, 3) << value("C", 1, 1);
    }

    void chainRunsInOrder()
    {
        QFETCH(QString, allow);
        QFETCH(bool, upperCase);
        QFETCH(TextEditingValue, in);
        QFETCH(TextEditingValue, out);
        TextFormatterChain chain;
        FilteringTextFormatter filter;
        filter.setAllow(allow);
        chain.append(&filter);
        chain.setUpperCase(upperCase);
        QCOMPARE(chain.apply(in), out);

        // As a validator: the text and the caret it hands back to the field.
        QString text = in.text;
        // A validator knows one cursor position and no selection, so the end of the selection
        // stands for the caret. validate() changes both arguments in place, hence the copies.
        int pos = in.selectionEnd;
        QCOMPARE(chain.validate(text, pos), QValidator::Acceptable);
        QCOMPARE(text, out.text);
        QCOMPARE(pos, out.selectionEnd);
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included after it for its
// slots to be found.
QTEST_MAIN(TestTextFormatters)
#include "tst_text_formatters.moc"
