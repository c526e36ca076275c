// A scripted backend for tests on 127.0.0.1.
#include "fake_backend.h"

#include "test_pdf.h"
#include "test_tls.h"

#include "backend_http.h"
#include "connectivity.h"
#include "json_util.h"

#include <QFile>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

namespace {
// A status without a case goes out as "Status": the 304 answer of serveReceipts() starts with
// "HTTP/1.1 304 Status". Only the wording is generic, the number is still the scripted one.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 300:
        return "Multiple Choices";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// The throwaway test certificates, made once per test process.
QString tlsFile(const char *name)
{
    return TestTls::shared().directory + QLatin1Char('/') + QLatin1String(name);
}
} // namespace

// One client connection: reads requests one after the other (keep-alive) and writes
// the scripted answers.
class FakeConnection : public QObject
{
public:
    // The connection is a child of its socket, and the socket deletes itself once disconnected.
    // That ends the connection too, along with the timers that use it as context, and turns the
    // backend's QPointers to it into null.
    FakeConnection(QTcpSocket *socket, FakeBackend *backend) : QObject(socket), _socket(socket), _backend(backend)
    {
        connect(socket, &QTcpSocket::readyRead, this, &FakeConnection::readMore);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Drops the entries of connections already deleted, so that the list does not grow with
        // each client of a long run.
        backend->_connections.removeAll(nullptr);
        backend->_connections.append(this);
    }

    // A request is on its way in or its answer on its way out: a connection that has not
    // yet sent its first request, a partial request, an answer delayed, trickling, held
    // back or not yet written. An idle keep-alive connection is not pending.
    bool pending() const
    {
        // The state comes first, so an answer that is silent, held or half sent stops counting
        // once the client has gone.
        if (_socket->state() != QAbstractSocket::ConnectedState)
            return false;
        return !_served || !_buffer.isEmpty() || _answering || _socket->bytesToWrite() > 0;
    }

    // A held answer goes out now; requests that came behind it are answered in turn.
    void releaseHeld(const FakeResponse &response)
    {
        // Cleared before answering, because the loop below takes no request while it is set. The
        // loop ends when the buffer has no whole request left, when another request is held, or
        // when an answer is NeverAnswer.
        _holding = false;
        answer(response);
        while (!_silent && !_holding && takeRequest()) {
        }
    }

private:
    // One readyRead may bring part of a request or several requests, so the bytes are collected
    // and taken off in whole requests. While the connection is silent or holding, they only pile
    // up in the buffer: a request behind a held one is not recorded before the release.
    void readMore()
    {
        _buffer.append(_socket->readAll());
        while (!_silent && !_holding && takeRequest()) {
        }
    }

    // Parses one whole request off the buffer and answers it; false when incomplete.
    bool takeRequest()
    {
        // Nothing is removed from the buffer until head and body are complete; an incomplete
        // request is parsed again from its start when more bytes arrive.
        const qsizetype end = _buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        // Splitting at the line feed leaves a carriage return at the end of each line, which
        // trimmed() takes off below. value() yields an empty text where the request line has too
        // few parts, instead of asserting.
        const QList<QByteArray> lines = _buffer.left(end).split('\n');
        FakeRequest r;
        const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
        r.method = start.value(0);
        r.rawTarget = start.value(1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            // Skips lines without a colon or with nothing before it.
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            r.headers.append({name, value});
            // Without this header the length stays 0 and the request ends at its blank line. If
            // the header is repeated, the last one counts.
            if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
        }
        // The 4 is the length of the blank line's "\r\n\r\n". With "Content-Length: 5" and only
        // "hel" received, the buffer holds end + 7 bytes of the end + 9 needed, so the request
        // waits.
        if (_buffer.size() < end + 4 + length)
            return false;
        r.body = _buffer.mid(end + 4, length);
        _buffer.remove(0, end + 4 + length);

        // For the target "/a/b?x=%20y" the path becomes "a/b" and the query one pair of "x" and "
        // y". Routes are compared with this decoded form; rawTarget keeps what was sent.
        const QUrl target(QString::fromLatin1(r.rawTarget), QUrl::TolerantMode);
        r.path = target.path(QUrl::FullyDecoded);
        if (r.path.startsWith(QLatin1Char('/')))
            r.path.remove(0, 1);
        for (const auto &item : QUrlQuery(target).queryItems(QUrl::FullyDecoded))
            r.query.append(item);

        // Recorded before the answer is chosen, so a request that is never answered still shows up
        // in requests(). A slot connected directly to requestReceived runs here and can still
        // change the routes for this very request.
        _backend->record(r);
        _served = true;
        _path = r.path;
        FakeResponse response = _backend->responseFor(r);
        if (response.held) {
            response.held = false;
            // Held back: the connection counts as answering until it is released.
            _holding = true;
            _answering = true;
            // The entry refers to the connection through a QPointer, so release() can tell when
            // the client has left in the meantime.
            _backend->_held.append({this, r.path, response});
            return true;
        }
        answer(response);
        return true;
    }

