// The local exchange simulator.
#include "exchange_simulator.h"

#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <utility>

// Collects incoming bytes per connection until a blank line closes a block, parses the block into
// fields and answers by its Action. Each accepted socket gets one record of this type, which keeps
// the unread bytes and the login state from one read to the next. Originate succeeds only after a
// Login on the same connection, while the number given to each call comes from a counter that all
// connections share.
struct ExchangeSimulator::Connection : QObject
{
    QTcpSocket *socket = nullptr;
    QByteArray in;
    bool loggedIn = false;
    QString user;
};

namespace {
const QByteArray terminator = QByteArrayLiteral("\r\n\r\n");
using Fields = QList<std::pair<QString, QString>>;

// Every field ends in CRLF and one more CRLF closes the block, so a single Response field gives
// "Response: Success\r\n\r\n", the same ending _onData looks for on input.
QByteArray block(const Fields &lines)
{
    QByteArray out;
    for (const auto &[key, value] : lines)
        out += (key + QStringLiteral(": ") + value + QStringLiteral("\r\n")).toUtf8();
    return out + "\r\n";
}

// The request's ActionID goes back unchanged, so the client can match the reply to what it sent.
// Without one, the line is still written with an empty value.
QByteArray response(const QString &status, const QString &id, const QString &message)
{
    return block(
        {{QStringLiteral("Response"), status}, {QStringLiteral("ActionID"), id}, {QStringLiteral("Message"), message}});
}

// Keys match in any letter case, and when a key is repeated the last value wins. A missing key and
// an empty value both come back as an empty string.
QString value(const Fields &fields, const QString &key)
{
    QString out;
    for (const auto &[k, v] : fields)
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            out = v;
    return out;
}

// Splits at the first colon only, so "Channel: Local/9:1" keeps "Local/9:1" whole. Lines without a
// colon are dropped; order and duplicates are kept.
Fields parse(const QByteArray &raw)
{
    Fields fields;
    for (const QString &line : QString::fromUtf8(raw).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon >= 0)
            fields.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return fields;
}
} // namespace

ExchangeSimulator::ExchangeSimulator(QString user, QString secret, std::function<void(const QString &)> log,
                                     QObject *parent)
    : QObject(parent), _user(std::move(user)), _secret(std::move(secret)), _log(std::move(log)),
      _server(new QTcpServer(this))
{
    connect(_server, &QTcpServer::newConnection, this, &ExchangeSimulator::_accept);
}

quint16 ExchangeSimulator::listen(quint16 port)
{
    return _server->listen(QHostAddress::LocalHost, port) ? _server->serverPort() : 0;
}

void ExchangeSimulator::_accept()
{
    // One newConnection signal can stand for several waiting sockets, so the queue is emptied
    // until it returns null.
    while (QTcpSocket *socket = _server->nextPendingConnection()) {
        auto *c = new Connection;
        c->setParent(this);
        c->socket = socket;
        // The socket moves from the server to its record, so deleting the record deletes the
        // socket and ends both handlers below.
        socket->setParent(c);
        connect(socket, &QTcpSocket::readyRead, c, [this, c] { _onData(c); });
        // Deletion waits for the event loop because disconnectFromHost() in _handle can emit this
        // signal while the record is still in use.
        connect(socket, &QTcpSocket::disconnected, c, [c] { c->deleteLater(); });
        // The greeting is a single line sent before any request, not a block closed by a blank
        // line.
        socket->write("Asterisk Call Manager/5.0.2\r\n");
    }
}

void ExchangeSimulator::_onData(Connection *c)
{
    c->in += c->socket->readAll();
    qsizetype end;
    // TCP keeps no message boundaries: a read may bring half a block, which stays in the buffer,
    // or several, which are handled in order.
    while ((end = c->in.indexOf(terminator)) >= 0) {
        const QByteArray raw = c->in.left(end);
        c->in.remove(0, end + terminator.size());
        _handle(c, raw);
    }
}

void ExchangeSimulator::_handle(Connection *c, const QByteArray &raw)
{
    const Fields fields = parse(raw);
    const QString action = value(fields, QStringLiteral("Action"));
    const QString id = value(fields, QStringLiteral("ActionID"));
    QTcpSocket *socket = c->socket;

    if (action.compare(QLatin1String("Login"), Qt::CaseInsensitive) == 0) {
        const QString user = value(fields, QStringLiteral("Username"));
        // The secret is compared, never written to the log.
        if (user != _user || value(fields, QStringLiteral("Secret")) != _secret) {
            _log(QStringLiteral("Login %1 rejected: wrong user or secret").arg(user));
            socket->write(response(QStringLiteral("Error"), id, QStringLiteral("Authentication failed")));
            // Closing waits until pending bytes are written, so the client still gets the error.
            socket->disconnectFromHost();
            return;
        }
        c->loggedIn = true;
        c->user = user;
        _log(QStringLiteral("Login %1 accepted").arg(user));
        socket->write(response(QStringLiteral("Success"), id, QStringLiteral("Authentication accepted")));
        socket->write(block({{QStringLiteral("Event"), QStringLiteral("FullyBooted")},
                             {QStringLiteral("Privilege"), QStringLiteral("system,all")},
                             {QStringLiteral("Status"), QStringLiteral("Fully Booted")}}));
        return;
    }
    if (action.compare(QLatin1String("Originate"), Qt::CaseInsensitive) == 0) {
        const QString channel = value(fields, QStringLiteral("Channel"));
        if (!c->loggedIn) {
            _log(QStringLiteral("Originate %1 refused: not logged in").arg(channel));
            socket->write(response(QStringLiteral("Error"), id, QStringLiteral("Permission denied")));
            return;
        }
        // The counter rises first and is written as eight hex digits: the first call ends in
        // -00000001, the 26th in -0000001a. arg() applies to the suffix alone, so a percent sign
        // in the channel is left as it is.
        const QString placed = channel + QStringLiteral("-%1").arg(++_calls, 8, 16, QLatin1Char('0'));
        // The open code (the dialled data) stays out of the log, as in the kiosk's own.
        _log(QStringLiteral("Originate %1 by %2: %3 answered, open code played (call %4)")
                 .arg(channel, c->user, value(fields, QStringLiteral("Application")), placed));
        socket->write(response(QStringLiteral("Success"), id, QStringLiteral("Originate successfully queued")));
        // Follows the queued reply at once, with the same ActionID, and names the numbered channel
        // rather than the requested one.
        socket->write(block({{QStringLiteral("Event"), QStringLiteral("OriginateResponse")},
                             {QStringLiteral("Privilege"), QStringLiteral("call,all")},
                             {QStringLiteral("ActionID"), id},
                             {QStringLiteral("Response"), QStringLiteral("Success")},
                             {QStringLiteral("Channel"), placed},
                             {QStringLiteral("Reason"), QStringLiteral("4")},
                             {QStringLiteral("CallerIDNum"), QStringLiteral("9000")}}));
        return;
    }
    if (action.compare(QLatin1String("Logoff"), Qt::CaseInsensitive) == 0) {
        _log(QStringLiteral("Logoff %1").arg(c->user));
        socket->write(response(QStringLiteral("Goodbye"), id, QStringLiteral("Thanks for all the fish.")));
        socket->disconnectFromHost();
        return;
    }
    _log(QStringLiteral("%1: unknown action").arg(action));
    socket->write(response(QStringLiteral("Error"), id, QStringLiteral("Invalid/unknown command")));
}
