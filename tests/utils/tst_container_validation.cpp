// The container-number format and check digit.
#include "container_validation.h"

#include <QTest>

// Two tables pin down the container-number check: one the yes-or-no verdict on a whole number, the
// other the weighted sum behind its check digit. The digit is the sum modulo 11, with a remainder
// of 10 written as 0.
class TestContainerValidation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void checkDigit_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("valid");
        // The sum is 6185 = 11 * 562 + 3, so the last digit must be 3.
        QTest::newRow("valid number") << "CSQU3054383" << true;
        QTest::newRow("wrong check digit") << "CSQU3054384" << false;
        // The sum is 2089 = 11 * 189 + 10, and 10 becomes 0.
        QTest::newRow("remainder 10 counts as 0") << "CSQU3054300" << true;
        QTest::newRow("remainder 10 with another digit") << "CSQU3054301" << false;
        QTest::newRow("small letters") << "csqu3054383" << false;
        QTest::newRow("10 characters") << "CSQU305438" << false;
        QTest::newRow("12 characters") << "CSQU30543830" << false;
        // In common regex dialects $ also matches before a final line end, so a pattern closed
        // that way would let this through.
        QTest::newRow("trailing line end") << "CSQU3054383\n" << false;
        QTest::newRow("leading blank") << " CSQU3054383" << false;
        // This character has the digit value 3, the right check digit, so a Unicode-aware digit
        // test would accept it.
        QTest::newRow("digit that is not ASCII") << QStringLiteral("CSQU305438\u0663") << false;
        QTest::newRow("empty") << "" << false;
    }
    void checkDigit()
    {
        QFETCH(QString, number);
        QFETCH(bool, valid);
        QCOMPARE(ContainerValidation::checkContainerNumberPerIsoSD(number), valid);
    }

    void weightedSum_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("sum");
        // C 13, S 30, Q 28, U 32, weights 1, 2, 4, ... 512; the last character is left out.
        QTest::newRow("container number") << "CSQU3054383" << 6185;
        QTest::newRow("letters that skip multiples of 11") << "BKLVZ0" << 12 + 21 * 2 + 23 * 4 + 34 * 8 + 38 * 16;
        // "a" and "-" add nothing, and the 9 is left out as the last character.
        QTest::newRow("character outside the table") << "a-9" << 0;
    }
    void weightedSum()
    {
        QFETCH(QString, number);
        QFETCH(int, sum);
        QCOMPARE(ContainerValidation::getSum(number), sum);
    }
};

QTEST_GUILESS_MAIN(TestContainerValidation)
#include "tst_container_validation.moc"
