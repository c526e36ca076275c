// Client of the telephone exchange's manager interface.
#include "ami_client.h"

#include "gate_log.h"
#include "one_shot.h"

#include <QCoroSignal>
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QTimer>
#include <chrono>

// One read waiting for the next message: settled once, by a message, its time limit or
// the end of the client. It belongs to the reading coroutine, never to the client.
class AmiPendingRead : public QObject
{
    Q_OBJECT
public:
    // none marks a read still waiting; the other three are final and decide what _readMessage()
    // returns or throws.
    enum class End { none, message, timedOut, closed };

    // The first outcome wins: a timeout that comes after a message changes nothing. Outcome and
    // message are stored before done() is emitted, because the waiting coroutine reads both when
    // it resumes.
    void settle(End end, const AmiMessage &message = {})
    {
        if (ended != End::none)
            return;
        ended = end;
        this->message = message;
        timer.stop();
        Q_EMIT done();
    }

    End ended = End::none;
    AmiMessage message;
    QTimer timer;

Q_SIGNALS:
    void done();
};

namespace {
// A blank line ends each message on the wire, so the end of its last line and the blank line
// together give these four bytes.
const QByteArray terminator = QByteArrayLiteral("\r\n\r\n");

QString closedText()
{
    return QStringLiteral("AMI connection closed");
}

bool hasLineBreakOrNul(const QString &value)
{
    return value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')) || value.contains(QChar(0));
}
} // namespace

// _what is built from _message through toString(), not from the moved-from parameter, so _message
// must stay declared before _what in the class.
AmiException::AmiException(QString message) : _message(std::move(message)), _what(toString().toUtf8()) {}

QString AmiException::toString() const
{
    return QStringLiteral("AmiException: ") + _message;
}

SocketError::SocketError(QString text) : _text(std::move(text)), _what(_text.toUtf8()) {}

// Keeps one value per key, compared with case: a repeated key overwrites the earlier value in its
// old position, so of two "Variable" lines only the second survives.
void AmiMessage::insert(const QString &key, const QString &value)
{
    for (auto &entry : _entries) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    _entries.append({key, value});
}

// Tells a missing key from one with an empty value, which value() alone cannot do.
bool AmiMessage::contains(const QString &key) const
{
    for (const auto &entry : _entries)
        if (entry.first == key)
            return true;
    return false;
}

QString AmiMessage::value(const QString &key) const
{
    for (const auto &entry : _entries)
        if (entry.first == key)
            return entry.second;
    return QString();
}

AmiClient::AmiClient(const BarrierCredentials &settings, QObject *parent)
    : QObject(parent), _host(settings.host), _port(settings.port), _username(settings.user), _secret(settings.secret),
      _toneCode(settings.toneCode)
{
}

AmiClient::~AmiClient()
{
    // Readers still waiting resume with a closed connection instead of hanging.
    _failWaiters();
    if (_socket) {
        // abort() can emit disconnected, whose handler writes to this object, so the connections
        // are cut first.
        QObject::disconnect(_socket, nullptr, this, nullptr);
        _socket->abort();
        // Without a parent the socket is not deleted along with the client's children;
        // deleteLater() frees it from the event loop, even when the client is destroyed inside one
        // of the socket's own signals.
        _socket->setParent(nullptr);
        _socket->deleteLater();
    }
}

