// A scripted backend for tests: a real HTTP or HTTPS server on 127.0.0.1 that answers
// what each test sets (status, content type, raw bytes, delay, silence, a broken body,
// redirects, a trickle, a body too large to hold) and records every request it receives.
#pragma once

#include "connectivity.h"
#include "installation_settings.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

struct FakeRequest
{
    QByteArray method;                            // as received: "GET", "POST", ...
    QByteArray rawTarget;                         // the request target as sent: "/a/b?x=%20y"
    QString path;                                 // decoded, without the leading "/" and the query
    QList<QPair<QString, QString>> query;         // decoded, in order
    QList<QPair<QByteArray, QByteArray>> headers; // as received
    QByteArray body;

    // Case-insensitive; empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // The first value of key; a null text when absent.
    QString queryValue(const QString &key) const;
    // The body as JSON (bare values too); undefined when it is not JSON.
    QJsonValue json() const;
};

struct FakeResponse
{
    enum class Kind {
        Answer,       // status, headers and body
        NeverAnswer,  // reads the request, then stays silent
        CloseMidBody, // declares the whole body, sends half of it, closes
        Trickle,      // sends the head, then the body one byte every trickleMs
        Stream,       // a made-up body of streamBytes, written only as fast as the client reads
    };
    Kind kind = Kind::Answer;
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8"; // empty: no Content-Type header
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // more headers
    int delayMs = 0;
    int trickleMs = 0;
    qint64 streamBytes = 0;
    bool declareLength = true; // false: no Content-Length, the body ends with the connection
    // Kept back until the test releases it (FakeBackend::release); then sent as scripted.
    bool held = false;

    static FakeResponse json(const QJsonValue &value, int status = 200);
    static FakeResponse raw(int status, QByteArray contentType, QByteArray body);
    static FakeResponse redirect(const QUrl &to, int status = 302);
    static FakeResponse neverAnswer();
    static FakeResponse closeMidBody(QByteArray body);
    // A PDF document with 200 and "application/pdf".
    static FakeResponse pdf(QByteArray bytes);
    // A JSON answer of exactly bytes bytes ({"data":"xx...x"}, at least 11), made as it is
    // sent: the server never holds it, so tests and benches can send hundreds of megabytes.
    static FakeResponse largeJson(qint64 bytes);
    // The same answer without Content-Length: its end is the close of the connection.
    FakeResponse withoutLength() const;
    FakeResponse delayed(int ms) const;
    // The same answer, its body sent one byte every ms: never silent for long, slow in all.
    FakeResponse trickled(int ms) const;
    // The same answer, held until the test releases it: the request is read and recorded
    // at once, the answer goes out only on FakeBackend::release. So a test can act while
    // a call is surely in flight (tap, type, go back, destroy the screen) and then let it end.
    FakeResponse heldUntilReleased() const;
};
Q_DECLARE_METATYPE(FakeResponse)

class FakeBackend : public QObject
{
    Q_OBJECT

public:
    enum class Transport { Http, Https };

    explicit FakeBackend(Transport transport = Transport::Http, QObject *parent = nullptr);
    ~FakeBackend() override;

    bool isListening() const;
    Transport transport() const { return _transport; }
    // "http://127.0.0.1:<port>/" (or https).
    QUrl baseUrl() const;
    // Stops listening: from now on every connection to baseUrl() is refused, as by a
    // backend host whose server is down. Connections already open stay.
    void refuseConnections();

    // The answer to a path (decoded, no leading "/", no query), for any method or one.
    // A later call for the same path and method replaces the earlier one.
    void on(const QString &path, FakeResponse response);
    void on(const QByteArray &method, const QString &path, FakeResponse response);
    // Decides every answer itself (routes set with on() are then ignored).
    void setHandler(std::function<FakeResponse(const FakeRequest &)> handler);
    // The answer when nothing matches; by default 404 with a JSON object.
    void setFallback(FakeResponse response);

    QList<FakeRequest> requests() const { return _requests; }

    // Every streamed answer (FakeResponse::largeJson) so far: how much of it went to the
    // socket before it was done or the client went away.
    struct Streamed
    {
        QString path;
        qint64 size = 0;
        qint64 written = 0;
        bool clientLeft = false; // the client closed the connection before the end
    };
    QList<Streamed> streamed() const { return _streamed; }
    FakeRequest lastRequest() const { return _requests.isEmpty() ? FakeRequest() : _requests.last(); }
    void clearRequests() { _requests.clear(); }
    // Waits until at least count requests have arrived.
    bool waitForRequests(int count = 1, int timeoutMs = 5000);
    // Connections with a request on its way in or its answer on its way out (see
    // FakeIdle for waiting until there are none).
    int pendingRequests() const;

