// The kiosk's gate role (in-gate, out-gate or none), decided once at start-up.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QCoroTask>

enum class KioskRole { ingate, outgate, none };

struct NetworkAdapter
{
    QString name;
    QString macAddress;       // normalised AA-BB-CC-DD-EE-FF, empty when absent
    QString permanentAddress; // normalised, empty when absent
};

struct KioskIdentity
{
    KioskRole role = KioskRole::none;
    QStringList addresses;
    QString reason;
    QList<NetworkAdapter> adapters;

    // The identity before resolve() has run.
    static KioskIdentity unresolved();

    // Decides the role once and publishes it; later calls return the cached identity.
    static QCoro::Task<KioskIdentity> resolve();

    // The observable current identity.
    static class KioskIdentityListenable *currentListenable();
};

// Observable holder of the current identity.
class KioskIdentityListenable : public QObject
{
    Q_OBJECT
public:
    KioskIdentity value() const { return _value; }
    void setValue(const KioskIdentity &identity);

Q_SIGNALS:
    void changed();

private:
    friend struct KioskIdentity;
    KioskIdentityListenable() : _value(KioskIdentity::unresolved()) {}
    KioskIdentity _value;
};

// The log label of a role: "Ingate (red box)", "Outgate (white box)", "none".
QString kioskRoleLabel(KioskRole role);
