// The movement bodies: a movement map in, the body the backend expects out.
#include "clock.h"
#include "data_formatters.h"
#include "fixture.h"

#include <QJsonArray>
#include <QTest>
#include <functional>
#include <map>

namespace {

using Builder = std::function<Result<QJsonObject>(const QJsonObject &, const Clock &)>;

// Gives the builders one signature so that a test row can pick one by name. The three that take no
// clock are wrapped in lambdas that drop it. The map is built on the first call and lives until
// the program ends, so the returned reference stays valid. A new builder must be entered here
// before a fixture case can name it.
const std::map<QString, Builder> &builders()
{
    static const std::map<QString, Builder> all{
        {"truckIngateV2Formatter", [](auto &m, auto &) { return DataFormatters::truckIngateV2Formatter(m); }},
        {"containerIngateV2Formatter", &DataFormatters::containerIngateV2Formatter},
        {"trailerIngateV2Formatter", &DataFormatters::trailerIngateV2Formatter},
        {"containerOutgateV2Formatter", &DataFormatters::containerOutgateV2Formatter},
        {"yardMoveV2Formatter", &DataFormatters::yardMoveV2Formatter},
        {"trailerOutgateV2Formatter", &DataFormatters::trailerOutgateV2Formatter},
        {"truckOutgateV2Formatter", &DataFormatters::truckOutgateV2Formatter},
        {"chassisOutgateV2Formatter", &DataFormatters::chassisOutgateV2Formatter},
        {"straightTruckIngateFormatter",
         [](auto &m, auto &) { return DataFormatters::straightTruckIngateFormatter(m); }},
        {"straightTruckOutgateFormatter",
         [](auto &m, auto &) { return DataFormatters::straightTruckOutgateFormatter(m); }},
    };
    return all;
}

} // namespace