    // Sets _answering first, and each way of answering clears it when it is done. NeverAnswer
    // leaves it set and makes the connection silent for good: it stays pending until the client
    // leaves, and later requests on it are not parsed. A delay runs on a timer bound to this
    // connection, with its own copy of the response, so it lapses if the connection goes first.
    void answer(const FakeResponse &response)
    {
        _answering = true;
        if (response.kind == FakeResponse::Kind::NeverAnswer) {
            _silent = true;
            return;
        }
        if (response.delayMs > 0) {
            QTimer::singleShot(response.delayMs, this, [this, response] { write(response); });
            return;
        }
        write(response);
    }

    // Builds the head once for all kinds, then sends the body in the way of the kind. A plain
    // answer goes out in a single write.
    void write(const FakeResponse &response)
    {
        QByteArray out =
            "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
        if (!response.contentType.isEmpty())
            out += "Content-Type: " + response.contentType + "\r\n";
        for (const auto &h : response.headers)
            out += h.first + ": " + h.second + "\r\n";
        const bool stream = response.kind == FakeResponse::Kind::Stream;
        const qint64 length = stream ? response.streamBytes : response.body.size();
        // A stream without a declared length ends with the connection, so the client is told of
        // the close and startStream() is asked to make it. Statuses 204 and 304 carry no body and
        // get no length either.
        if (stream && !response.declareLength)
            out += "Connection: close\r\n";
        else if (response.status != 204 && response.status != 304)
            out += "Content-Length: " + QByteArray::number(length) + "\r\n";
        out += "\r\n";
        if (stream) {
            _socket->write(out);
            startStream(response.streamBytes, !response.declareLength);
            return;
        }
        // The head has already declared the whole body: for 10 bytes the client reads
        // "Content-Length: 10", gets 5 and then sees the connection close.
        if (response.kind == FakeResponse::Kind::CloseMidBody) {
            out += response.body.left(response.body.size() / 2);
            _socket->write(out);
            _socket->flush();
            _socket->disconnectFromHost();
            _answering = false;
            return;
        }
        // _answering stays set until trickle() has sent the last byte, so the connection remains
        // pending between bytes.
        if (response.kind == FakeResponse::Kind::Trickle) {
            _socket->write(out);
            trickle(response.body, response.trickleMs);
            return;
        }
        if (response.status != 204 && response.status != 304)
            out += response.body;
        // Some of these bytes may still sit in the socket's buffer; pending() covers them through
        // bytesToWrite().
        _socket->write(out);
        _answering = false;
    }

    // Each step sends one byte and schedules the next with what is left. "abc" at 10 ms sends "a"
    // after about 10 ms, "b" after 20 and "c" after 30; the call with an empty rest then marks the
    // answer as done.
    void trickle(QByteArray rest, int ms)
    {
        if (rest.isEmpty()) {
            _answering = false;
            return;
        }
        QTimer::singleShot(ms, this, [this, rest, ms] {
            _socket->write(rest.left(1));
            trickle(rest.mid(1), ms);
        });
    }

    void startStream(qint64 size, bool closeAtEnd)
    {
        // Kept as an index, not a reference, because other connections append to the same list and
        // may move its elements.
        _streamIndex = _backend->_streamed.size();
        _backend->_streamed.append({_path, size, 0, false});
        _streamSize = size;
        _streamAt = 0;
        _closeAtEnd = closeAtEnd;
        // A keep-alive connection can serve several streams; UniqueConnection keeps the slots from
        // being connected again for each one.
        connect(_socket, &QIODevice::bytesWritten, this, &FakeConnection::feed, Qt::UniqueConnection);
        connect(_socket, &QAbstractSocket::disconnected, this, &FakeConnection::streamCut, Qt::UniqueConnection);
        feed();
    }

