// The chassis fields' rules: the two checks, the stored list, the records, and the list of
// fields with its add and remove limits.
#include "chassis_entry.h"
#include "chassis_list_model.h"

#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace ChassisEntry;

namespace {

// With its defaults this is the record that withRecords makes for a new number: no automatic
// outgate, and an empty id and customer.
QJsonObject record(const QString &number, const QString &id = QString(), const QString &customer = QString())
{
    return QJsonObject{
        {"chassisNo", number}, {"needsAutoOutgate", false}, {"chassisId", id}, {"lastCustomer", customer}};
}

} // namespace

class TestChassisEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty key means that the texts pass. The rows fit a check that goes from the first field
    // on and, at each field, looks for emptiness first and then for an equal text further down.
    void requiredFailure_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("key");
        QTest::newRow("one number") << QStringList{"CH1"} << QString();
        QTest::newRow("one empty field") << QStringList{""} << enterChassisKey;
        QTest::newRow("only blanks") << QStringList{"   "} << enterChassisKey;
        QTest::newRow("case and a trailing blank") << QStringList{"abc ", "ABC"} << duplicateChassisKey;
        // The first field already has a twin in the third, so the duplicate is reported before the
        // empty second field gets its turn.
        QTest::newRow("first and third equal, second empty") << QStringList{"CH1", "", "ch1"} << duplicateChassisKey;
        QTest::newRow("an empty field among numbers") << QStringList{"CH1", "", "CH2"} << enterChassisKey;
        // Here the empty field comes first and wins, although the two numbers after it are alike.
        QTest::newRow("empty before a duplicate") << QStringList{"", "CH1", "CH1"} << enterChassisKey;
        QTest::newRow("blanks around") << QStringList{" ch1", "CH2 "} << QString();
        // Only blanks at the ends are ignored. "a b" keeps its inner blank and so differs from
        // "AB".
        QTest::newRow("inner blank counts") << QStringList{"a b", "AB"} << QString();
        QTest::newRow("four stored, all different") << QStringList{"A", "B", "C", "D"} << QString();
        QTest::newRow("four stored, two alike") << QStringList{"A", "B", "C", " b"} << duplicateChassisKey;
    }

    void requiredFailure()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, key);
        // The namespace is spelled out because inside this class the plain name would find the
        // test slot.
        QCOMPARE(ChassisEntry::requiredFailure(texts), key);
    }

    // Unlike the required check, this one passes when every field is empty. It fails on a mix of
    // filled and empty fields, and looks for duplicates only once there is no such mix.
    void optionalFailure_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("key");
        QTest::newRow("one empty field") << QStringList{""} << QString();
        QTest::newRow("three empty fields") << QStringList{"", " ", ""} << QString();
        QTest::newRow("one number") << QStringList{" ch1 "} << QString();
        QTest::newRow("one filled, one empty") << QStringList{"CH1", ""} << fillOrRemoveKey;
        QTest::newRow("one empty, one filled") << QStringList{"  ", "CH1"} << fillOrRemoveKey;
        QTest::newRow("case and blanks") << QStringList{"ch1 ", " CH1"} << duplicateChassisKey;
        QTest::newRow("two different") << QStringList{"CH1", "CH2"} << QString();
        // The same texts give the duplicate key in the required check; here the empty field in the
        // middle decides.
        QTest::newRow("mix before duplicate") << QStringList{"CH1", "", "ch1"} << fillOrRemoveKey;
        QTest::newRow("three, last two alike") << QStringList{"A", "b", "B"} << duplicateChassisKey;
    }

    void optionalFailure()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, key);
        QCOMPARE(ChassisEntry::optionalFailure(texts), key);
    }

    void chassisListTrimsUpperCasesAndDropsEmpty()
    {
        // Capitals are not limited to ASCII, as "é" becomes "É". The order of the remaining
        // numbers is kept.
        QCOMPARE(chassisList({"  ab1 ", "", " ", "Cd2", "é"}), QStringList({"AB1", "CD2", "É"}));
        QCOMPARE(chassisList({}), QStringList());
    }

    void recordsAreAppendedOncePerChassis()
    {
        // An earlier record keeps its values; an entry that is no record stays too.
        const QJsonArray before{record("OLD1", "77", "ACME"), QJsonValue(QStringLiteral("odd"))};
        // Four numbers add only two records: "OLD1" is already there, and the second "NEW1" meets
        // the record just added for the first. New records go to the end in the order in which
        // their numbers first appear.
        const QJsonArray after = withRecords(before, {"NEW1", "OLD1", "NEW2", "NEW1"});
        QCOMPARE(after, (QJsonArray{record("OLD1", "77", "ACME"), QJsonValue(QStringLiteral("odd")), record("NEW1"),
                                    record("NEW2")}));
        // Nothing new: the same list.
        QCOMPARE(withRecords(after, {"NEW2", "OLD1"}), after);
        QCOMPARE(withRecords({}, {}), QJsonArray());
        // The number is matched as stored.
        QCOMPARE(withRecords({record("CH1")}, {"ch1"}).size(), 2);
    }

    // A field can be added while there are fewer than three and removed while there is more than
    // one. An empty list still gives one empty field, so there is always something to type into.
    void fieldsStartFromTheNumbers_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("canAdd");
        QTest::addColumn<bool>("canRemove");
        QTest::newRow("none") << QStringList() << QStringList{""} << true << false;
        QTest::newRow("two") << QStringList{"CH1", "CH2"} << QStringList{"CH1", "CH2"} << true << true;
        QTest::newRow("three") << QStringList{"A", "B", "C"} << QStringList{"A", "B", "C"} << false << true;
        // Stored numbers beyond three are all shown; the limit applies only to adding.
        QTest::newRow("four, no cap") << QStringList{"A", "B", "C", "D"} << QStringList{"A", "B", "C", "D"} << false
                                      << true;
    }

    void fieldsStartFromTheNumbers()
    {
        QFETCH(QStringList, numbers);
        QFETCH(QStringList, texts);
        QFETCH(bool, canAdd);
        QFETCH(bool, canRemove);
        ChassisListModel model(numbers);
        QCOMPARE(model.texts(), texts);
        QCOMPARE(model.rowCount(), texts.size());
        QCOMPARE(model.canAdd(), canAdd);
        QCOMPARE(model.canRemove(), canRemove);
        // The role must hand out the very controller that the model keeps, so an edit made through
        // the view changes the text the model reports.
        for (int row = 0; row < texts.size(); ++row)
            QCOMPARE(model.data(model.index(row), ChassisListModel::ChassisRole).value<TextController *>(),
                     model.controller(row));
        // An index just past the end or below zero gives null instead of a controller.
        QVERIFY(!model.controller(texts.size()));
        QVERIFY(!model.controller(-1));
    }

    void addUpToThreeRemoveDownToOne()
    {
        ChassisListModel model;
        QSignalSpy count(&model, &ChassisListModel::countChanged);
        // The single remaining field cannot be removed.
        QVERIFY(!model.remove(0));
        QVERIFY(model.add());
        QVERIFY(model.add());
        QCOMPARE(model.count(), 3);
        QVERIFY(!model.add());
        // Three adds were tried and two succeeded, so a refused call sends no signal.
        QCOMPARE(count.size(), 2);

        model.setText(0, "A");
        model.setText(1, "B");
        model.setText(2, "C");
        // The QPointers watch the controllers without owning them: the second must be deleted with
        // its row, and the third must survive the move to row 1.
        QPointer<TextController> second = model.controller(1);
        QPointer<TextController> third = model.controller(2);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        // The fields below move up with their texts and controllers.
        QVERIFY(model.remove(1));
        QCOMPARE(model.texts(), QStringList({"A", "C"}));
        QCOMPARE(model.controller(1), third.data());
        QCOMPARE(removed.size(), 1);
        // The second argument of rowsRemoved is the first removed row, so the view is told about
        // row 1 and not about a reset.
        QCOMPARE(removed.first().at(1).toInt(), 1);
        QVERIFY(!model.remove(2));
        QVERIFY(!model.remove(-1));
        // Two adds and one removal; the two refused removals leave the count alone.
        QCOMPARE(count.size(), 3);
        // The wait runs the event loop, so the controller may be deleted some time after remove
        // has returned.
        QTRY_VERIFY(!second);

        QVERIFY(model.add());
        QCOMPARE(model.texts(), QStringList({"A", "C", ""}));
        QVERIFY(model.remove(0));
        // The rows have moved up after the first removal, so the same index now takes "C" and
        // leaves the empty field.
        QVERIFY(model.remove(0));
        QCOMPARE(model.texts(), QStringList({""}));
        QVERIFY(!model.remove(0));

        // A stored list longer than three shrinks before a field can be added.
        ChassisListModel four({"A", "B", "C", "D"});
        QVERIFY(!four.add());
        QVERIFY(four.remove(3));
        // Three fields are still the maximum. Only the next removal, down to two, makes room for
        // one more.
        QVERIFY(!four.add());
        QVERIFY(four.remove(0));
        QVERIFY(four.add());
        QCOMPARE(four.texts(), QStringList({"B", "C", ""}));
    }
};

QTEST_MAIN(TestChassisEntry)
#include "tst_chassis_entry.moc"
