// A telephone exchange's manager interface on 127.0.0.1 for tests: greeting, Login,
// events, the queued Originate answer and its OriginateResponse, Goodbye; with knobs
// for faults, timing and how the bytes are cut; it records every action it receives.
#pragma once

#include "barrier_credentials.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <utility>

class QTcpServer;
class QTcpSocket;

class FakeExchange : public QObject
{
    Q_OBJECT
public:
    // The messages the fake sends, in the order of one arm call; the knobs name them.
    enum class Reply {
        greeting,        // the line sent on connect
        loginAnswer,     // Response to Login
        loginEvents,     // FullyBooted (and noise) after an accepted Login
        originateAnswer, // the immediate Response to Originate
        originateEvent,  // the OriginateResponse event
        logoffAnswer     // Goodbye
    };
    enum class OriginateOutcome {
        success,               // OriginateResponse Success with a Channel
        successWithoutChannel, // OriginateResponse Success without a Channel
        failure,               // OriginateResponse Failure with a Reason
        refused,               // Response: Error to the action, no event
        foreignActionId        // OriginateResponse Success carrying another ActionID
    };
    enum class Delivery {
        perMessage, // one write per message
        byteByByte, // one byte per write, a millisecond apart
        merged      // all messages of one answer in one write
    };

    // One parsed action: its keys in the order received.
    using Fields = QList<std::pair<QString, QString>>;

    explicit FakeExchange(QObject *parent = nullptr);
    ~FakeExchange() override;

    static QString host() { return QStringLiteral("127.0.0.1"); }
    quint16 port() const;

    // Settings for a client of this fake.
    BarrierCredentials credentials(const QString &secret, const QString &toneCode,
                                   const QString &user = QStringLiteral("arm_controller")) const;

    // Only this user and secret log in; any other Login is rejected (and closed) with
    // "Authentication failed". Without it every Login is accepted.
    void setAccount(const QString &user, const QString &secret);
    // Rejects every Login with this message ("" sends no Message key).
    void rejectLogins(const QString &message = QStringLiteral("Authentication failed"));
    // What the Originate gets. detail: the Channel for success (default "PJSIP/<endpoint>-00000001"),
    // the Reason for failure (default "0"), the Message for refused (default "Permission denied";
    // "" sends no Message key).
    void setOriginateOutcome(OriginateOutcome outcome, const QString &detail = QString());
    // Unrelated events (peer status, channel events that echo the dialplan data, a block
    // without keys) after login and between the Originate's answer and its event.
    void setNoise(bool on) { _noise = on; }
    void setDelivery(Delivery delivery) { _delivery = delivery; }
    // Waits ms before sending that reply.
    void setDelay(Reply reply, int ms) { _delays[reply] = ms; }
    // Never sends that reply; the connection stays open.
    void setSilent(Reply reply) { _silent.insert(reply); }
    // Closes the connection where it would send that reply.
    void setCloseInstead(Reply reply) { _closeInstead.insert(reply); }

    // The exact bytes of every action received, in arrival order (all connections).
    QList<QByteArray> actions() const { return _actions; }
    // Forgets the actions received so far (a long run checks each visit on its own).
    void clearActions() { _actions.clear(); }
    QStringList actionNames() const;
    Fields action(int index) const;
    // The value of key in action index (empty when missing).
    QString actionValue(int index, const QString &key) const;
    int connectionCount() const { return _connectionCount; }
    int openConnections() const { return int(_connections.size()); }
    // Sessions open or waiting to be accepted (see FakeIdle for waiting until none).
    int pendingSessions() const;

Q_SIGNALS:
    void actionReceived(const QString &name);
    void connectionClosed();

private:
    struct Connection;
    struct Chunk
    {
        int delayMs = 0;
        QByteArray bytes;
        bool close = false;
    };

    void _accept();
    void _onData(Connection *c);
    void _handle(Connection *c, const QByteArray &raw);
    void _send(Connection *c, QList<std::pair<Reply, QByteArray>> replies, bool closeAfter = false);
    void _pump(Connection *c);
    static Fields _parse(const QByteArray &raw);
    static QString _value(const Fields &fields, const QString &key);

    QTcpServer *_server;
    QList<Connection *> _connections;
    int _connectionCount = 0;
    QString _user;
    QString _secret;
    bool _accountSet = false;
    bool _rejectAll = false;
    QString _rejectMessage;
    OriginateOutcome _outcome = OriginateOutcome::success;
    QString _detail;
    bool _noise = false;
    Delivery _delivery = Delivery::perMessage;
    QHash<Reply, int> _delays;
    QSet<Reply> _silent;
    QSet<Reply> _closeInstead;
    QList<QByteArray> _actions;
    int _channelSequence = 0;
};
