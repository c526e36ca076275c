// The review panel's rows: the one text form of a value, the fixed rows, the optional rows
// by presence and emptiness, the company text and the order of the trucking column.
#include "movement_details.h"
#include "review_texts.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

// Checks how the details of a movement, held as JSON, become labelled rows of text. Values go
// through one conversion to text, and the row builders then put them under fixed labels, with a
// flag that says whether a trucking row is shown. These static functions are tested directly on
// JSON maps. The last test goes through a panel object instead, with its change signal and the map
// form in which its rows are handed out. The declaration makes a list of rows usable in a
// QVariant.
Q_DECLARE_METATYPE(QList<MovementDetails::Row>)

namespace {

// Used for the failure message only; hidden rows are marked, so a difference in the flag can be
// read there too.
QString describe(const QList<MovementDetails::Row> &rows)
{
    QStringList out;
    // Passing all texts to one arg() call replaces the places in a single pass, so a value that
    // itself contains %3 is not expanded.
    for (const MovementDetails::Row &r : rows)
        out << QStringLiteral("%1=%2%3").arg(r.label, r.value, r.shown ? "" : " (hidden)");
    return out.join(" | ");
}

// The labels of the shown trucking rows, in order.
QStringList shownTrucking(const QJsonObject &details)
{
    // An empty value leaves the label with a colon and a trailing blank, as in "Chassis Number: ",
    // which the expected lists below have to repeat.
    QStringList out;
    for (const MovementDetails::Row &r : MovementDetails::truckingRowsFor(details))
        if (r.shown)
            out << r.label + ": " + r.value;
    return out;
}

} // namespace

