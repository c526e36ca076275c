// Whether the PC has a network connection that can reach the backend: the platform's
// network information where a backend of it loads, else the machine's own interfaces.
#pragma once

#include <QUrl>

enum class Connectivity {
    Online,
    Offline,
    CheckFailed, // the question itself could not be answered
};

class ConnectivityProbe
{
public:
    virtual ~ConnectivityProbe() = default;

    // Whether target (the backend's address) can be reached as far as this PC knows.
    virtual Connectivity check(const QUrl &target) = 0;

    // The probe the backend client asks: the system's unless one was installed.
    static ConnectivityProbe *current();
    // Installs a probe (not owned); nullptr restores the system's.
    static void setCurrent(ConnectivityProbe *probe);
};

class SystemConnectivityProbe : public ConnectivityProbe
{
public:
    Connectivity check(const QUrl &target) override;
};
