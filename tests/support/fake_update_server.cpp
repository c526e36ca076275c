// An update server on 127.0.0.1 over https for tests.
#include "fake_update_server.h"

#include <QSslSocket>
#include <memory>

namespace {
// Runs a small HTTPS server that answers from an in-memory table, plus two helpers for a server
// that stays mute and for a port with no listener. Each connection that finished its TLS handshake
// goes to serve(), which collects one request header, records the path, looks it up and closes
// after the answer. The table is read at request time, so files may be set or removed between
// requests. listen() has to come before baseUrl(), because the port is chosen by the system.
const QString basePath = QStringLiteral("/updates/");

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}
} // namespace

FakeUpdateServer::FakeUpdateServer(const TestTls &tls, QObject *parent) : QObject(parent)
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(tls.serverCertificate);
    config.setPrivateKey(tls.serverKey);
    // The server asks the client for no certificate; the client's own check of the server is not
    // affected.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    _server.setSslConfiguration(config);
    // QSslServer emits this signal once a socket is encrypted and queued, whereas newConnection
    // comes earlier. The loop empties the queue, as several sockets may be waiting.
    connect(&_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket *s = _server.nextPendingConnection())
            serve(qobject_cast<QSslSocket *>(s));
    });
}

bool FakeUpdateServer::listen()
{
    return _server.listen(QHostAddress::LocalHost, 0);
}

QUrl FakeUpdateServer::baseUrl() const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(port()).arg(basePath));
}

void FakeUpdateServer::setFile(const QString &path, const QByteArray &body, int status)
{
    _files.insert(path, Answer{status, body});
}

void FakeUpdateServer::removeFile(const QString &path)
{
    _files.remove(path);
}

void FakeUpdateServer::serve(QSslSocket *socket)
{
    if (!socket)
        return;
    socket->setParent(this);
    // Shared by the copies of the handler, so the partial request survives between readyRead
    // signals.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    const auto handle = [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        // A header can arrive in pieces; nothing is answered until its closing blank line is
        // there.
        if (end < 0)
            return;
        const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
        buffer->clear();
        // "GET /updates/3.0.0%2B2/manifest.json HTTP/1.1" gives "/updates/3.0.0+2/manifest.json"
        // here and "3.0.0+2/manifest.json" once the base is cut off. A path outside the base is
        // kept whole.
        QString path = requestLine.size() >= 2 ? QUrl::fromPercentEncoding(requestLine.at(1)) : QString();
        if (path.startsWith(basePath))
            path = path.mid(basePath.size());
        _requests.append(path);
        const Answer answer = _files.value(path, Answer{404, QByteArray("not here")});
        QByteArray response =
            "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonOf(answer.status) +
            "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + QByteArray::number(answer.body.size()) +
            "\r\nConnection: close\r\n\r\n" + answer.body;
        socket->write(response);
        // Closes only after the pending bytes are written, so the answer is not cut short.
        socket->disconnectFromHost();
    };
    connect(socket, &QIODevice::readyRead, this, handle);
    // The request may have come with the end of the handshake, before we listened.
    if (socket->bytesAvailable() > 0)
        handle();
}

bool SilentServer::listen()
{
    connect(&_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = _server.nextPendingConnection())
            _held.append(s);
    });
    return _server.listen(QHostAddress::LocalHost, 0);
}

QUrl SilentServer::baseUrl() const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1/updates/").arg(_server.serverPort()));
}

QUrl deadLoopbackUrl()
{
    // Binding to port 0 makes the system pick a free port; closing the probe leaves that number
    // without a listener.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("https://127.0.0.1:%1/updates/").arg(port));
}