class TestMovementDetails : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void displayText_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << QJsonValue(" ABC 1 ") << " ABC 1 ";
        QTest::newRow("whole number") << QJsonValue(301) << "301";
        QTest::newRow("fraction") << QJsonValue(4500.5) << "4500.5";
        QTest::newRow("true") << QJsonValue(true) << "true";
        // Null and absent differ here: a null is written out as a word, a missing value as
        // nothing.
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "null";
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << "";
        QTest::newRow("list") << QJsonValue(QJsonArray{"a", "b"}) << "[a, b]";
        QTest::newRow("empty list") << QJsonValue(QJsonArray{}) << "[]";
        // List items follow the same rules at any depth, so the inner null reads "null" and the
        // inner list gets its own brackets. Texts inside a list are not quoted.
        QTest::newRow("nested") << QJsonValue(QJsonArray{1, QJsonValue::Null, QJsonArray{"x"}}) << "[1, null, [x]]";
        // QJsonObject keeps its keys sorted, which makes the order in the text predictable.
        QTest::newRow("map") << QJsonValue(QJsonObject{{"a", 1}, {"b", "x"}}) << "{a: 1, b: x}";
    }

    void displayText()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, text);
        // Both functions must agree on all rows, since the two names stand for the same text form.
        QCOMPARE(MovementDetails::displayText(value), text);
        QCOMPARE(ReviewTexts::display(value), text);
    }

    void detailText_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("text");
        // Whether a text counts as blank is judged without its outer blanks, but a text that is
        // not blank keeps them.
        QTest::newRow("text, shown untrimmed") << QJsonValue(" ST900 ") << " ST900 ";
        QTest::newRow("blanks") << QJsonValue("   ") << "-";
        QTest::newRow("empty") << QJsonValue("") << "-";
        // Here null and absent share the dash, unlike in displayText, where null reads "null".
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "-";
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << "-";
        // Zero is a value and must not be taken for an empty one.
        QTest::newRow("number") << QJsonValue(0) << "0";
    }

    void detailText()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, text);
        QCOMPARE(ReviewTexts::detail(value), text);
    }

    void personalRowsAreFixed()
    {
        // The phone number is beyond the range of a 32-bit integer and must still come out in full
        // digits, without an exponent. The null last name is shown as a word, and the licence
        // missing from the map keeps its row with an empty value.
        const QJsonObject details{{"firstName", "Amrit"},
                                  {"lastName", QJsonValue::Null},
                                  {"driverPhoneNumber", 6045550142.0},
                                  {"portPassNumber", "PP100234"}};
        const QList<MovementDetails::Row> expected{{"First Name", "Amrit"},
                                                   {"Last Name", "null"},
                                                   {"Phone Number", "6045550142"},
                                                   {"Port Pass", "PP100234"},
                                                   {"Driver License", ""}};
        const QList<MovementDetails::Row> rows = MovementDetails::personalRowsFor(details);
        QVERIFY2(rows == expected, qPrintable(describe(rows)));
    }

    void truckingRows_data()
    {
        QTest::addColumn<QJsonObject>("details");
        QTest::addColumn<QStringList>("shown");

        const QJsonObject company{{"transportationCompanyCode", "XYZ1"},
                                  {"transportationCompanyName", "SAMPLE HAULING"},
                                  {"transportationNumber", "TRK5521"}};
        // Adds the given keys to a copy of the company map, so one row's keys do not leak into the
        // next.
        const auto with = [&company](const QJsonObject &more) {
            QJsonObject o = company;
            for (auto it = more.constBegin(); it != more.constEnd(); ++it)
                o.insert(it.key(), it.value());
            return o;
        };
        // These two rows open the column in all cases; the expected optional rows are appended to
        // them.
        const QStringList base{"Company: XYZ1 (SAMPLE HAULING)", "Truck Number: TRK5521"};

        QTest::newRow("no optional key") << company << base;
        // The two blanks in "Company:  ()" are the one after the colon and the one between the
        // empty code and the bracket.
        QTest::newRow("no company, no truck") << QJsonObject{} << QStringList{"Company:  ()", "Truck Number: "};
        // Present but empty: shown for chassis, status and trailer, hidden for the others.
        QTest::newRow("present and empty")
            << with({{"customerName", ""},
                     {"chassisNumber", ""},
                     {"equipmentStatus", ""},
                     {"trailerNumber", ""},
                     {"licensePlate", ""},
                     {"referenceNumber", ""},
                     {"sealNumber", ""}})
            << base + QStringList{"Chassis Number: ", "Equipment Status: ", "Trailer Number: "};
        // The order of the column does not follow the map's.
        QTest::newRow("all filled, in the column's order")
            << with({{"sealNumber", "SL1, SL2"},
                     {"referenceNumber", "BKG-1"},
                     {"licensePlate", "AB1234"},
                     {"trailerNumber", "TRL58821"},
                     {"equipmentStatus", "EMPTY"},
                     {"chassisNumber", "ABC1, DEF2"},
                     {"customerName", "WTE"}})
            << base + QStringList{"Customer: WTE",           "Chassis Number: ABC1, DEF2",
                                  "Equipment Status: EMPTY", "Trailer Number: TRL58821",
                                  "License Plate: AB1234",   "Reference #: BKG-1",
                                  "Seal Number(s): SL1, SL2"};
        // An empty customer name hides its row, but the text "null" is not empty, so the row is
        // shown.
        QTest::newRow("a null customer reads null and shows")
            << with({{"customerName", QJsonValue::Null}}) << base + QStringList{"Customer: null"};
        // A list gets the brackets of displayText, while a text that is already joined, as in the
        // row above, is shown without them.
        QTest::newRow("seal numbers as a list")
            << with({{"sealNumber", QJsonArray{"S1", "S2"}}}) << base + QStringList{"Seal Number(s): [S1, S2]"};
    }

    void truckingRows()
    {
        QFETCH(QJsonObject, details);
        QFETCH(QStringList, shown);
        QCOMPARE(shownTrucking(details), shown);
        // Hidden rows keep their place: the column always has its nine rows.
        QCOMPARE(MovementDetails::truckingRowsFor(details).size(), 9);
    }

    void viewRowsFollowTheDetails()
    {
        MovementDetails panel;
        // The second call passes equal details and must not signal again, hence the single count.
        QSignalSpy spy(&panel, &MovementDetails::detailsChanged);
        panel.setDetails({{"firstName", "Noor"}, {"chassisNumber", ""}});
        panel.setDetails({{"firstName", "Noor"}, {"chassisNumber", ""}});
        QCOMPARE(spy.count(), 1);
        const QVariantMap first = panel.personalRows().first().toMap();
        QCOMPARE(first.value("label").toString(), QString("First Name"));
        QCOMPARE(first.value("value").toString(), QString("Noor"));
        // Index 3 works only because hidden rows stay in the list: company, truck and the hidden
        // customer come before the chassis. The chassis number is empty but present, so its row is
        // shown.
        const QVariantMap chassis = panel.truckingRows().at(3).toMap();
        QCOMPARE(chassis.value("label").toString(), QString("Chassis Number"));
        QVERIFY(chassis.value("shown").toBool());
        // The narrower width gives the larger number. The width at which the result changes is not
        // tested here.
        QCOMPARE(MovementDetails::columnParts(1600), 4);
        QCOMPARE(MovementDetails::columnParts(1200), 5);
    }
};

QTEST_MAIN(TestMovementDetails)
#include "tst_movement_details.moc"