    // Tops up the socket's buffer while the client takes what it holds.
    void feed()
    {
        // Writing goes on while less than 256 KiB wait in the socket, so the last piece may
        // overshoot that by at most one 64 KiB chunk. This bounds the memory used, however long
        // the stream is.
        constexpr qint64 chunk = 64 * 1024;
        constexpr qint64 buffered = 256 * 1024;
        // bytesWritten also fires for ordinary answers and after a stream has ended; without this
        // check the index -1 would be used on the list.
        if (_streamIndex < 0)
            return;
        while (_streamAt < _streamSize && _socket->state() == QAbstractSocket::ConnectedState &&
               _socket->bytesToWrite() < buffered) {
            const qint64 n = qMin(chunk, _streamSize - _streamAt);
            _socket->write(streamPiece(_streamAt, n, _streamSize));
            _streamAt += n;
            _backend->_streamed[_streamIndex].written = _streamAt;
        }
        // Not finished: the next bytesWritten continues from _streamAt.
        if (_streamAt < _streamSize)
            return;
        // Reset before the connection is closed, otherwise streamCut() would take the server's own
        // close for a client that left.
        _streamIndex = -1;
        _answering = false;
        if (_closeAtEnd)
            _socket->disconnectFromHost();
    }

    // A valid index here means that part of the body was never handed to the socket. A client that
    // leaves after the last piece was written is not marked as having left.
    void streamCut()
    {
        if (_streamIndex >= 0)
            _backend->_streamed[_streamIndex].clientLeft = true;
        _streamIndex = -1;
    }

    // Bytes [at, at + n) of {"data":"xx...x"} of size bytes.
    static QByteArray streamPiece(qint64 at, qint64 n, qint64 size)
    {
        // The head has 9 bytes and the tail 2, so the body is at least 11 bytes long. With size 14
        // the head fills 0 to 8, "x" fills 9 to 11 and the tail 12 and 13: {"data":"xxx"}.
        static const QByteArray head = R"({"data":")";
        static const QByteArray tail = R"("})";
        QByteArray piece(n, 'x');
        for (qint64 i = at; i < at + n && i < head.size(); ++i)
            piece[i - at] = head[i];
        // The tail can fall across two pieces. With size 65537 it starts at 65535: the first piece
        // of 65536 bytes ends with its quote, and the second, of one byte, is its brace.
        for (qint64 i = qMax(at, size - tail.size()); i < at + n; ++i)
            piece[i - at] = tail[i - (size - tail.size())];
        return piece;
    }

    QTcpSocket *_socket;
    FakeBackend *_backend;
    QString _path;
    // -1 while no stream is running; otherwise the position of the current one in the backend's
    // _streamed.
    qsizetype _streamIndex = -1;
    qint64 _streamSize = 0;
    qint64 _streamAt = 0;
    bool _closeAtEnd = false;
    QByteArray _buffer;
    bool _silent = false;
    bool _holding = false;
    bool _served = false;
    bool _answering = false;
};

// Turns each accepted descriptor into a plain or TLS socket with a FakeConnection on it. The
// certificate and key are read once, at construction. The sockets are children of the server, so
// those already open outlive close() but not the server itself.
class FakeBackendServer : public QTcpServer
{
public:
    explicit FakeBackendServer(FakeBackend *backend) : _backend(backend)
    {
        if (backend->transport() == FakeBackend::Transport::Https) {
            const TestTls &tls = TestTls::shared();
            _cert = tls.serverCertificate;
            _key = tls.serverKey;
            // Only a warning: the server is still created and listens, so the HTTPS calls of a
            // test are what fails.
            if (!tls.ok())
                qWarning().noquote() << "FakeBackend: no test certificate:" << tls.error;
        }
    }

protected:
    // Takes over from QTcpServer's own handling, so no connection is queued for
    // nextPendingConnection(). For TLS, the descriptor, certificate and key must be set before
    // startServerEncryption(), which begins the handshake with them. The client is not asked for a
    // certificate.
    void incomingConnection(qintptr descriptor) override
    {
        QTcpSocket *socket = nullptr;
        if (_backend->transport() == FakeBackend::Transport::Https) {
            auto *ssl = new QSslSocket(this);
            ssl->setSocketDescriptor(descriptor);
            ssl->setLocalCertificate(_cert);
            ssl->setPrivateKey(_key);
            ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
            ssl->startServerEncryption();
            socket = ssl;
        } else {
            socket = new QTcpSocket(this);
            socket->setSocketDescriptor(descriptor);
        }
        // Not leaked: the socket becomes its parent and deletes it.
        new FakeConnection(socket, _backend);
    }

private:
    FakeBackend *_backend;
    QSslCertificate _cert;
    QSslKey _key;
};