    // Held answers (FakeResponse::heldUntilReleased), of one path or of all when path is
    // empty. A held request whose client went away no longer counts.
    int heldCount(const QString &path = QString()) const;
    // Waits until at least count answers are held.
    bool waitForHeld(int count = 1, int timeoutMs = 5000, const QString &path = QString());
    // Sends the held answers (of path, or all), in the order their requests came; returns
    // how many went out.
    int release(const QString &path = QString());

    // The test CA (PEM) that signs the HTTPS server's certificate.
    static QString caFile();

    // Serves the receipt documents of FakeReceipts at their paths.
    void serveReceipts();
    // The address of a path on this server ("receipts/a4.pdf"), with an optional query.
    QUrl urlOf(const QString &path, const QString &query = QString()) const;

Q_SIGNALS:
    void requestReceived(const FakeRequest &request);

private:
    friend class FakeBackendServer;
    friend class FakeConnection;
    FakeResponse responseFor(const FakeRequest &request) const;
    void record(const FakeRequest &request);

    struct Route
    {
        QByteArray method; // empty: any
        QString path;
        FakeResponse response;
    };
    Transport _transport;
    std::unique_ptr<class FakeBackendServer> _server;
    quint16 _port = 0;
    std::unique_ptr<class QTcpSocket> _portHolder; // holds the port once connections are refused
    QList<Route> _routes;
    std::function<FakeResponse(const FakeRequest &)> _handler;
    FakeResponse _fallback;
    QList<FakeRequest> _requests;
    QList<Streamed> _streamed;
    struct Held
    {
        QPointer<class FakeConnection> connection;
        QString path;
        FakeResponse response;
    };
    QList<Held> _held;
    QList<QPointer<class FakeConnection>> _connections;
};

// Receipt documents served by FakeBackend::serveReceipts(): real PDFs drawn with QPdfWriter
// (rectangles, no fonts) and the ways a download goes wrong.
namespace FakeReceipts {
inline const QString a4 = QStringLiteral("receipts/a4.pdf");                    // 1 A4 page
inline const QString threePages = QStringLiteral("receipts/three-pages.pdf");   // 3 A4 pages
inline const QString narrow = QStringLiteral("receipts/narrow.pdf");            // 1 page, 3 inches wide
inline const QString moved = QStringLiteral("receipts/moved.pdf");              // 302 to a4
inline const QString noContent = QStringLiteral("receipts/no-content.pdf");     // 204
inline const QString notModified = QStringLiteral("receipts/not-modified.pdf"); // 304
inline const QString missing = QStringLiteral("receipts/missing.pdf");          // 404
inline const QString html = QStringLiteral("receipts/html.pdf");                // an HTML page with 200
inline const QString empty = QStringLiteral("receipts/empty.pdf");              // no body with 200
inline const QString cutOff = QStringLiteral("receipts/cut-off.pdf");           // half a PDF with 200
inline const QString silent = QStringLiteral("receipts/silent.pdf");            // never answers

// The bytes of a document served with 200 (a4, threePages, narrow, and a4 for moved).
QByteArray bytes(const QString &path);
} // namespace FakeReceipts

// A connectivity probe that answers what the test says; installed while it lives.
class FakeConnectivity : public ConnectivityProbe
{
public:
    FakeConnectivity();
    ~FakeConnectivity() override;
    FakeConnectivity(const FakeConnectivity &) = delete;
    FakeConnectivity &operator=(const FakeConnectivity &) = delete;

    void set(Connectivity state) { _state = state; }
    Connectivity check(const QUrl &) override { return _state; }

private:
    Connectivity _state = Connectivity::Online;
};

// Points the kiosk's backend client at a fake for the life of the scope: its base
// address, installation settings with the test credential and password (and the test
// CA when it serves HTTPS) and an online connection. These, the idle time-out and the
// call deadline are restored when the scope ends.
class BackendScope
{
public:
    static constexpr const char *credential = "eyJ0ZXN0.CANARY-credential-7d1f.c2lnbmF0dXJl";
    static constexpr const char *driverPassword = "CANARY-pw-93";

    explicit BackendScope(const FakeBackend &backend);
    BackendScope(const FakeBackend &backend, InstallationSettings settings);
    ~BackendScope();
    BackendScope(const BackendScope &) = delete;
    BackendScope &operator=(const BackendScope &) = delete;

    FakeConnectivity &connectivity() { return _connectivity; }
    // The settings of the scope: the canaries, and the test CA for an HTTPS fake.
    static InstallationSettings testSettings(const FakeBackend &backend);

private:
    InstallationSettings _previous;
    FakeConnectivity _connectivity;
};
