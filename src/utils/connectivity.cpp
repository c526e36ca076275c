// Whether the PC has a network connection.
#include "connectivity.h"

#include "log.h"

#include <QHostAddress>
#include <QNetworkInformation>
#include <QNetworkInterface>

namespace {
ConnectivityProbe *gInstalled = nullptr;

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Loaded once: none of Qt's backends loads on some machines, and trying again each
// call would only cost time.
QNetworkInformation *networkInformation()
{
    static QNetworkInformation *info = [] {
        if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
            return QNetworkInformation::instance();
        qCDebug(lcApi) << "No network-information backend; using the network interfaces";
        return static_cast<QNetworkInformation *>(nullptr);
    }();
    return info;
}
} // namespace

ConnectivityProbe *ConnectivityProbe::current()
{
    static SystemConnectivityProbe system;
    return gInstalled ? gInstalled : &system;
}

void ConnectivityProbe::setCurrent(ConnectivityProbe *probe)
{
    gInstalled = probe;
}

Connectivity SystemConnectivityProbe::check(const QUrl &target)
{
    // A backend on this machine (the local simulator) needs no network at all.
    if (isLoopbackHost(target.host()))
        return Connectivity::Online;

    if (QNetworkInformation *info = networkInformation()) {
        switch (info->reachability()) {
        case QNetworkInformation::Reachability::Disconnected:
            return Connectivity::Offline;
        case QNetworkInformation::Reachability::Unknown:
            break; // fall through to the interfaces
        default:
            return Connectivity::Online;
        }
    }

    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    // Every Linux machine has at least its loopback interface: none at all means the
    // listing failed.
    if (interfaces.isEmpty())
        return Connectivity::CheckFailed;
    for (const QNetworkInterface &i : interfaces) {
        const auto flags = i.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning) &&
            !flags.testFlag(QNetworkInterface::IsLoopBack))
            return Connectivity::Online;
    }
    return Connectivity::Offline;
}
