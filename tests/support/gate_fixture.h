// One gate test's peers on loopback: the log capture, the fake backend behind the
// kiosk's backend client, the fake exchange with canary credentials and short client
// waits, and the kiosk's role. Its finish() waits for the arm and the fakes to be idle
// and names any canary that reached the log; its end puts the role, the credentials and
// the gate deadline back.
#pragma once

#include "fake_backend.h"
#include "fake_exchange.h"
#include "fake_idle.h"
#include "kiosk_identity.h"
#include "log_capture.h"

#include <QString>
#include <QStringList>

class GateFixture
{
public:
    // The exchange takes any login unless a test sets an account; the kiosk is in-gate.
    GateFixture(QString secret, QString toneCode, KioskRole role = KioskRole::ingate,
                FakeBackend::Transport transport = FakeBackend::Transport::Http);
    ~GateFixture();
    GateFixture(const GateFixture &) = delete;
    GateFixture &operator=(const GateFixture &) = delete;

    LogCapture log;
    FakeBackend backend;
    BackendScope scope{backend};
    FakeExchange exchange;
    const QString secret;
    const QString toneCode;
    // More texts no log line may hold (card ids, ...); the credential, the secret and the
    // tone code are always checked.
    QStringList canaries;

    // Publishes a kiosk identity of that role ("no kiosk addresses configured" as the
    // reason of none).
    static void setRole(KioskRole role);

    // The Channel of the first Originate the exchange received; empty when none came.
    QString originatedChannel() const;
    // The gate log lines, those starting with prefix when one is given.
    QStringList gateLines(const QString &prefix = QString()) const;
    // FakeIdle::wait over both fakes.
    bool idle(int timeoutMs = 5000) const { return FakeIdle::wait(&backend, &exchange, timeoutMs); }
    // For cleanup(): waits until idle; empty when all is well, otherwise what is wrong.
    QString finish();
};
