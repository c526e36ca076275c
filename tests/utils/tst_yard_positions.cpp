// The nearest terminal site to a position.
#include "yard_positions.h"

#include <QTest>
#include <cmath>
#include <limits>

// Checks how a position is matched to the closest entry in a list of sites. The search runs
// against hand-built pairs, where ties and bad input are easy to set up, and against the list that
// a default-constructed YardLocation brings along. The distance formula and the parser of the site
// text are static and tested by themselves.
class TestYardPositions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sitesComeFromTheBuildSetting()
    {
        const YardLocation yard;
        QStringList names;
        for (const YardSite &s : yard.locations())
            names << s.name;
        QCOMPARE(names, (QStringList{"Dunmarsh", "Pellory", "Tamsel"}));
    }

    void nearestSite_data()
    {
        QTest::addColumn<QList<double>>("site1"); // latitude, longitude
        QTest::addColumn<QList<double>>("site2");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<QString>("name");

        const double nan = std::numeric_limits<double>::quiet_NaN();
        const QList<double> east{49.0, -122.0};
        const QList<double> west{49.0, -124.0};
        QTest::newRow("on a site") << east << west << 49.0 << -124.0 << "West";
        QTest::newRow("nearer the first") << east << west << 48.5 << -122.9 << "East";
        // No distance is too great. The way across the date line counts: West is 84.8 degrees of
        // longitude away, East 86.8.
        QTest::newRow("far away still gives one") << east << west << -33.9 << 151.2 << "West";
        // One degree from both sites on the same latitude, so only the list order decides.
        QTest::newRow("tie keeps the earlier") << east << west << 49.0 << -123.0 << "East";
        QTest::newRow("tie keeps the earlier, swapped") << west << east << 49.0 << -123.0 << "West";
        // A coordinate that is not a number gives a site with an empty name, not the first of the
        // list.
        QTest::newRow("latitude not a number") << east << west << nan << -123.0 << "";
        QTest::newRow("longitude not a number") << east << west << 49.0 << nan << "";
    }

    void nearestSite()
    {
        QFETCH(QList<double>, site1);
        QFETCH(QList<double>, site2);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(QString, name);
        // The name follows from the longitude, so the swapped row keeps the right names: -122 is
        // East, -124 is West.
        auto named = [](const QList<double> &p) {
            return YardSite{p.at(1) > -123 ? QStringLiteral("East") : QStringLiteral("West"), p.at(0), p.at(1)};
        };
        const YardLocation yard({named(site1), named(site2)});
        QCOMPARE(yard.findNearestStoreWithDetails(latitude, longitude).name, name);
    }

    void nearestOfTheConfiguredSites()
    {
        // Holds only while no two configured sites share a position, since a tie goes to the
        // earlier one.
        const YardLocation yard;
        for (const YardSite &s : yard.locations())
            QCOMPARE(yard.findNearestStoreWithDetails(s.latitude, s.longitude).name, s.name);
    }

    void haversineDistance()
    {
        // One degree of longitude on the equator: 12742 / 2 * pi / 180 km.
        QVERIFY(std::fabs(YardLocation::calculateDistance(0, 0, 0, 1) - 111.19492664) < 1e-6);
        // Must be exactly zero: QCOMPARE's tolerance is relative and vanishes against 0.0.
        QCOMPARE(YardLocation::calculateDistance(49.29215, -123.02541, 49.29215, -123.02541), 0.0);
    }

    void malformedSiteEntriesAreLeftOut()
    {
        // B has no numeric latitude, C lacks a field and D's 95 is beyond 90 degrees; E stays,
        // with its blanks trimmed.
        const QList<YardSite> sites = YardLocation::parseSites("A|1|2;B|x|2;C|1;D|95|0;E| 3 | 4 ");
        QCOMPARE(sites.size(), 2);
        QCOMPARE(sites.at(0).name, QStringLiteral("A"));
        QCOMPARE(sites.at(1).name, QStringLiteral("E"));
        QCOMPARE(sites.at(1).longitude, 4.0);
    }
};

QTEST_MAIN(TestYardPositions)
#include "tst_yard_positions.moc"