// Returns with an open connection and its handlers installed, or throws SocketError. The lasting
// handlers are added only after success, so a failed attempt is handled entirely by the code below
// the wait.
QCoro::Task<> AmiClient::connect()
{
    auto *socket = new QTcpSocket(this);
    _socket = socket;
    _closed = false;
    QPointer guard(this);
    {
        // A refused or unreachable exchange ends the wait at once, not at the limit.
        OneShot wait(_timeout);
        QObject::connect(socket, &QTcpSocket::connected, &wait, [&wait] { wait.finish(true); });
        QObject::connect(socket, &QTcpSocket::errorOccurred, &wait, [&wait] { wait.finish(false); });
        socket->connectToHost(_host, quint16(_port));
        co_await wait.wait();
    }
    // The destructor has already given up the socket, so neither it nor a member may be touched
    // here.
    if (!guard)
        throw SocketError(closedText());
    if (socket->state() != QAbstractSocket::ConnectedState) {
        QString text = socket->errorString();
        // A socket that has reported no error still holds this default value, so it was the limit
        // that ended the wait.
        if (socket->error() == QAbstractSocket::UnknownSocketError)
            text = QStringLiteral("Connecting to %1:%2 timed out").arg(_host).arg(_port);
        // The client stays without a connection: close() has nothing to log off, and a
        // send says the connection is not open.
        socket->abort();
        socket->setParent(nullptr);
        socket->deleteLater();
        _socket = nullptr;
        _closed = true;
        throw SocketError(text);
    }
    // Sends small writes at once instead of holding them back to be merged with later ones.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Kept so that close() can stop incoming data alone and leave the other handlers connected.
    _subscription =
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { _onData(socket->readAll()); });
    // The end or an error of the connection only marks it closed: a read already waiting
    // ends at its own limit.
    QObject::connect(socket, &QTcpSocket::disconnected, this, [this] { _closed = true; });
    QObject::connect(socket, &QTcpSocket::errorOccurred, this, [this] { _closed = true; });
    // Bytes that arrived before the handler was connected have already had their signal; without
    // this read they would lie unseen until more data came.
    if (socket->bytesAvailable() > 0)
        _onData(socket->readAll());
}

// Joins the clock in microseconds with a running count, such as "5000000-0" and then "5000000-1",
// so two actions within the same microsecond still get different ids.
QString AmiClient::_newActionId()
{
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return QString::number(micros) + QLatin1Char('-') + QString::number(_actionCount++);
}

// Writes one action and returns the id its answer will carry, which callers use to pick that
// answer out of the stream. An ActionID among the keys replaces the generated one.
QString AmiClient::_sendAction(const QString &action, AmiKeys keys)
{
    QString id;
    bool ownId = false;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (keys[i].first == QLatin1String("ActionID")) {
            id = keys[i].second;
            ownId = true;
            // Taken out of the keys because the id is written as the second line below and would
            // otherwise go out twice.
            keys.removeAt(i);
            break;
        }
    }
    // The flag is tested rather than the text, so a caller's own id is kept even when it is empty.
    if (!ownId)
        id = _newActionId();

    AmiKeys lines;
    lines.append({QStringLiteral("Action"), action});
    lines.append({QStringLiteral("ActionID"), id});
    lines.append(keys);
    // A line break inside a value would end the action early and start one of the
    // sender's choosing: nothing goes out unless every value is clean.
    for (const auto &[key, value] : lines)
        if (hasLineBreakOrNul(value))
            throw AmiException(QStringLiteral("Invalid AMI value for ") + key);
    if (!_socket)
        throw AmiException(QStringLiteral("AMI connection is not open"));

    // On a connection the exchange has ended there is nobody to write to; the read that
    // follows reports the closed connection.
    if (!_socket->isWritable())
        return id;
    // A log-off without keys becomes "Action: Logoff", "ActionID: 5000000-0" and a blank line,
    // each ended by CR LF.
    QString text;
    for (const auto &[key, value] : lines)
        text += key + QStringLiteral(": ") + value + QStringLiteral("\r\n");
    text += QStringLiteral("\r\n");
    // This only queues the bytes; the event loop sends them later, which is why close() waits for
    // them before it disconnects.
    _socket->write(text.toUtf8());
    return id;
}

// Splits each line at its first colon, so "Message: a: b" gives the key "Message" and the value
// "a: b". A line without a colon, such as a greeting ahead of the first message, is skipped.
AmiMessage AmiClient::parse(const QString &text)
{
    AmiMessage message;
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        message.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    return message;
}