// Test rows carry the builder's name as text, and the test looks it up and runs it with a manual
// clock. Good maps are compared with a whole expected body; bad ones must give an error that names
// the offending key.
class TestDataFormatters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The cases live in the JSON fixture, so a new one needs no code here. A key missing from a
    // case reads as an empty text or empty map; a missing builder name is then caught by the
    // lookup in bodies().
    void bodies_data()
    {
        QTest::addColumn<QString>("builder");
        QTest::addColumn<QJsonObject>("input");
        QTest::addColumn<QJsonObject>("expected");
        for (const QJsonValue &c : Fixture::json("movement/bodies.json").toArray())
            QTest::newRow(qPrintable(c["name"].toString()))
                << c["builder"].toString() << c["input"].toObject() << c["expected"].toObject();
    }
    void bodies()
    {
        QFETCH(QString, builder);
        QFETCH(QJsonObject, input);
        QFETCH(QJsonObject, expected);
        // at() throws on an unknown name; this check comes first and reports the name instead.
        QVERIFY2(builders().count(builder), qPrintable(builder));
        // A clock that stands still makes times written into a body repeatable, so they can be
        // part of the expected map.
        const ManualClock clock; // 2026-01-01 08:00 UTC
        const Result<QJsonObject> body = builders().at(builder)(input, clock);
        // The body may be read only after ok(), and a failure prints the builder's own error.
        QVERIFY2(body.ok(), qPrintable(body.error()));
        QCOMPARE(*body, expected);
    }

    // A map of the wrong shape builds nothing and names the key.
    void wrongShapeFails_data()
    {
        QTest::addColumn<QString>("builder");
        QTest::addColumn<QJsonObject>("input");
        QTest::addColumn<QString>("badKey");
        QTest::newRow("container list that is no list")
            << "containerIngateV2Formatter" << QJsonObject{{"containersList", "CSQU3054383"}} << "containersList";
        QTest::newRow("container row that is no map")
            << "containerIngateV2Formatter" << QJsonObject{{"containersList", QJsonArray{"CSQU3054383"}}}
            << "containersList[0]";
        // Positions count from 0. The empty first row raises no error, so a missing number is
        // accepted here while one of the wrong type is not.
        QTest::newRow("row number that is no text")
            << "containerIngateV2Formatter"
            << QJsonObject{{"containersList", QJsonArray{QJsonObject{}, QJsonObject{{"containerNumber", 5}}}}}
            << "containersList[1].containerNumber";
        // The error names the seal list, not the element inside it, unlike the chassis numbers
        // below, where the position is given.
        QTest::newRow("seal list holding a map")
            << "containerIngateV2Formatter"
            << QJsonObject{{"containersList", QJsonArray{QJsonObject{{"sealNumber", QJsonArray{QJsonObject{}}}}}}}
            << "containersList[0].sealNumber";
        QTest::newRow("chassis numbers that are no list")
            << "trailerIngateV2Formatter" << QJsonObject{{"chassisNumbers", "C1"}} << "chassisNumbers";
        QTest::newRow("chassis number that is no text")
            << "chassisOutgateV2Formatter" << QJsonObject{{"chassisNumbers", QJsonArray{"C1", 2}}}
            << "chassisNumbers[1]";
        QTest::newRow("location to upper-case that is no text")
            << "truckOutgateV2Formatter" << QJsonObject{{"toLocation", 5}} << "toLocation";
        QTest::newRow("company code that is no text")
            << "truckIngateV2Formatter" << QJsonObject{{"transportationCompanyCode", true}}
            << "transportationCompanyCode";
        // An empty row is enough to fail here, though the in-gate builder accepts one, and the
        // error names the row itself.
        QTest::newRow("out-gate number that is no text")
            << "containerOutgateV2Formatter" << QJsonObject{{"containersList", QJsonArray{QJsonObject{}}}}
            << "containersList[0]";
        // Null counts as no number; the good row before it shows that the position is the failing
        // row's own.
        QTest::newRow("yard-move row without its number")
            << "yardMoveV2Formatter"
            << QJsonObject{{"containersList", QJsonArray{QJsonObject{{"containerNumber", "A"}},
                                                         QJsonObject{{"containerNumber", QJsonValue::Null}}}}}
            << "containersList[1].containerNumber";
        QTest::newRow("trailer seals that are no text")
            << "trailerOutgateV2Formatter" << QJsonObject{{"sealNumber", QJsonArray{"S1"}}} << "sealNumber";
        QTest::newRow("straight-truck status that is no text")
            << "straightTruckOutgateFormatter" << QJsonObject{{"equipmentStatus", 1}} << "equipmentStatus";
    }
    void wrongShapeFails()
    {
        QFETCH(QString, builder);
        QFETCH(QJsonObject, input);
        QFETCH(QString, badKey);
        const ManualClock clock;
        const Result<QJsonObject> body = builders().at(builder)(input, clock);
        QVERIFY(!body.ok());
        // The quotes make the match exact: without them an expected "containersList" would also be
        // found in an error about "containersList[0]".
        QVERIFY2(body.error().contains(QLatin1Char('"') + badKey + QLatin1Char('"')), qPrintable(body.error()));
    }

    void movementDate_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("text");
        // Milliseconds are padded to three digits, 89 becoming 089.
        QTest::newRow("UTC with milliseconds")
            << QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 89), Qt::UTC) << "2026-03-04T05:06:07.089Z";
        // 01:00 at five hours behind UTC is 06:00 UTC, and zero milliseconds are still written
        // out.
        QTest::newRow("local offset turned into UTC")
            << QDateTime(QDate(2026, 3, 4), QTime(1, 0), QTimeZone(-5 * 3600)) << "2026-03-04T06:00:00.000Z";
    }
    void movementDate()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, text);
        QCOMPARE(DataFormatters::movementDateText(time), text);
    }
};

QTEST_GUILESS_MAIN(TestDataFormatters)
#include "tst_data_formatters.moc"
