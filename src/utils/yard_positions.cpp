// The terminal's sites and the one nearest to a position.
#include "yard_positions.h"

#include "build_settings.h"
#include "log.h"

#include <cmath>
#include <limits>

// Holds a list of sites, read from the build setting or passed in, and picks the one nearest to a
// position. parseSites() keeps only well-formed entries, in their written order, and
// findNearestStoreWithDetails() measures each with calculateDistance(). That order matters,
// because it settles ties.
YardLocation::YardLocation() : _locations(parseSites(QString::fromUtf8(BuildSettings::sites))) {}

YardLocation::YardLocation(QList<YardSite> sites) : _locations(std::move(sites)) {}

YardLocationResult YardLocation::findNearestStoreWithDetails(double latitude, double longitude) const
{
    YardLocationResult result;
    // Starting at infinity lets the first real distance win; with an empty list the name stays
    // empty.
    double smallest = std::numeric_limits<double>::infinity();
    for (const YardSite &site : _locations) {
        const double d = calculateDistance(latitude, longitude, site.latitude, site.longitude);
        // NaN compares false, and an equal distance keeps the earlier site.
        if (d < smallest) {
            smallest = d;
            result.name = site.name;
        }
    }
    return result;
}

double YardLocation::calculateDistance(double latitude1, double longitude1, double latitude2, double longitude2)
{
    constexpr double p = 0.017453292519943295; // pi / 180
    // a runs from 0 for the same point to 1 for opposite points. One degree of latitude along a
    // meridian gives about 111.2 km.
    const double a =
        0.5 - std::cos((latitude2 - latitude1) * p) / 2 +
        std::cos(latitude1 * p) * std::cos(latitude2 * p) * (1 - std::cos((longitude2 - longitude1) * p)) / 2;
    return 12742 * std::asin(std::sqrt(a));
}

QList<YardSite> YardLocation::parseSites(const QString &text)
{
    QList<YardSite> sites;
    for (const QString &entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(QLatin1Char('|'));
        bool latOk = false;
        bool lonOk = false;
        YardSite site;
        if (parts.size() == 3) {
            site.name = parts.at(0).trimmed();
            site.latitude = parts.at(1).trimmed().toDouble(&latOk);
            site.longitude = parts.at(2).trimmed().toDouble(&lonOk);
        }
        // An entry without exactly three parts still has an empty name and false flags, so it ends
        // here too; "A|12.5|200" fails on its longitude.
        if (site.name.isEmpty() || !latOk || !lonOk || std::fabs(site.latitude) > 90 ||
            std::fabs(site.longitude) > 180) {
            qCWarning(lcApp).noquote() << "Terminal site setting left out, not name|latitude|longitude:" << entry;
            continue;
        }
        sites.append(site);
    }
    return sites;
}
