// The container table's cells: each column's key as text, "N/A" where a key is absent or
// null, and the damage column only for empty containers, in its two colours.
#include "container_table.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using Cell = ContainerTable::Cell;
// QTest keeps each data column in a QVariant, so Cell must be a known metatype before
// addColumn<Cell>() and QFETCH can use it. The macro specialises a Qt template and therefore has
// to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(ContainerTable::Cell)

namespace {
// The base row that the cases change one key at a time. It mixes kinds on purpose for the text
// conversion: maxWeight is a number, tare is a text, sealNumber is present but empty.
const QJsonObject fullRow{{"containerNumber", "CSLU6004135"},
                          {"equipmentSize", "40HC"},
                          {"equipmentStatus", "EMPTY"},
                          {"line", "CSL"},
                          {"maxWeight", 30480},
                          {"tare", "3900"},
                          {"sealNumber", ""},
                          {"referenceNumber", "REL-CSL-0901"},
                          {"isDamaged", true}};

// Takes the row by value, so a case gets its own changed copy and the shared fullRow stays as it
// is for the next one.
QJsonObject with(QJsonObject row, const QString &key, const QJsonValue &value)
{
    // Undefined takes the key out, while Null is stored as an explicit null. That keeps "absent"
    // and "null" apart as two different inputs, although both are expected to show "N/A".
    if (value.isUndefined())
        row.remove(key);
    else
        row.insert(key, value);
    return row;
}

// The look of a cell outside the damage marks: the table's ordinary text colour and no bold. "N/A"
// uses it too, also in the damage column.
Cell plain(const QString &text)
{
    return {text, ContainerTable::textColor, false};
}
} // namespace

class TestContainerTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headers()
    {
        QCOMPARE(ContainerTable::headers(),
                 (QStringList{"Container Number", "Container Size", "Is Loaded or Empty?", "Shipping Line",
                              "Max Wt.(KG)", "Tare Wt.(KG)", "Seal Number", "Reference #", "Damaged?"}));
    }

    void cells_data()
    {
        QTest::addColumn<QJsonValue>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<Cell>("expected");
        const Cell na = plain("N/A");
        QTest::newRow("number") << QJsonValue(fullRow) << 0 << plain("CSLU6004135");
        QTest::newRow("size absent") << QJsonValue(with(fullRow, "equipmentSize", QJsonValue::Undefined)) << 1 << na;
        QTest::newRow("size null") << QJsonValue(with(fullRow, "equipmentSize", QJsonValue::Null)) << 1 << na;
        QTest::newRow("status") << QJsonValue(fullRow) << 2 << plain("EMPTY");
        QTest::newRow("line") << QJsonValue(fullRow) << 3 << plain("CSL");
        QTest::newRow("max weight, a number as text") << QJsonValue(fullRow) << 4 << plain("30480");
        // A fraction must survive the change to text: 3900.5 gives "3900.5", neither rounded nor
        // padded.
        QTest::newRow("tare, a decimal") << QJsonValue(with(fullRow, "tare", 3900.5)) << 5 << plain("3900.5");
        // Present but empty is shown as it is; only a missing value is "N/A".
        QTest::newRow("seal empty") << QJsonValue(fullRow) << 6 << plain("");
        QTest::newRow("reference") << QJsonValue(fullRow) << 7 << plain("REL-CSL-0901");
        QTest::newRow("reference null") << QJsonValue(with(fullRow, "referenceNumber", QJsonValue::Null)) << 7 << na;

        // Both damage answers are bold and differ in text and colour, so a case that expects one
        // of them checks all three fields of the cell.
        const Cell yes{"Yes", QColor(0xBD, 0x18, 0x26), true};
        const Cell no{"No", QColor(0x28, 0xA7, 0x45), true};
        QTest::newRow("empty and damaged") << QJsonValue(fullRow) << 8 << yes;
        QTest::newRow("empty, not damaged") << QJsonValue(with(fullRow, "isDamaged", false)) << 8 << no;
        QTest::newRow("empty, damage absent")
            << QJsonValue(with(fullRow, "isDamaged", QJsonValue::Undefined)) << 8 << no;
        // Only a JSON true counts as damaged. The text "true" gives "No", the same as false or an
        // absent key.
        QTest::newRow("empty, damage as text is no mark") << QJsonValue(with(fullRow, "isDamaged", "true")) << 8 << no;
        // The status is compared without outer blanks and without regard to case: " empty " still
        // counts as EMPTY, and since isDamaged stays true in this row the cell is "Yes".
        QTest::newRow("empty in other letters") << QJsonValue(with(fullRow, "equipmentStatus", " empty ")) << 8 << yes;
        // The status is decided before the damage mark. Here isDamaged is still true, yet LOADED
        // gives "N/A".
        QTest::newRow("loaded and marked damaged") << QJsonValue(with(fullRow, "equipmentStatus", "LOADED")) << 8 << na;
        QTest::newRow("no status") << QJsonValue(with(fullRow, "equipmentStatus", QJsonValue::Undefined)) << 8 << na;
        // A list entry that is a bare text has no keys to read, so its cell falls back to "N/A"
        // and does not show the text itself.
        QTest::newRow("a row that is no map") << QJsonValue("CSLU6004135") << 0 << na;
    }

    void cells()
    {
        QFETCH(QJsonValue, row);
        QFETCH(int, column);
        QFETCH(Cell, expected);
        const Cell got = ContainerTable::cell(row, column);
        // Comparing field by field makes a failure name the field that differs, and Cell needs no
        // comparison operator for it.
        QCOMPARE(got.text, expected.text);
        QCOMPARE(got.color, expected.color);
        QCOMPARE(got.bold, expected.bold);
    }

    // The view's form: one entry per column, a cell per row in list order.
    void columnsFollowTheData()
    {
        ContainerTable table;
        QCOMPARE(table.columns().size(), 9);
        // Before any data the nine columns already exist, with empty cell lists.
        QVERIFY(table.columns().first().toMap().value("cells").toList().isEmpty());
        QSignalSpy changed(&table, &ContainerTable::dataChanged);
        const QJsonObject loaded{{"containerNumber", "MRDU2045189"}, {"equipmentStatus", "LOADED"}};
        table.setData({fullRow, loaded});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(table.rowCount(), 2);
        const QVariantList numbers = table.columns().at(0).toMap().value("cells").toList();
        QCOMPARE(numbers.at(0).toMap().value("text").toString(), QString("CSLU6004135"));
        QCOMPARE(numbers.at(1).toMap().value("text").toString(), QString("MRDU2045189"));
        const QVariantMap damaged = table.columns().at(8).toMap();
        QCOMPARE(damaged.value("header").toString(), QString("Damaged?"));
        QCOMPARE(damaged.value("cells").toList().at(0).toMap().value("color").value<QColor>(), QColor("#BD1826"));
        // Setting equal data again must not emit dataChanged, so the count stays at 1 from the
        // first call.
        table.setData({fullRow, loaded});
        QCOMPARE(changed.count(), 1);
    }
};

QTEST_MAIN(TestContainerTable)
#include "tst_container_table.moc"
