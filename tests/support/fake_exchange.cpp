// A telephone exchange's manager interface on 127.0.0.1 for tests.
#include "fake_exchange.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <optional>

// Plays the server side of a telephone exchange's manager protocol, driven by the Qt event loop.
// Each accepted socket gets a connection object holding its unread input and its queue of output.
// Incoming bytes are cut into actions at the blank line, recorded, and answered with a list of
// named replies; the delay, silence and close settings are applied by reply name, the result is
// cut or joined as the delivery mode asks, and a timer writes it out chunk by chunk. The settings
// are read while an answer is being built, so they must be in place before the action arrives, and
// before the client connects for the greeting.
struct FakeExchange::Connection : QObject
{
    QTcpSocket *socket = nullptr;
    QByteArray in;
    // Chunks still to be written, oldest first; answers are appended behind what is already
    // queued.
    QList<Chunk> out;
    // True from taking a chunk off the queue until its timer fires. It keeps one timer per
    // connection, which is what keeps the chunks in order.
    bool sending = false;
    bool loggedIn = false;
    bool closing = false; // a close is queued: later actions get no answer
};

namespace {
// The end of the last line followed by an empty line, which closes each action and each reply
// block.
const QByteArray terminator = QByteArrayLiteral("\r\n\r\n");

// Writes "Key: value" lines and adds one more line break to form the terminator: {Event, X}
// becomes "Event: X\r\n\r\n".
QByteArray block(const QList<std::pair<QString, QString>> &lines)
{
    QByteArray out;
    for (const auto &[key, value] : lines)
        out += (key + QStringLiteral(": ") + value + QStringLiteral("\r\n")).toUtf8();
    return out + "\r\n";
}

// The ActionID line is written even when the action had none; its value is then empty. An empty
// message leaves out the Message key.
QByteArray response(const QString &status, const QString &id, const QString &message)
{
    QList<std::pair<QString, QString>> lines = {{QStringLiteral("Response"), status}, {QStringLiteral("ActionID"), id}};
    if (!message.isEmpty())
        lines.append({QStringLiteral("Message"), message});
    return block(lines);
}
} // namespace

FakeExchange::FakeExchange(QObject *parent) : QObject(parent), _server(new QTcpServer(this))
{
    // Port 0 lets the system pick a free port, so several fakes can run side by side; port() tells
    // which one it was.
    _server->listen(QHostAddress::LocalHost, 0);
    QObject::connect(_server, &QTcpServer::newConnection, this, &FakeExchange::_accept);
}

FakeExchange::~FakeExchange()
{
    for (Connection *c : std::as_const(_connections)) {
        // abort() emits disconnected, and that handler removes from _connections, the list this
        // loop is walking. Cutting the signals to this object first keeps the loop valid and sends
        // no connectionClosed during destruction.
        QObject::disconnect(c->socket, nullptr, this, nullptr);
        c->socket->abort();
    }
}

quint16 FakeExchange::port() const
{
    return _server->serverPort();
}

// Fills in the client's side alone. The secret given here is not what a Login is checked against;
// that comes from setAccount().
BarrierCredentials FakeExchange::credentials(const QString &secret, const QString &toneCode, const QString &user) const
{
    BarrierCredentials c;
    c.host = host();
    c.port = port();
    c.user = user;
    c.secret = Secret(secret);
    c.toneCode = Secret(toneCode);
    return c;
}

void FakeExchange::setAccount(const QString &user, const QString &secret)
{
    _user = user;
    _secret = secret;
    _accountSet = true;
}

void FakeExchange::rejectLogins(const QString &message)
{
    _rejectAll = true;
    _rejectMessage = message;
}

void FakeExchange::setOriginateOutcome(OriginateOutcome outcome, const QString &detail)
{
    _outcome = outcome;
    _detail = detail;
}

// An action without an Action key still adds an empty name, so the indexes match those of
// actions().
QStringList FakeExchange::actionNames() const
{
    QStringList names;
    for (const QByteArray &raw : _actions)
        names << _value(_parse(raw), QStringLiteral("Action"));
    return names;
}

// An index out of range gives no fields, which actionValue() turns into an empty text.
FakeExchange::Fields FakeExchange::action(int index) const
{
    return index >= 0 && index < _actions.size() ? _parse(_actions[index]) : Fields();
}

QString FakeExchange::actionValue(int index, const QString &key) const
{
    return _value(action(index), key);
}

