// The one road to the backend: base address, bearer credential, verified TLS with the
// installation's optional private CA, redirects kept on the backend's origin, a time-out
// when nothing arrives, a deadline for the whole call and a size limit on the answer.
// api and the gate's direct calls both send through it.
#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <optional>

enum class HttpMethod { Get, Post, Put, Delete };

// "GET", "post", ... to a method; nullopt for anything else.
std::optional<HttpMethod> httpMethodFromText(const QString &text);
const char *httpMethodText(HttpMethod method);

struct BackendReply
{
    enum class Failure {
        None,   // an answer with a status arrived in full
        Client, // no connection, broken transfer, TLS, refused redirect, time-out, answer too large
        Format, // the request address cannot be parsed
    };
    Failure failure = Failure::None;
    int status = 0;
    QByteArray contentType; // the answer's Content-Type header, as sent
    QByteArray body;
    QString error; // why it failed, for the debug log; never holds a secret

    bool answered() const { return failure == Failure::None; }
};

namespace BackendHttp {

inline constexpr int defaultIdleTimeoutMs = 60000;
inline constexpr int defaultCallDeadlineMs = 60000;
inline constexpr int maxRedirects = 5;
// An answer larger than this is no answer of the backend's; its transfer is stopped.
inline constexpr qint64 maxAnswerBytes = qint64(8) * 1024 * 1024;

// The backend base address, ending in "/": the build-time setting; a build without one
// (development) takes GATE_KIOSK_BACKEND_URL, which the run script points at the local
// simulator. setBaseUrl overrides both (tests); an empty URL restores them.
QUrl baseUrl();
void setBaseUrl(const QUrl &url);

// How long a request may receive nothing before it is given up (tests shorten it);
// 0 restores the default.
int idleTimeoutMs();
void setIdleTimeoutMs(int ms);

// How long a whole call may take, redirects included, however steadily its answer
// trickles in (tests shorten it); 0 restores the default.
int callDeadlineMs();
void setCallDeadlineMs(int ms);

// The base address followed by endpoint; invalid when the result is not a URL.
QUrl urlFor(const QString &endpoint);

// Same scheme, host and port.
bool sameOrigin(const QUrl &a, const QUrl &b);

// Where a redirect's Location leads from current, and whether it may be followed: only to
// a valid address on base's origin, so the credential never goes to another host.
struct RedirectHop
{
    QUrl target;
    bool allowed = false;
};
RedirectHop redirectHop(const QUrl &base, const QUrl &current, const QByteArray &location);

// The system's trusted CAs plus the installation's private CA file, peer always verified.
QSslConfiguration sslConfiguration();

inline constexpr const char *jsonContentType = "application/json";
inline constexpr const char *utf8JsonContentType = "application/json; charset=utf-8";

// Sends one request to endpoint with the three backend headers. jsonBody goes out only
// with Post and Put, as UTF-8 JSON, under bodyContentType; a request without a body says
// "application/json". Every call ends within the call deadline, or the shorter
// deadlineMs when that is > 0, and with an answer of at most maxAnswerBytes; the idle
// time-out applies to every request. A call past its deadline fails with an error that
// says it timed out.
QCoro::Task<BackendReply> send(HttpMethod method, QString endpoint, std::optional<QByteArray> jsonBody,
                               int deadlineMs = 0, QByteArray bodyContentType = jsonContentType);

} // namespace BackendHttp
