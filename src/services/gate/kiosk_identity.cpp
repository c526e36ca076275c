// The kiosk's gate role.
#include "kiosk_identity.h"

KioskIdentity KioskIdentity::unresolved()
{
    KioskIdentity id;
    id.reason = QStringLiteral("not resolved yet");
    return id;
}

KioskIdentityListenable *KioskIdentity::currentListenable()
{
    static KioskIdentityListenable *holder = new KioskIdentityListenable;
    return holder;
}

void KioskIdentityListenable::setValue(const KioskIdentity &identity)
{
    _value = identity;
    Q_EMIT changed();
}

QCoro::Task<KioskIdentity> KioskIdentity::resolve()
{
    // Adapter reading is not wired in yet: every PC runs without a gate role.
    KioskIdentity id = unresolved();
    id.reason = QStringLiteral("no adapter reading on this build");
    currentListenable()->setValue(id);
    co_return id;
}

QString kioskRoleLabel(KioskRole role)
{
    switch (role) {
    case KioskRole::ingate:
        return QStringLiteral("Ingate (red box)");
    case KioskRole::outgate:
        return QStringLiteral("Outgate (white box)");
    case KioskRole::none:
        break;
    }
    return QStringLiteral("none");
}
