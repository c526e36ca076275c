// The local backend simulator: an HTTP(S) server that answers the kiosk's backend
// paths from a sample terminal held in memory.
#pragma once

#include <QAbstractHttpServer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUrlQuery>
#include <optional>

class QHttpServerRequest;

class BackendSimulator : public QAbstractHttpServer
{
    Q_OBJECT

public:
    // data: the sample terminal (see sample_terminal.json). token: the bearer credential
    // the kiosk must send; empty accepts any.
    BackendSimulator(QJsonObject data, QString token, QObject *parent = nullptr);

    struct Answer
    {
        int status = 200;
        QJsonValue body;
    };
    // The answer to one request; public so the routing can be read in one place.
    // query is the request's query as sent (percent-encoded), so a value may hold "&".
    Answer answer(const QString &method, const QString &path, const QString &query, const QJsonValue &body);
    // value with every password, secret, credential or PIN field and any text holding token
    // replaced by "***", for the request log.
    static QJsonValue masked(const QJsonValue &value, const QString &token);
    // A request body as the log shows it: masked compact JSON, a note for a body that is no
    // JSON, empty for none. parsed is undefined when raw is no JSON.
    static QString loggedBody(const QByteArray &raw, const QJsonValue &parsed, const QString &token);
    // The address the simulator is reached at ("https://127.0.0.1:port/"): receipt URLs
    // point there.
    void setBaseUrl(const QString &base) { _baseUrl = base; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    void mergeSampleBlocks();
    QJsonArray list(const char *key) const { return _data.value(QLatin1String(key)).toArray(); }
    Answer terminalAccess(const QJsonObject &body) const;
    Answer validateGatePass(const QJsonObject &body);
    Answer registerDriver(const QJsonObject &body);
    Answer updateDriver(const QJsonObject &body);
    Answer dispatches(const QJsonObject &body) const;
    Answer openYardMove(const QJsonObject &body) const;
    Answer onYard(const QJsonObject &body) const;
    Answer onSystem(const QJsonArray &body) const;
    Answer onSchedule(const QJsonArray &body) const;
    Answer references(const QJsonObject &body) const;
    Answer miscByPlate(const QJsonObject &body) const;
    Answer addMisc(const QJsonObject &body);
    Answer updateMisc(const QJsonObject &body);
    Answer ingate(const QJsonObject &body);
    Answer outgate(const QJsonObject &body);
    Answer yardMove(const QJsonObject &body);
    Answer receipts(const QJsonObject &body) const;
    // Reprint by equipment number: the receipts of the numbers it knows.
    Answer receiptsByNumber(const QJsonValue &body) const;

    // Trailers and straight trucks: their movements come and go on the yard like containers.
    std::optional<Answer> trailerOrStraightTruck(const QString &path, const QUrlQuery &query, const QJsonObject &body);
    Answer trailerIngate(const QJsonObject &body);
    Answer trailerOutgate(const QJsonObject &body);
    Answer straightTruckIngate(const QUrlQuery &query, const QJsonObject &body);
    Answer straightTruckOutgate(const QUrlQuery &query, const QJsonObject &body);

    // The yard record of a number and its place in the list; -1 when it is not on the yard.
    qsizetype yardIndex(const QString &number) const;
    // An item of a movement answer; the container's id is remembered for its receipt.
    QJsonObject recorded(const QString &type, const QJsonValue &id, const QString &number);

    QJsonObject _data;
    QString _token;
    int _nextDriver = 2001;
    int _nextMisc = 8901;
    int _nextEquipment = 9501;
    QString _baseUrl;
    QHash<qint64, QString> _receiptNumbers; // equipment id -> number, of recorded containers
};