// The first match wins when a header is repeated. An empty result may also be a header sent with
// an empty value; hasHeader() tells the two apart.
QByteArray FakeRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

bool FakeRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Keys are compared exactly, case included, unlike header names.
QString FakeRequest::queryValue(const QString &key) const
{
    for (const auto &item : query)
        if (item.first == key)
            return item.second;
    return {};
}

// Undefined keeps a body that is not JSON apart from a body that is the JSON value null.
QJsonValue FakeRequest::json() const
{
    return Json::parse(body).value_or(QJsonValue(QJsonValue::Undefined));
}

FakeResponse FakeResponse::json(const QJsonValue &value, int status)
{
    FakeResponse r;
    r.status = status;
    r.body = Json::serialize(value);
    return r;
}

FakeResponse FakeResponse::raw(int status, QByteArray contentType, QByteArray body)
{
    FakeResponse r;
    r.status = status;
    r.contentType = std::move(contentType);
    r.body = std::move(body);
    return r;
}

// The content type is cleared because the default would announce JSON for a redirect that has no
// body.
FakeResponse FakeResponse::redirect(const QUrl &to, int status)
{
    FakeResponse r;
    r.status = status;
    r.contentType.clear();
    r.headers.append({"Location", to.toEncoded()});
    return r;
}

FakeResponse FakeResponse::neverAnswer()
{
    FakeResponse r;
    r.kind = Kind::NeverAnswer;
    return r;
}

FakeResponse FakeResponse::closeMidBody(QByteArray body)
{
    FakeResponse r;
    r.kind = Kind::CloseMidBody;
    r.body = std::move(body);
    return r;
}

FakeResponse FakeResponse::pdf(QByteArray bytes)
{
    return raw(200, "application/pdf", std::move(bytes));
}

// 11 bytes are the wrapper alone, {"data":""}. A smaller request is raised to that, as
// streamPiece() needs room for both head and tail.
FakeResponse FakeResponse::largeJson(qint64 bytes)
{
    FakeResponse r;
    r.kind = Kind::Stream;
    r.streamBytes = qMax<qint64>(11, bytes);
    return r;
}

FakeResponse FakeResponse::withoutLength() const
{
    FakeResponse r = *this;
    r.declareLength = false;
    return r;
}

// Replaces the kind, so it suits answers whose bytes are in body; a largeJson() answer has none
// there and would lose its stream.
FakeResponse FakeResponse::trickled(int ms) const
{
    FakeResponse r = *this;
    r.kind = Kind::Trickle;
    r.trickleMs = ms;
    return r;
}

// Combines with delayed(): the delay starts at the release, since only then does the answer reach
// FakeConnection::answer().
FakeResponse FakeResponse::heldUntilReleased() const
{
    FakeResponse r = *this;
    r.held = true;
    return r;
}

FakeResponse FakeResponse::delayed(int ms) const
{
    FakeResponse r = *this;
    r.delayMs = ms;
    return r;
}

// The server's constructor already asks for transport(), so _transport must stay declared before
// _server in the class.
FakeBackend::FakeBackend(Transport transport, QObject *parent)
    : QObject(parent), _transport(transport), _server(std::make_unique<FakeBackendServer>(this)),
      _fallback(FakeResponse::json(QJsonObject{{"success", false}, {"errors", QJsonArray{"Not found"}}}, 404))
{
    // Port 0 lets the system pick a free port, so several fakes can run side by side.
    if (!_server->listen(QHostAddress(QHostAddress::LocalHost), 0))
        qWarning("FakeBackend: cannot listen on 127.0.0.1");
    // Kept apart because the server reports no port once it is closed, while baseUrl() and
    // refuseConnections() still need it.
    _port = _server->serverPort();
}

void FakeBackend::refuseConnections()
{
    _server->close();
    // A socket bound to the port without listening keeps it: connections are refused and
    // no other server can take it meanwhile.
    _portHolder = std::make_unique<QTcpSocket>();
    if (!_portHolder->bind(QHostAddress(QHostAddress::LocalHost), _port))
        qWarning("FakeBackend: cannot hold the closed port");
}