// Returns the messages completed by these bytes and keeps the rest: "A: 1", a blank line and "B:
// 2" give one message, while "B: 2" stays in the buffer until its own blank line arrives.
QList<AmiMessage> AmiReader::feed(QByteArrayView bytes)
{
    QList<AmiMessage> out;
    _buffer.append(bytes);
    qsizetype start = 0;
    qsizetype end;
    while ((end = _buffer.indexOf(terminator, start)) >= 0) {
        // Decoded only once the message is whole, so a UTF-8 character split between two reads
        // stays intact.
        const AmiMessage message = AmiClient::parse(QString::fromUtf8(_buffer.mid(start, end - start)));
        if (!message.isEmpty())
            out.append(message);
        start = end + terminator.size();
    }
    _buffer.remove(0, start);
    return out;
}

void AmiClient::_onData(const QByteArray &bytes)
{
    for (const AmiMessage &message : _reader.feed(bytes))
        _deliver(message);
}

// Hands the message to the oldest read still waiting, or queues it for the next _readMessage().
// Each message reaches one read only.
void AmiClient::_deliver(const AmiMessage &message)
{
    while (!_waiters.isEmpty()) {
        const QPointer<AmiPendingRead> read = _waiters.takeFirst();
        // A read that has timed out can still be listed until its coroutine resumes; giving it the
        // message would lose the message.
        if (read && read->ended == AmiPendingRead::End::none) {
            read->settle(AmiPendingRead::End::message, message);
            return;
        }
    }
    _pending.append(message);
}

void AmiClient::_failWaiters()
{
    // The list is emptied before any read is settled, because settling wakes coroutines that
    // change _waiters themselves.
    const auto waiters = std::exchange(_waiters, {});
    for (const auto &read : waiters)
        if (read)
            read->settle(AmiPendingRead::End::closed);
}

// Text from the exchange may repeat what was sent to it and ends up in exceptions and results, so
// both secrets are masked first. An empty secret is skipped: replacing an empty string would put
// stars between all the characters.
QString AmiClient::_scrub(QString text) const
{
    for (const Secret *secret : {&_secret, &_toneCode})
        if (!secret->isEmpty())
            text.replace(secret->reveal(), QStringLiteral("****"));
    return text;
}

QCoro::Task<AmiMessage> AmiClient::_readMessage(std::chrono::milliseconds limit)
{
    // Queued messages come first, even after the connection has closed, so an answer that arrived
    // just before the end is still delivered.
    if (!_pending.isEmpty())
        co_return _pending.takeFirst();
    if (_closed)
        throw AmiException(closedText());

    // Owned by this coroutine, so it outlives the client and its outcome can still be read after
    // the client is gone.
    auto read = std::make_unique<AmiPendingRead>();
    AmiPendingRead *r = read.get();
    r->timer.setSingleShot(true);
    QObject::connect(&r->timer, &QTimer::timeout, r, [r] { r->settle(AmiPendingRead::End::timedOut); });
    r->timer.start(limit);
    _waiters.append(r);
    QPointer guard(this);
    co_await qCoro(r, &AmiPendingRead::done);
    if (guard)
        _waiters.removeAll(r);
    switch (r->ended) {
    case AmiPendingRead::End::message:
        co_return r->message;
    case AmiPendingRead::End::timedOut:
        throw AmiException(QStringLiteral("Timed out waiting for an AMI response"));
    // Without a message or a timeout, the read is reported as a closed connection.
    case AmiPendingRead::End::none:
    case AmiPendingRead::End::closed:
        break;
    }
    throw AmiException(closedText());
}

// Messages that fail the test are discarded, so two waits running at once could take each other's
// answers. One deadline covers all the reads: with a limit of 5000 ms and 3000 ms spent, the next
// read gets 2000 ms.
QCoro::Task<AmiMessage> AmiClient::_waitFor(std::function<bool(const AmiMessage &)> test)
{
    const QDeadlineTimer deadline(_timeout);
    QPointer guard(this);
    for (;;) {
        const auto remaining = deadline.remainingTimeAsDuration();
        if (remaining <= std::chrono::nanoseconds::zero())
            throw AmiException(QStringLiteral("Timed out waiting for the expected AMI event"));
        // Rounded up, so that 0.4 ms left becomes a limit of 1 ms and not 0.
        const AmiMessage message = co_await _readMessage(std::chrono::ceil<std::chrono::milliseconds>(remaining));
        if (!guard)
            throw AmiException(closedText());
        if (test(message))
            co_return message;
    }
}

