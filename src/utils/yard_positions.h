// The terminal's sites and the one nearest to a position on the Earth.
#pragma once

#include <QList>
#include <QString>

struct YardSite
{
    QString name;
    double latitude = 0;  // decimal degrees
    double longitude = 0; // decimal degrees
};

struct YardLocationResult
{
    QString name; // the nearest site, or empty when none could be chosen
};

class YardLocation
{
public:
    // The sites of the build-time setting, in their order.
    YardLocation();
    explicit YardLocation(QList<YardSite> sites);

    const QList<YardSite> &locations() const { return _locations; }

    // The nearest site; on a tie the one earlier in the list; a distance that is not a
    // number never counts.
    YardLocationResult findNearestStoreWithDetails(double latitude, double longitude) const;

    // Great-circle distance in kilometres (haversine on a sphere of diameter 12742 km).
    static double calculateDistance(double latitude1, double longitude1, double latitude2, double longitude2);

    // "Name|lat|lon;..." to sites; an entry of another form is left out with a warning.
    static QList<YardSite> parseSites(const QString &text);

private:
    QList<YardSite> _locations;
};
