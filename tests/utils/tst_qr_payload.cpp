// Reading a QR gate pass: which texts are passes, and what is read from them.
#include "qr_payload.h"

#include <QTest>

// Hands texts to QrPayload::tryParse and checks either the fields read or that there is no value.
// A pass is a JSON object with a token and a movement type that are not empty; the other fields
// may be missing. Key names match in any letter case, and plain numbers and truth values are read
// as text.
class TestQrPayload : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void passesAreRead_data();
    void passesAreRead();
    void otherTextsAreNoPass_data();
    void otherTextsAreNoPass();
};

void TestQrPayload::passesAreRead_data()
{
    QTest::addColumn<QString>("text");
    // Only the driver is optional in the result, so "<absent>" sets no driver apart from an empty
    // text, while the other missing fields read as "".
    QTest::addColumn<QStringList>("fields"); // token, movement, yard, driver ("<absent>"), issued, expires

    QTest::newRow("full pass, blanks around it")
        << "  {\"tokenId\":\"T-1\",\"movementType\":\"IN-GATE\",\"yard\":\"DUNMARSH\",\"driverId\":\"d-1001\","
           "\"issueDate\":\"2026-01-01T08:00:00Z\",\"expirationDate\":\"2026-01-02T08:00:00Z\","
           "\"truckNumber\":\"TR-7\",\"transportationCompany\":\"Qorb Drayage\"}\n"
        << QStringList{"T-1", "IN-GATE", "DUNMARSH", "d-1001", "2026-01-01T08:00:00Z", "2026-01-02T08:00:00Z"};
    QTest::newRow("keys in capitals") << R"({"TOKENID":"T-2","MovementType":"OUTGATE","YARD":"PELLORY"})"
                                      << QStringList{"T-2", "OUTGATE", "PELLORY", "<absent>", "", ""};
    // Document order decides, not sorted order. QJsonObject keeps its keys sorted, capitals first,
    // so walking one would visit TokenId before tokenid and end with "first" here. The next row
    // swaps the spellings to rule out the opposite bias.
    QTest::newRow("later key of the same name in another case wins")
        << R"({"tokenid":"first","movementType":"IN-GATE","TokenId":"second"})"
        << QStringList{"second", "IN-GATE", "", "<absent>", "", ""};
    QTest::newRow("later key wins, in either order of the alphabet")
        << R"({"TokenId":"first","movementType":"IN-GATE","tokenid":"second"})"
        << QStringList{"second", "IN-GATE", "", "<absent>", "", ""};
    // 42 comes out without a decimal part and 1001.5 keeps its own.
    QTest::newRow("numbers and truth values as their text")
        << R"({"tokenId":42,"movementType":"IN-GATE","driverId":1001.5,"yard":true})"
        << QStringList{"42", "IN-GATE", "true", "1001.5", "", ""};
    // Blanks inside a value belong to it, so the token is still " T-3 ". An empty driver counts as
    // none.
    QTest::newRow("nulls and an empty driver are absent, values not trimmed")
        << R"({"tokenId":" T-3 ","movementType":"IN-GATE","yard":null,"driverId":"","issueDate":null})"
        << QStringList{" T-3 ", "IN-GATE", "", "<absent>", "", ""};
    // Splitting the text at braces or commas would cut both the note and the token; the unknown
    // nested key is passed over.
    QTest::newRow("braces and commas inside texts and nested values")
        << R"({"note":{"a":[1,{"b":"},"}]},"tokenId":"T-4,}","movementType":"IN-GATE"})"
        << QStringList{"T-4,}", "IN-GATE", "", "<absent>", "", ""};
}

void TestQrPayload::passesAreRead()
{
    QFETCH(QString, text);
    QFETCH(QStringList, fields);
    const std::optional<QrPayload> p = QrPayload::tryParse(text);
    // Ends the test before p is read without a value.
    QVERIFY(p);
    // The extra parentheses keep the commas in the braces from being taken as macro arguments.
    QCOMPARE((QStringList{p->tokenId(), p->movementType(), p->yard(), p->driverId().value_or("<absent>"),
                          p->issueDate(), p->expirationDate()}),
             fields);
}

void TestQrPayload::otherTextsAreNoPass_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "   ";
    QTest::newRow("not JSON") << "PP100234";
    // The closing brace is missing; both needed fields are readable, yet nothing is salvaged.
    QTest::newRow("broken JSON") << R"({"tokenId":"T-1","movementType":"IN-GATE")";
    // The object inside would be a valid pass, but the outermost value has to be the object
    // itself.
    QTest::newRow("a JSON array") << R"([{"tokenId":"T-1","movementType":"IN-GATE"}])";
    QTest::newRow("a bare JSON text") << R"("T-1")";
    QTest::newRow("no movement type") << R"({"tokenId":"T-1"})";
    QTest::newRow("empty token") << R"({"tokenId":"","movementType":"IN-GATE"})";
    QTest::newRow("null token") << R"({"tokenId":null,"movementType":"IN-GATE"})";
    // Unlike numbers, maps and lists are not turned into text; one in a needed field rejects the
    // whole pass.
    QTest::newRow("a map where a text belongs") << R"({"tokenId":{"id":"T-1"},"movementType":"IN-GATE"})";
    QTest::newRow("a list where a text belongs") << R"({"tokenId":"T-1","movementType":["IN-GATE"]})";
}

void TestQrPayload::otherTextsAreNoPass()
{
    QFETCH(QString, text);
    QVERIFY(!QrPayload::tryParse(text));
}

QTEST_GUILESS_MAIN(TestQrPayload)
#include "tst_qr_payload.moc"