// Cuts each line at its first colon, so a value may hold more of them: "Data: a:b" gives key
// "Data" and value "a:b". Lines without a colon are dropped, and repeated keys are all kept.
FakeExchange::Fields FakeExchange::_parse(const QByteArray &raw)
{
    Fields fields;
    for (const QString &line : QString::fromUtf8(raw).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon >= 0)
            fields.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return fields;
}

// Keys match case-sensitively, and the last of several equal keys wins.
QString FakeExchange::_value(const Fields &fields, const QString &key)
{
    QString value;
    for (const auto &[k, v] : fields)
        if (k == key)
            value = v;
    return value;
}

// Adds at most 1 for the server's waiting queue, however many sockets wait there, so compare the
// result with zero rather than reading it as an exact count.
int FakeExchange::pendingSessions() const
{
    return openConnections() + (_server->hasPendingConnections() ? 1 : 0);
}

void FakeExchange::_accept()
{
    while (QTcpSocket *socket = _server->nextPendingConnection()) {
        auto *c = new Connection;
        // The fake owns the connection and the connection owns its socket, so deleting the
        // connection frees both.
        c->setParent(this);
        c->socket = socket;
        socket->setParent(c);
        // Turns off the joining of small writes by TCP, which would blur the cuts made by the
        // delivery mode.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        _connections.append(c);
        ++_connectionCount;
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, c] { _onData(c); });
        QObject::connect(socket, &QTcpSocket::disconnected, this, [this, c] {
            _connections.removeAll(c);
            c->out.clear();
            // Deletion is deferred because the signal being handled comes from the socket, a child
            // of this connection. The connection has left the list by now, so a slot on
            // connectionClosed sees the lower openConnections().
            c->deleteLater();
            Q_EMIT connectionClosed();
        });
        _send(c, {{Reply::greeting, QByteArrayLiteral("Manager Interface/5.0.2\r\n")}});
    }
}

void FakeExchange::_onData(Connection *c)
{
    c->in += c->socket->readAll();
    qsizetype end;
    // One read may bring several actions or part of one. "Action: Logoff\r\n" alone stays in the
    // buffer until the next "\r\n" completes it.
    while ((end = c->in.indexOf(terminator)) >= 0) {
        const QByteArray raw = c->in.left(end + terminator.size());
        c->in.remove(0, raw.size());
        // Recorded before it is handled, so a slot on actionReceived already finds it in
        // actions().
        _actions.append(raw);
        _handle(c, raw);
    }
}

