// An update server on 127.0.0.1 over https for tests: serves the bodies it is given by
// path and records every request. Also a server that never answers and a dead port.
#pragma once

#include "test_tls.h"

#include <QHash>
#include <QObject>
#include <QSslServer>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

class FakeUpdateServer : public QObject
{
    Q_OBJECT
public:
    explicit FakeUpdateServer(const TestTls &tls = TestTls::shared(), QObject *parent = nullptr);

    bool listen();
    quint16 port() const { return _server.serverPort(); }
    // https://127.0.0.1:<port>/updates/
    QUrl baseUrl() const;

    // path is the decoded path below the base ("3.0.0+2/manifest.json").
    void setFile(const QString &path, const QByteArray &body, int status = 200);
    void removeFile(const QString &path);
    void clearFiles() { _files.clear(); }

    // Decoded paths below the base, in the order asked for.
    QStringList requests() const { return _requests; }

private:
    struct Answer
    {
        int status = 200;
        QByteArray body;
    };
    void serve(QSslSocket *socket);

    QSslServer _server;
    QHash<QString, Answer> _files;
    QStringList _requests;
};

// Accepts connections and never says a word (not even the TLS handshake).
class SilentServer : public QObject
{
    Q_OBJECT
public:
    bool listen();
    QUrl baseUrl() const;

private:
    QTcpServer _server;
    QList<QTcpSocket *> _held;
};

// An https address on 127.0.0.1 where nothing listens.
QUrl deadLoopbackUrl();
