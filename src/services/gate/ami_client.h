// Client of the telephone exchange's manager interface: connect, log in, place the tone
// call that opens a barrier arm, close. One client per arm call, never reused.
#pragma once

#include "barrier_credentials.h"
#include "secret.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <utility>

class QTcpSocket;
class AmiPendingRead;

// A failure of the exchange conversation, worded for the maintainer who reads the log.
class AmiException : public std::exception
{
public:
    explicit AmiException(QString message);
    const QString &message() const { return _message; }
    // "AmiException: " + message.
    QString toString() const;
    const char *what() const noexcept override { return _what.constData(); }

private:
    QString _message;
    QByteArray _what;
};

// The socket layer's own failure (refused, unreachable, no connection in time), passed on
// with the socket's text.
class SocketError : public std::exception
{
public:
    explicit SocketError(QString text);
    const QString &text() const { return _text; }
    const char *what() const noexcept override { return _what.constData(); }

private:
    QString _text;
    QByteArray _what;
};

// One block received from the exchange: keys in arrival order; a repeated key keeps its
// first place and its last value.
class AmiMessage
{
public:
    void insert(const QString &key, const QString &value);
    bool contains(const QString &key) const;
    // The value, or the empty text when the key is missing.
    QString value(const QString &key) const;
    bool isEmpty() const { return _entries.isEmpty(); }
    const QList<std::pair<QString, QString>> &entries() const { return _entries; }

private:
    QList<std::pair<QString, QString>> _entries;
};

// Cuts the exchange's byte stream into messages: a block ends at CR LF CR LF, and the
// bytes after the last block wait for the next read. Blocks without any key are dropped.
class AmiReader
{
public:
    // Appends bytes as they came off the connection; the messages they complete, oldest first.
    QList<AmiMessage> feed(QByteArrayView bytes);
    // Received bytes not yet cut into a message.
    const QByteArray &buffered() const { return _buffer; }

private:
    QByteArray _buffer;
};

// The keys of an action after "Action" and "ActionID", in the order they are written.
using AmiKeys = QList<std::pair<QString, QString>>;

class AmiClient : public QObject
{
    Q_OBJECT
public:
    static constexpr int defaultPort = 5038;
    // What the exchange waits for the station to answer (sent as the Originate Timeout).
    static constexpr int originateAnswerMs = 20000;

    // A client with the given exchange settings, not connected. It keeps its own copy.
    explicit AmiClient(const BarrierCredentials &settings = BarrierCredentials::current(), QObject *parent = nullptr);
    ~AmiClient() override;

    // Opens the connection and starts reading. Throws SocketError when no connection is made.
    QCoro::Task<> connect();
    // Sends Login and waits for its answer; throws AmiException unless accepted.
    QCoro::Task<> login();
    // Calls the station and plays the open code to it; returns the channel of the call.
    // Throws AmiException on refusal, failure or no answer.
    QCoro::Task<QString> originate(QString endpoint);
    // Logs off without waiting, shuts the connection and fails every pending read. Never throws.
    QCoro::Task<> close();

    // Connect time-out and overall login wait (5 s).
    void setTimeout(std::chrono::milliseconds timeout) { _timeout = timeout; }
    // How long the Originate's OriginateResponse is awaited (the answer time plus 10 s).
    void setOriginateWait(std::chrono::milliseconds wait) { _originateWait = wait; }
    // How long closing waits for the last bytes to go out (1 s).
    void setCloseWait(std::chrono::milliseconds wait) { _closeWait = wait; }

    // The connection ended or was closed.
    bool isClosed() const { return _closed; }

    // Cuts one received block into a message (exposed for the fake exchange and tests).
    static AmiMessage parse(const QString &text);

private:
    QString _sendAction(const QString &action, AmiKeys keys);
    QString _newActionId();
    QCoro::Task<AmiMessage> _readMessage(std::chrono::milliseconds limit);
    QCoro::Task<AmiMessage> _waitFor(std::function<bool(const AmiMessage &)> test);
    void _onData(const QByteArray &bytes);
    void _deliver(const AmiMessage &message);
    void _failWaiters();
    // An exchange text with the secret and the open code blanked out: an exchange may echo
    // what it was sent, and these texts end up in log lines and results.
    QString _scrub(QString text) const;

    QString _host;
    int _port;
    QString _username;
    Secret _secret;
    Secret _toneCode;
    std::chrono::milliseconds _timeout{5000};
    std::chrono::milliseconds _originateWait{originateAnswerMs + 10000};
    std::chrono::milliseconds _closeWait{1000};

    QTcpSocket *_socket = nullptr;
    QMetaObject::Connection _subscription;
    AmiReader _reader;
    QList<AmiMessage> _pending;
    QList<QPointer<AmiPendingRead>> _waiters;
    bool _closed = false;
    int _actionCount = 0;
};
