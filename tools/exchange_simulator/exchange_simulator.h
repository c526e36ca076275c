// The local exchange simulator: a manager-interface server that accepts one account,
// answers Login, Originate (its queued answer and the OriginateResponse event) and Logoff,
// and writes one line per action it received to its call log.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTextStream>
#include <functional>

class QTcpServer;
class QTcpSocket;

class ExchangeSimulator : public QObject
{
    Q_OBJECT
public:
    // user and secret: the one account that logs in. log receives each call-log line.
    ExchangeSimulator(QString user, QString secret, std::function<void(const QString &)> log,
                      QObject *parent = nullptr);

    // Listens on 127.0.0.1; 0 takes any free port. Returns the port, 0 on failure.
    quint16 listen(quint16 port);

private:
    struct Connection;
    void _accept();
    void _onData(Connection *c);
    void _handle(Connection *c, const QByteArray &raw);

    QString _user;
    QString _secret;
    std::function<void(const QString &)> _log;
    QTcpServer *_server;
    int _calls = 0;
};
