// The kiosk's gate role (in-gate, out-gate or none), decided once at start-up from the
// hardware addresses of its network adapters, and published as an observable value.
#pragma once

#include "barrier_config.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

class AdapterCommandRunner;

enum class KioskRole { ingate, outgate, none };

struct NetworkAdapter
{
    QString name;
    QString macAddress;       // normalised AA-BB-CC-DD-EE-FF, empty when absent
    QString permanentAddress; // normalised, empty when absent

    // The present addresses, MAC address first, one entry when both are equal.
    QStringList addresses() const;
    // "name: mac (hw permanent)"; "no address" without a MAC address; the hardware part
    // only when it differs.
    QString toString() const;
};

// One entry of the system's own interface list (QNetworkInterface on Linux), as read.
struct SystemInterface
{
    QString name;
    QString hardwareAddress; // as the system writes it ("00:1B:21:3A:4F:10"), may be empty
    bool loopback = false;

    // The interfaces of this machine.
    static QList<SystemInterface> current();
};

// Where the role lists and the override come from: the build settings on a kiosk.
struct KioskRoleSettings
{
    QStringList ingateMacs;  // kioskIngateMacs
    QStringList outgateMacs; // kioskOutgateMacs
    QString roleOverride;    // kioskRoleOverride, empty when not set

    static KioskRoleSettings fromBuild();
};

struct KioskIdentity
{
    KioskRole role = KioskRole::none;
    QStringList addresses;
    QString reason;
    QList<NetworkAdapter> adapters;

    // The identity before resolve() has run: no role, "not resolved yet".
    static KioskIdentity unresolved();

    // Decides the role once (with the system's adapter commands and the build settings)
    // and publishes it; later calls return the same identity without reading anything.
    static QCoro::Task<KioskIdentity> resolve();

    // The observable current identity.
    static class KioskIdentityListenable *currentListenable();

    // Lists the adapters: the first command, else the fallback; never fails.
    static QCoro::Task<QList<NetworkAdapter>> readAdapters(AdapterCommandRunner *runner,
                                                           std::chrono::milliseconds limit = std::chrono::seconds(10));
    static QList<NetworkAdapter> parseNetAdapter(const QString &output);
    static QList<NetworkAdapter> parseGetmac(const QString &output);
    // The adapters of an interface list: every one with a hardware address, loopback
    // left out, in the order listed (the way a Linux gate PC reads them).
    static QList<NetworkAdapter> fromInterfaces(const QList<SystemInterface> &interfaces);

    // Every address written as six pairs with hyphens or colons, normalised.
    static QStringList normalizeAll(const QString &text);
    // One address in any spelling of twelve hex digits; empty when it is none (or all zero).
    static QString normalizeOne(const QString &text);
    static QStringList addressesOf(const QList<NetworkAdapter> &adapters);
    static bool isLocallyAdministered(const QString &address);

    // The first rule that applies: override, both lists, in-gate, out-gate, nothing
    // configured, no match, nothing readable.
    static KioskIdentity decide(const QList<NetworkAdapter> &adapters, const QStringList &ingateSet,
                                const QStringList &addresses, const QStringList &outgateSet,
                                const QString &roleOverride);
};

// Observable holder of an identity.
class KioskIdentityListenable : public QObject
{
    Q_OBJECT
public:
    KioskIdentityListenable() : _value(KioskIdentity::unresolved()) {}
    KioskIdentity value() const { return _value; }
    void setValue(const KioskIdentity &identity);

Q_SIGNALS:
    void changed();

private:
    KioskIdentity _value;
};

// Resolves an identity once from the given adapter list and settings into target.
class KioskIdentityResolver
{
public:
    using AdapterLister = std::function<QCoro::Task<QList<NetworkAdapter>>()>;

    // The adapters from the Windows listing commands of runner.
    KioskIdentityResolver(AdapterCommandRunner *runner, KioskRoleSettings settings, KioskIdentityListenable *target);
    // The adapters from lister (the system's interface list on Linux).
    KioskIdentityResolver(AdapterLister lister, KioskRoleSettings settings, KioskIdentityListenable *target);
    QCoro::Task<KioskIdentity> resolve();

private:
    AdapterLister _lister;
    KioskRoleSettings _settings;
    KioskIdentityListenable *_target;
    std::optional<KioskIdentity> _detected;
};

// The arm a role opens and its label in log lines and reasons.
struct KioskRoleArm
{
    // Entrance for in-gate, exit for out-gate, none otherwise.
    static std::optional<BarrierArm> arm(KioskRole role);
    // "Ingate (red box)", "Outgate (white box)", "no role".
    static QString label(KioskRole role);
};

// The log label of a role (KioskRoleArm::label).
QString kioskRoleLabel(KioskRole role);