// Defined here because the header only forward-declares the types held by the unique_ptr members,
// and deleting them needs the full types.
FakeBackend::~FakeBackend() = default;

bool FakeBackend::isListening() const
{
    return _server->isListening();
}

QUrl FakeBackend::baseUrl() const
{
    QUrl url;
    url.setScheme(_transport == Transport::Https ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(_port);
    url.setPath(QStringLiteral("/"));
    return url;
}

void FakeBackend::on(const QString &path, FakeResponse response)
{
    on(QByteArray(), path, std::move(response));
}

// An existing route is replaced in place, so there is at most one per path and exact method text.
// An empty method stands for any.
void FakeBackend::on(const QByteArray &method, const QString &path, FakeResponse response)
{
    for (Route &r : _routes) {
        if (r.method == method && r.path == path) {
            r.response = std::move(response);
            return;
        }
    }
    _routes.append({method, path, std::move(response)});
}

// An empty function gives the decision back to the routes and the fallback.
void FakeBackend::setHandler(std::function<FakeResponse(const FakeRequest &)> handler)
{
    _handler = std::move(handler);
}

void FakeBackend::setFallback(FakeResponse response)
{
    _fallback = std::move(response);
}

// Runs the event loop while waiting, which lets the server on this same thread read and answer. It
// counts from the last clearRequests() and returns false when the time runs out.
bool FakeBackend::waitForRequests(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return _requests.size() >= count; }, timeoutMs);
}

int FakeBackend::heldCount(const QString &path) const
{
    int n = 0;
    for (const Held &h : _held)
        if (h.connection && (path.isEmpty() || h.path == path))
            ++n;
    return n;
}

bool FakeBackend::waitForHeld(int count, int timeoutMs, const QString &path)
{
    return QTest::qWaitFor([&] { return heldCount(path) >= count; }, timeoutMs);
}

// Matching entries are moved out before anything is sent: releasing one can parse the next request
// on that connection, which may append to _held. Such a new entry waits for another release. With
// "a", "b", "a" held, release("a") leaves "b" and returns 2, or less if a client has left.
int FakeBackend::release(const QString &path)
{
    QList<Held> out;
    for (qsizetype i = 0; i < _held.size();) {
        if (path.isEmpty() || _held.at(i).path == path)
            out.append(_held.takeAt(i));
        else
            ++i;
    }
    int sent = 0;
    for (const Held &h : std::as_const(out)) {
        if (!h.connection)
            continue;
        h.connection->releaseHeld(h.response);
        ++sent;
    }
    return sent;
}

QString FakeBackend::caFile()
{
    return tlsFile("ca.pem");
}

// The path is given decoded and without its leading slash, as in on(); the query is expected in
// its encoded form.
QUrl FakeBackend::urlOf(const QString &path, const QString &query) const
{
    QUrl url = baseUrl();
    url.setPath(QLatin1Char('/') + path);
    if (!query.isEmpty())
        url.setQuery(query);
    return url;
}

void FakeBackend::serveReceipts()
{
    using namespace FakeReceipts;
    for (const QString &path : {a4, threePages, narrow})
        on(QByteArrayLiteral("GET"), path, FakeResponse::pdf(FakeReceipts::bytes(path)));
    // The target is an absolute address with this server's port, so it is valid only for this
    // instance.
    on(QByteArrayLiteral("GET"), moved, FakeResponse::redirect(urlOf(a4)));
    on(QByteArrayLiteral("GET"), noContent, FakeResponse::raw(204, QByteArray(), QByteArray()));
    on(QByteArrayLiteral("GET"), notModified, FakeResponse::raw(304, QByteArray(), QByteArray()));
    on(QByteArrayLiteral("GET"), missing, FakeResponse::raw(404, "text/plain", "Not Found"));
    on(QByteArrayLiteral("GET"), html,
       FakeResponse::raw(200, "text/html; charset=utf-8",
                         "<!DOCTYPE html><html><body><h1>Sign in</h1><p>Your session has expired.</p></body></html>"));
    on(QByteArrayLiteral("GET"), empty, FakeResponse::raw(200, "application/pdf", QByteArray()));
    const QByteArray whole = FakeReceipts::bytes(threePages);
    // The length declared is that of the half, so the download itself succeeds and only the
    // document is broken. closeMidBody() is the case where the transfer breaks.
    on(QByteArrayLiteral("GET"), cutOff, FakeResponse::pdf(whole.left(whole.size() / 2)));
    on(QByteArrayLiteral("GET"), silent, FakeResponse::neverAnswer());
}