QCoro::Task<> AmiClient::login()
{
    // Events are switched on because originate() learns the outcome of its call from one.
    const AmiKeys keys = {{QStringLiteral("Username"), _username},
                          {QStringLiteral("Secret"), _secret.reveal()},
                          {QStringLiteral("Events"), QStringLiteral("on")}};
    const QString id = _sendAction(QStringLiteral("Login"), keys);
    QPointer guard(this);
    // Named first: GCC 12 mishandles a temporary built inside a co_await expression.
    const std::function<bool(const AmiMessage &)> isAnswer = [id](const AmiMessage &m) {
        // The id alone is not enough: an event may carry it too, and only the answer has a
        // Response.
        return m.value(QStringLiteral("ActionID")) == id && m.contains(QStringLiteral("Response"));
    };
    const AmiMessage answer = co_await _waitFor(isAnswer);
    if (!guard)
        throw AmiException(closedText());
    if (answer.value(QStringLiteral("Response")).toLower() == QLatin1String("success"))
        co_return;
    QString text = QStringLiteral("AMI login rejected");
    const QString reason = _scrub(answer.value(QStringLiteral("Message")).trimmed());
    if (!reason.isEmpty())
        text += QStringLiteral(": ") + reason;
    text += QStringLiteral(". Check the username, secret, and that this host is in the AMI permit list.");
    throw AmiException(text);
}

// Places a call that plays the tone code and returns the name of the channel reached. Being
// asynchronous, the action is answered at once, and the outcome follows in an OriginateResponse
// event with the same ActionID, which the loop waits for.
QCoro::Task<QString> AmiClient::originate(QString endpoint)
{
    const QString channel = QStringLiteral("PJSIP/") + endpoint;
    const AmiKeys keys = {{QStringLiteral("Channel"), channel},
                          {QStringLiteral("Application"), QStringLiteral("SendDTMF")},
                          {QStringLiteral("Data"), _toneCode.reveal() + QStringLiteral(",250,250")},
                          {QStringLiteral("Timeout"), QString::number(originateAnswerMs)},
                          {QStringLiteral("CallerID"), QStringLiteral("Kiosk Arm Controller <9000>")},
                          {QStringLiteral("Async"), QStringLiteral("true")}};
    const QString id = _sendAction(QStringLiteral("Originate"), keys);
    const QString noAnswer = channel + QStringLiteral(" did not answer within ") +
                             QString::number(originateAnswerMs / 1000) +
                             QStringLiteral("s. The station may be offline or not set to auto-answer.");
    const QDeadlineTimer deadline(_originateWait);
    QPointer guard(this);
    for (;;) {
        const auto remaining = deadline.remainingTimeAsDuration();
        if (remaining <= std::chrono::nanoseconds::zero())
            throw AmiException(noAnswer);
        // A timeout and a closed connection are treated alike here: both become the "did not
        // answer" error.
        bool readFailed = false;
        AmiMessage message;
        try {
            message = co_await _readMessage(std::chrono::ceil<std::chrono::milliseconds>(remaining));
        } catch (const AmiException &) {
            readFailed = true;
        }
        if (!guard || readFailed)
            throw AmiException(noAnswer);

        const bool isEvent = message.value(QStringLiteral("Event")) == QLatin1String("OriginateResponse");
        const bool sameId = message.value(QStringLiteral("ActionID")) == id;
        const QString response = message.value(QStringLiteral("Response")).toLower();
        // A direct refusal means no call was placed, so it is reported now instead of waiting for
        // an event until the deadline.
        if (sameId && !isEvent && response == QLatin1String("error")) {
            const QString reason = message.contains(QStringLiteral("Message"))
                                       ? _scrub(message.value(QStringLiteral("Message")))
                                       : QStringLiteral("no reason given");
            throw AmiException(QStringLiteral("The PBX refused Originate for ") + channel + QStringLiteral(": ") +
                               reason + QStringLiteral(". Check that the AMI user has write=originate."));
        }
        if (!isEvent || !sameId)
            continue; // the queued answer to the action, other events, other actions
        if (response == QLatin1String("success")) {
            const QString placed = _scrub(message.value(QStringLiteral("Channel")));
            // The exchange's own channel name is preferred; the requested one stands in when the
            // event names none.
            co_return message.contains(QStringLiteral("Channel")) ? placed : channel;
        }
        const QString reason = message.contains(QStringLiteral("Reason"))
                                   ? _scrub(message.value(QStringLiteral("Reason")))
                                   : QStringLiteral("unknown");
        throw AmiException(QStringLiteral("The call to ") + channel + QStringLiteral(" did not complete; Reason=") +
                           reason +
                           QStringLiteral(". Reason=0 usually means that endpoint does not exist (wrong name, or "
                                          "wrong channel technology for it)."));
    }
}

