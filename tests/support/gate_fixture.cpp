// One gate test's peers on loopback.
#include "gate_fixture.h"

#include "barrier_controller.h"
#include "gate_backend.h"

#include <QRegularExpression>

GateFixture::GateFixture(QString secret_, QString toneCode_, KioskRole role, FakeBackend::Transport transport)
    : backend(transport), secret(std::move(secret_)), toneCode(std::move(toneCode_))
{
    // The parameters were moved from above, so the body must use the members, not the names with
    // the underscore.
    BarrierCredentials::setCurrent(exchange.credentials(secret, toneCode));
    BarrierController::instance().setClientWaits(std::chrono::milliseconds(300), std::chrono::milliseconds(600));
    setRole(role);
}

GateFixture::~GateFixture()
{
    // These settings are shared by the whole process, and without the reset the next test would
    // inherit them.
    GateBackend::setDeadlineMs(0);
    BarrierCredentials::clearCurrent();
    KioskIdentity::currentListenable()->setValue(KioskIdentity::unresolved());
}

void GateFixture::setRole(KioskRole role)
{
    KioskIdentity identity;
    identity.role = role;
    identity.reason =
        role == KioskRole::none ? QStringLiteral("no kiosk addresses configured") : QStringLiteral("matched in a test");
    KioskIdentity::currentListenable()->setValue(identity);
}

QString GateFixture::originatedChannel() const
{
    // One index serves both lists; -1, when no Originate came, must not reach actionValue().
    const int i = int(exchange.actionNames().indexOf(QStringLiteral("Originate")));
    return i < 0 ? QString() : exchange.actionValue(i, QStringLiteral("Channel"));
}

QStringList GateFixture::gateLines(const QString &prefix) const
{
    const QStringList lines = log.lines(QStringLiteral("kiosk.gate"));
    if (prefix.isEmpty())
        return lines;
    // The prefix is escaped, so brackets or dots in it match literally.
    return lines.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(prefix)));
}

QString GateFixture::finish()
{
    // Idle comes first: a call still running could log a canary after the lines were searched.
    if (!idle())
        return QStringLiteral("the arm or a fake is still busy");
    const QString leaked = log.leaked(QStringList{BackendScope::credential, secret, toneCode} + canaries);
    return leaked.isEmpty() ? QString() : QStringLiteral("a log line holds the canary ") + leaked;
}