// A handler decides alone. Otherwise a route for the method returns at once, while one for any
// method is only remembered, as a better one may follow. With on("a", x) and on("GET", "a", y), a
// GET gets y and a POST gets x, in whichever order they were set.
FakeResponse FakeBackend::responseFor(const FakeRequest &request) const
{
    if (_handler)
        return _handler(request);
    // A route for the method wins over one for any method.
    const Route *any = nullptr;
    for (const Route &r : _routes) {
        if (r.path != request.path)
            continue;
        if (r.method.isEmpty())
            any = &r;
        else if (r.method.compare(request.method, Qt::CaseInsensitive) == 0)
            return r.response;
    }
    return any ? any->response : _fallback;
}

// Stored before the signal, so a slot already finds the request in lastRequest().
void FakeBackend::record(const FakeRequest &request)
{
    _requests.append(request);
    Q_EMIT requestReceived(request);
}

namespace FakeReceipts {
QByteArray bytes(const QString &path)
{
    // Made once: every test of a run sees the same documents.
    static const QByteArray oneA4 =
        TestPdf::make({TestPdf::Page{TestPdf::a4Portrait, QColor(20, 60, 200), Qt::white, QRectF(60, 80, 475, 600)}});
    static const QByteArray three =
        TestPdf::make({TestPdf::Page{TestPdf::a4Portrait, Qt::red, Qt::white, QRectF(60, 80, 475, 600)},
                       TestPdf::Page{TestPdf::a4Portrait, Qt::green, Qt::white, QRectF(60, 80, 475, 600)},
                       TestPdf::Page{TestPdf::a4Portrait, Qt::blue, Qt::white, QRectF(60, 80, 475, 600)}});
    static const QByteArray roll =
        TestPdf::make({TestPdf::Page{TestPdf::narrowReceipt, Qt::black, Qt::white, QRectF(18, 36, 180, 500)}});
    // moved gives the bytes of a4, which is what a client holds after following the redirect.
    // Paths not named here, such as cutOff or html, give an empty array.
    if (path == a4 || path == moved)
        return oneA4;
    if (path == threePages)
        return three;
    if (path == narrow)
        return roll;
    return {};
}
} // namespace FakeReceipts

FakeConnectivity::FakeConnectivity()
{
    ConnectivityProbe::setCurrent(this);
}

FakeConnectivity::~FakeConnectivity()
{
    // Uninstalls only itself, so a probe installed later stays in place.
    if (ConnectivityProbe::current() == this)
        ConnectivityProbe::setCurrent(nullptr);
}

BackendScope::BackendScope(const FakeBackend &backend) : BackendScope(backend, testSettings(backend)) {}

// The earlier settings are saved in the initializer list, before the body replaces them. The
// online probe is installed by the _connectivity member, also before the body runs.
BackendScope::BackendScope(const FakeBackend &backend, InstallationSettings settings)
    : _previous(InstallationSettings::current())
{
    InstallationSettings::setCurrent(settings);
    BackendHttp::setBaseUrl(backend.baseUrl());
}

// The settings return to the saved ones, while the address is emptied and both times are set to 0,
// whatever the test had chosen. The probe is removed after this body, when _connectivity is
// destroyed.
BackendScope::~BackendScope()
{
    BackendHttp::setBaseUrl(QUrl());
    BackendHttp::setIdleTimeoutMs(0);
    BackendHttp::setCallDeadlineMs(0);
    InstallationSettings::setCurrent(_previous);
}

InstallationSettings BackendScope::testSettings(const FakeBackend &backend)
{
    InstallationSettings s;
    s.backendCredential = Secret(QString::fromLatin1(credential));
    s.driverInitialPassword = Secret(QString::fromLatin1(driverPassword));
    // The server's certificate is signed by the test CA, so an HTTPS client needs that CA to
    // accept it; over HTTP the field keeps its default.
    if (backend.transport() == FakeBackend::Transport::Https)
        s.backendCaFile = FakeBackend::caFile();
    return s;
}

// Connections already deleted remain in the list as null until the next client connects, hence the
// check.
int FakeBackend::pendingRequests() const
{
    int n = 0;
    for (const QPointer<FakeConnection> &c : _connections)
        if (c && c->pending())
            ++n;
    return n;
}