// Shuts down in stages: log off, let the bytes go out, disconnect, then abort whatever is left.
// Each wait is bounded by _closeWait, and trouble on the way is logged, not thrown. On a client
// without a socket only the last two steps do anything.
QCoro::Task<> AmiClient::close()
{
    QPointer guard(this);
    if (_socket && !_closed) {
        try {
            _sendAction(QStringLiteral("Logoff"), {});
        } catch (const std::exception &) {
            // Logging off is a courtesy; the connection is shut either way.
        }
    }
    if (_socket) {
        QTcpSocket *socket = _socket;
        QString error;
        // From here on no more input is taken in, so the reply to the log-off is not read.
        QObject::disconnect(_subscription);
        socket->flush();
        if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() > 0) {
            OneShot flushed(_closeWait);
            QObject::connect(socket, &QTcpSocket::bytesWritten, &flushed, [&flushed, socket] {
                if (socket->bytesToWrite() == 0)
                    flushed.finish(true);
            });
            // If the other side hangs up first, the bytes can no longer go out and the wait ends
            // at once.
            QObject::connect(socket, &QTcpSocket::disconnected, &flushed, [&flushed] { flushed.finish(false); });
            const bool written = co_await flushed.wait();
            if (!guard)
                co_return;
            if (!written)
                error = QStringLiteral("the last bytes did not go out within %1 ms").arg(_closeWait.count());
        }
        // When the bytes did not go out, an orderly disconnect would wait for them again, so that
        // stage is skipped and the abort below ends the connection.
        if (error.isEmpty() && socket->state() != QAbstractSocket::UnconnectedState) {
            OneShot closed(_closeWait);
            QObject::connect(socket, &QTcpSocket::disconnected, &closed, [&closed] { closed.finish(true); });
            socket->disconnectFromHost();
            // With nothing left to send, the disconnect can finish inside the call above, and no
            // wait is needed.
            if (socket->state() != QAbstractSocket::UnconnectedState) {
                const bool ended = co_await closed.wait();
                if (!guard)
                    co_return;
                if (!ended)
                    error = QStringLiteral("the connection did not close within %1 ms").arg(_closeWait.count());
            }
        }
        if (!error.isEmpty())
            GateLog::log(QStringLiteral("AMI close: ") + error);
    }
    if (_socket) {
        // Dropped at once; freed once its own signal handling is over.
        QObject::disconnect(_socket, nullptr, this, nullptr);
        _socket->abort();
        _socket->setParent(nullptr);
        _socket->deleteLater();
        _socket = nullptr;
    }
    // Set before the readers are woken, so one that tries to read again gets the closed error once
    // the queue is empty instead of waiting for its limit.
    _closed = true;
    _failWaiters();
}

#include "ami_client.moc"
