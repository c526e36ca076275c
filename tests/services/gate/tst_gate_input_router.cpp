// What a scanner read is: gate pass, card id or neither, and the card's core.
#include "gate_input_router.h"

#include <QTest>

// Feeds raw scanner text to GateInputRouter and checks two independent results: the kind of read,
// and the core left after blanks and framing characters are removed from the ends. The core is
// expected for unknown reads too.
Q_DECLARE_METATYPE(GateInputKind)

class TestGateInputRouter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsAreClassified_data();
    void readsAreClassified();
};

void TestGateInputRouter::readsAreClassified_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<GateInputKind>("kind");
    QTest::addColumn<QString>("core");
    using K = GateInputKind;
    // Only the outer blanks go; the JSON itself must come through unchanged.
    QTest::newRow("gate pass") << R"( {"tokenId":"T-1","movementType":"IN-GATE"} )" << K::gatePass
                               << R"({"tokenId":"T-1","movementType":"IN-GATE"})";
    QTest::newRow("gate pass in capitals") << R"({"TOKENID":"T-1","MOVEMENTTYPE":"OUTGATE"})" << K::gatePass
                                           << R"({"TOKENID":"T-1","MOVEMENTTYPE":"OUTGATE"})";
    // Valid JSON is not enough without the pass fields, and it is not searched for a card id.
    QTest::newRow("JSON that is no pass") << R"({"portPass":"PP100234"})" << K::unknown << R"({"portPass":"PP100234"})";
    QTest::newRow("brace that is no JSON") << "{PP100234" << K::unknown << "{PP100234";
    QTest::newRow("JSON list") << R"(["PP100234"])" << K::unknown << R"(["PP100234"])";
    QTest::newRow("eight digits") << "45128731" << K::portPass << "45128731";
    QTest::newRow("framed eight digits") << ";45128731?" << K::portPass << "45128731";
    QTest::newRow("runs of framing, blanks around") << "  %;;PP100234?!*  " << K::portPass << "PP100234";
    // The outer # signs are stripped, but the inner semicolon stays and rules out a card id.
    QTest::newRow("framing inside stays") << "#PP10;0234#" << K::unknown << "PP10;0234";
    QTest::newRow("6 characters") << "AB12CD" << K::portPass << "AB12CD";
    // The longest accepted id; 6 to 40 characters is the range.
    QTest::newRow("40 characters") << QString(40, 'A') << K::portPass << QString(40, 'A');
    QTest::newRow("5 characters") << "AB12C" << K::unknown << "AB12C";
    QTest::newRow("41 characters") << QString(41, '7') << K::unknown << QString(41, '7');
    // Length is measured on the core: seven characters were read, but the five left are too few.
    QTest::newRow("5 characters inside framing") << ";AB12C?" << K::unknown << "AB12C";
    QTest::newRow("hyphen and underscore after the first") << "PP-100_234" << K::portPass << "PP-100_234";
    QTest::newRow("begins with a hyphen") << "-PP100234" << K::unknown << "-PP100234";
    QTest::newRow("begins with an underscore") << "_PP100234" << K::unknown << "_PP100234";
    QTest::newRow("blank inside") << "PP10 0234" << K::unknown << "PP10 0234";
    // É is a letter, yet only ASCII letters and digits count.
    QTest::newRow("letters beyond ASCII") << "PPÉ100234" << K::unknown << "PPÉ100234";
    // Stripping may leave nothing, which is unknown and not an error.
    QTest::newRow("framing only") << ";;??" << K::unknown << "";
    QTest::newRow("blank") << " \t\n" << K::unknown << "";
}

void TestGateInputRouter::readsAreClassified()
{
    QFETCH(QString, text);
    QFETCH(GateInputKind, kind);
    QFETCH(QString, core);
    QCOMPARE(GateInputRouter::classify(text), kind);
    QCOMPARE(GateInputRouter::core(text), core);
}

QTEST_GUILESS_MAIN(TestGateInputRouter)
#include "tst_gate_input_router.moc"
