// The two barrier arms of the terminal.
#include "barrier_config.h"

#include "build_settings.h"

#include <QRegularExpression>

// Builds the two arms on first use and keeps them until the program ends. Both go through makeArm,
// which derives the extension from the endpoint and takes the station's state from
// knownMissingEndpoints.
BarrierArm::BarrierArm(QString endpoint, QString extension, QString label, bool hasStation)
    : _endpoint(std::move(endpoint)), _extension(std::move(extension)), _label(std::move(label)),
      _hasStation(hasStation)
{
}

BarrierArm BarrierConfig::makeArm(const QString &endpoint, const QString &label)
{
    return makeArm(endpoint, label, !knownMissingEndpoints().contains(endpoint));
}

BarrierArm BarrierConfig::makeArm(const QString &endpoint, const QString &label, bool hasStation)
{
    // Only digits at the very end count: "lane2-104" gives "104", while "104-lane" does not match
    // and gets an empty extension.
    static const QRegularExpression trailingDigits(QStringLiteral("(\\d+)\\z"));
    const QRegularExpressionMatch m = trailingDigits.match(endpoint);
    return BarrierArm(endpoint, m.hasMatch() ? m.captured(1) : QString(), label, hasStation);
}

const BarrierArm &BarrierConfig::entrance()
{
    static const BarrierArm arm =
        makeArm(QString::fromUtf8(BuildSettings::entranceEndpoint), QString::fromUtf8(BuildSettings::entranceLabel));
    return arm;
}

const BarrierArm &BarrierConfig::exit()
{
    static const BarrierArm arm =
        makeArm(QString::fromUtf8(BuildSettings::exitEndpoint), QString::fromUtf8(BuildSettings::exitLabel));
    return arm;
}

const QSet<QString> &BarrierConfig::knownMissingEndpoints()
{
    // An endpoint listed here gets hasStation false when its arm is made without an explicit
    // state; while the set is empty, such arms get true.
    static const QSet<QString> none;
    return none;
}