void FakeExchange::_handle(Connection *c, const QByteArray &raw)
{
    const Fields fields = _parse(raw);
    const QString name = _value(fields, QStringLiteral("Action"));
    const QString id = _value(fields, QStringLiteral("ActionID"));
    Q_EMIT actionReceived(name);
    // Once a close is queued, an action is still recorded and signalled but gets no answer.
    if (c->closing)
        return;

    if (name.compare(QLatin1String("Login"), Qt::CaseInsensitive) == 0) {
        // rejectLogins() outranks setAccount(). With neither called, a Login passes even without a
        // user or secret.
        const bool accepted = !_rejectAll && (!_accountSet || (_value(fields, QStringLiteral("Username")) == _user &&
                                                               _value(fields, QStringLiteral("Secret")) == _secret));
        if (!accepted) {
            const QString message = _rejectAll ? _rejectMessage : QStringLiteral("Authentication failed");
            _send(c, {{Reply::loginAnswer, response(QStringLiteral("Error"), id, message)}}, true);
            return;
        }
        c->loggedIn = true;
        QList<std::pair<Reply, QByteArray>> replies = {
            {Reply::loginAnswer, response(QStringLiteral("Success"), id, QStringLiteral("Authentication accepted"))},
            {Reply::loginEvents, block({{QStringLiteral("Event"), QStringLiteral("FullyBooted")},
                                        {QStringLiteral("Privilege"), QStringLiteral("system,all")},
                                        {QStringLiteral("Uptime"), QStringLiteral("86400")},
                                        {QStringLiteral("LastReload"), QStringLiteral("3600")},
                                        {QStringLiteral("Status"), QStringLiteral("Fully Booted")}})}};
        if (_noise)
            replies.append({Reply::loginEvents, block({{QStringLiteral("Event"), QStringLiteral("PeerStatus")},
                                                       {QStringLiteral("Privilege"), QStringLiteral("system,all")},
                                                       {QStringLiteral("ChannelType"), QStringLiteral("PJSIP")},
                                                       {QStringLiteral("Peer"), QStringLiteral("PJSIP/KELM_508")},
                                                       {QStringLiteral("PeerStatus"), QStringLiteral("Reachable")}})});
        _send(c, replies);
        return;
    }

    if (name.compare(QLatin1String("Originate"), Qt::CaseInsensitive) == 0) {
        // An Originate before Login gets an error, and the connection stays open.
        if (!c->loggedIn) {
            _send(c, {{Reply::originateAnswer,
                       response(QStringLiteral("Error"), id, QStringLiteral("Permission denied"))}});
            return;
        }
        const QString dialled = _value(fields, QStringLiteral("Channel"));
        QList<std::pair<Reply, QByteArray>> replies;
        // This event goes ahead of the Response but bears the same reply name, so a delay set for
        // originateAnswer is spent on it and the Response follows at once.
        if (_noise)
            replies.append(
                {Reply::originateAnswer, block({{QStringLiteral("Event"), QStringLiteral("PeerStatus")},
                                                {QStringLiteral("Privilege"), QStringLiteral("system,all")},
                                                {QStringLiteral("Peer"), QStringLiteral("PJSIP/KELM_508")},
                                                {QStringLiteral("PeerStatus"), QStringLiteral("Reachable")}})});
        if (_outcome == OriginateOutcome::refused) {
            // Tests for null, not empty: a detail left at its default gives "Permission denied",
            // while "" passes through and drops the Message key.
            const QString message = _detail.isNull() ? QStringLiteral("Permission denied") : _detail;
            replies.append({Reply::originateAnswer, response(QStringLiteral("Error"), id, message)});
            _send(c, replies);
            return;
        }
        replies.append({Reply::originateAnswer,
                        response(QStringLiteral("Success"), id, QStringLiteral("Originate successfully queued"))});
        // The counter is shared by all connections and raised first, so the first accepted
        // Originate for "PJSIP/x" yields "PJSIP/x-00000001". A refused one returns above and uses
        // no number.
        const QString placed = dialled + QStringLiteral("-%1").arg(++_channelSequence, 8, 10, QLatin1Char('0'));
        if (_noise) {
            // Like a real exchange, channel events repeat the dialplan data (the open code).
            replies.append({Reply::originateEvent, block({{QStringLiteral("Event"), QStringLiteral("Newchannel")},
                                                          {QStringLiteral("Privilege"), QStringLiteral("call,all")},
                                                          {QStringLiteral("Channel"), placed},
                                                          {QStringLiteral("ChannelState"), QStringLiteral("0")}})});
            replies.append({Reply::originateEvent,
                            block({{QStringLiteral("Event"), QStringLiteral("Newexten")},
                                   {QStringLiteral("Privilege"), QStringLiteral("dialplan,all")},
                                   {QStringLiteral("Channel"), placed},
                                   {QStringLiteral("Application"), _value(fields, QStringLiteral("Application"))},
                                   {QStringLiteral("AppData"), _value(fields, QStringLiteral("Data"))}})});
            replies.append({Reply::originateEvent, QByteArrayLiteral("--END COMMAND--\r\n\r\n")});
        }
        QList<std::pair<QString, QString>> event = {{QStringLiteral("Event"), QStringLiteral("OriginateResponse")},
                                                    {QStringLiteral("Privilege"), QStringLiteral("call,all")},
                                                    {QStringLiteral("ActionID"), id}};
        switch (_outcome) {
        case OriginateOutcome::success:
        case OriginateOutcome::foreignActionId:
            // Index 2 is the ActionID entry of the list above; keep it there when changing the
            // first lines of the event.
            if (_outcome == OriginateOutcome::foreignActionId)
                event[2].second = QStringLiteral("1700000000000000-7");
            event.append({QStringLiteral("Response"), QStringLiteral("Success")});
            event.append({QStringLiteral("Channel"), _detail.isEmpty() ? placed : _detail});
            event.append({QStringLiteral("Reason"), QStringLiteral("4")});
            break;
        case OriginateOutcome::successWithoutChannel:
            event.append({QStringLiteral("Response"), QStringLiteral("Success")});
            event.append({QStringLiteral("Reason"), QStringLiteral("4")});
            break;
        case OriginateOutcome::failure:
            event.append({QStringLiteral("Response"), QStringLiteral("Failure")});
            // A failure names the channel as dialled, without the sequence suffix.
            event.append({QStringLiteral("Channel"), dialled});
            event.append({QStringLiteral("Reason"), _detail.isEmpty() ? QStringLiteral("0") : _detail});
            break;
        // Not reached, since refused returned earlier; it lets the switch name each outcome.
        case OriginateOutcome::refused:
            break;
        }
        event.append({QStringLiteral("Context"), QString()});
        event.append({QStringLiteral("Exten"), QString()});
        event.append({QStringLiteral("CallerIDNum"), QStringLiteral("9000")});
        event.append({QStringLiteral("CallerIDName"), QStringLiteral("Kiosk Arm Controller")});
        replies.append({Reply::originateEvent, block(event)});
        _send(c, replies);
        return;
    }

    if (name.compare(QLatin1String("Logoff"), Qt::CaseInsensitive) == 0) {
        _send(c, {{Reply::logoffAnswer, response(QStringLiteral("Goodbye"), id, QStringLiteral("Goodbye"))}}, true);
        return;
    }

    // Any other action is answered under the name originateAnswer, so the settings for that reply
    // act on it too.
    _send(c,
          {{Reply::originateAnswer, response(QStringLiteral("Error"), id, QStringLiteral("Invalid/unknown command"))}});
}

// Works in two passes: the first turns replies into chunks, applying delay, close and silence; the
// second reshapes the chunks for the delivery mode. The result joins the connection's queue.
void FakeExchange::_send(Connection *c, QList<std::pair<Reply, QByteArray>> replies, bool closeAfter)
{
    QList<Chunk> chunks;
    std::optional<Reply> previous;
    for (const auto &[reply, bytes] : replies) {
        if (c->closing)
            break;
        const int delay = _delays.value(reply, 0);
        // Checked before silence, so closing wins when both are set for a reply. The reply's delay
        // still passes before the close, and the replies after it are dropped.
        if (_closeInstead.contains(reply)) {
            chunks.append({delay, {}, true});
            c->closing = true;
            break;
        }
        if (_silent.contains(reply))
            continue;
        // A delay holds back a reply once, not every message that shares its name.
        chunks.append({previous == reply ? 0 : delay, bytes, false});
        // Remembers just the reply directly before, so messages sharing a name must stand next to
        // each other in the list for the delay to count once.
        previous = reply;
    }
    if (closeAfter && !c->closing) {
        chunks.append({0, {}, true});
        c->closing = true;
    }

    QList<Chunk> shaped;
    for (const Chunk &chunk : chunks) {
        // Merging stops at a chunk with a delay, because joining it would lose the wait. An
        // accepted Login goes out as one write by default, but as two with a 50 ms delay on
        // loginEvents.
        if (_delivery == Delivery::merged && !chunk.close && !shaped.isEmpty() && !shaped.last().close &&
            chunk.delayMs == 0) {
            shaped.last().bytes += chunk.bytes;
        } else if (_delivery == Delivery::byteByByte && !chunk.close) {
            // The first byte carries the message's own delay and the rest wait 1 ms each: three
            // bytes with a delay of 20 get 20, 1 and 1.
            for (qsizetype i = 0; i < chunk.bytes.size(); ++i)
                shaped.append({i == 0 ? chunk.delayMs : 1, chunk.bytes.mid(i, 1), false});
        } else {
            shaped.append(chunk);
        }
    }
    c->out.append(shaped);
    _pump(c);
}

// Starts the next chunk unless one is under way; the timer calls back here until the queue is
// empty.
void FakeExchange::_pump(Connection *c)
{
    if (c->sending || c->out.isEmpty())
        return;
    c->sending = true;
    const Chunk chunk = c->out.takeFirst();
    // With c as the context, the callback is dropped if the connection is deleted first. The chunk
    // is captured by value because it has already left the queue. Even a delay of 0 goes through
    // the event loop, so nothing is written while an action is being handled.
    QTimer::singleShot(chunk.delayMs, Qt::PreciseTimer, c, [this, c, chunk] {
        // Must be cleared before _pump() is called again, or that call would return at once and
        // the queue would stall.
        c->sending = false;
        if (chunk.close) {
            c->out.clear();
            c->socket->flush();
            // Lets bytes already written go out before closing, unlike abort(), so a final error
            // or Goodbye can still reach the client.
            c->socket->disconnectFromHost();
            return;
        }
        c->socket->write(chunk.bytes);
        // Hands the bytes to the system now; otherwise they could wait in the socket's buffer and
        // leave together with the next chunk.
        c->socket->flush();
        _pump(c);
    });
}
