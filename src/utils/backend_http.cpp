// The one road to the backend.
#include "backend_http.h"

#include "reply_wait.h"

#include "build_settings.h"
#include "installation_settings.h"
#include "log.h"

#include <QCoroNetworkReply>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <algorithm>
#include <memory>

namespace {
// Performs HTTP calls to a single configured backend and hands back either a status with a body or
// a failure with a text. send() is the way through: it checks baseUrl(), builds the address with
// urlFor(), adds the headers and TLS configuration, and waits for the answer through
// readBounded(). A redirect is judged by redirectHop() and sent as a further request within the
// same deadline. The override and the two time limits are process-wide state without a lock, so
// set them before calling send().
QUrl gBaseOverride;
int gIdleTimeoutMs = BackendHttp::defaultIdleTimeoutMs;
int gCallDeadlineMs = BackendHttp::defaultCallDeadlineMs;

QUrl withTrailingSlash(QUrl url)
{
    // urlFor() joins texts, so without the final slash a base path "/api" and the endpoint "items"
    // would become "/apiitems". An invalid address passes through unchanged, for the callers to
    // detect.
    if (url.isValid() && !url.path().endsWith(QLatin1Char('/')))
        url.setPath(url.path() + QLatin1Char('/'));
    return url;
}

QUrl configuredBaseUrl()
{
    // Worked out at the first call and kept for the life of the process, a missing address
    // included: a later change of the environment variable has no effect, and the warning appears
    // once.
    static const QUrl url = [] {
        QString text = QString::fromUtf8(BuildSettings::backendBaseUrl).trimmed();
        if (text.isEmpty())
            text = qEnvironmentVariable("GATE_KIOSK_BACKEND_URL").trimmed();
        if (text.isEmpty()) {
            qCWarning(lcApi) << "No backend address is configured";
            return QUrl();
        }
        return withTrailingSlash(QUrl(text, QUrl::StrictMode));
    }();
    return url;
}

QList<QSslCertificate> privateCa(const QString &path)
{
    // Read once per path: the file does not change while the kiosk runs.
    static QHash<QString, QList<QSslCertificate>> cache;
    const auto it = cache.constFind(path);
    if (it != cache.constEnd())
        return it.value();
    QList<QSslCertificate> certs = QSslCertificate::fromPath(path, QSsl::Pem);
    if (certs.isEmpty())
        qCWarning(lcApi) << "The backend CA file" << path << "holds no certificate; using the system CAs only";
    // An empty result is cached too, so a file that is missing at the first request stays without
    // effect until a restart, and its warning is logged once per path.
    cache.insert(path, certs);
    return certs;
}

// Errors of the transfer itself; every other error of a reply that has a status is
// just the status (404, 500, ...), which the caller reads.
bool isTransportError(QNetworkReply::NetworkError e)
{
    if (e == QNetworkReply::NoError)
        return false;
    // Relies on the order of Qt's enum, where the transfer, TLS and proxy codes lie below
    // ContentAccessDenied. A 404 gives ContentNotFoundError, which lies above it, so it counts as
    // an answer.
    if (e < QNetworkReply::ContentAccessDenied) // connection, TLS, redirect and proxy errors
        return true;
    return e == QNetworkReply::ProtocolUnknownError || e == QNetworkReply::ProtocolFailure;
}

} // namespace

const char *httpMethodText(HttpMethod method)
{
    switch (method) {
    case HttpMethod::Get:
        return "GET";
    case HttpMethod::Post:
        return "POST";
    case HttpMethod::Put:
        return "PUT";
    case HttpMethod::Delete:
        return "DELETE";
    }
    return "?";
}

std::optional<HttpMethod> httpMethodFromText(const QString &text)
{
    const QString m = text.toUpper();
    if (m == QLatin1String("GET"))
        return HttpMethod::Get;
    if (m == QLatin1String("POST"))
        return HttpMethod::Post;
    if (m == QLatin1String("PUT"))
        return HttpMethod::Put;
    if (m == QLatin1String("DELETE"))
        return HttpMethod::Delete;
    return std::nullopt;
}

namespace BackendHttp {

QUrl baseUrl()
{
    return gBaseOverride.isEmpty() ? configuredBaseUrl() : gBaseOverride;
}

void setBaseUrl(const QUrl &url)
{
    gBaseOverride = url.isEmpty() ? QUrl() : withTrailingSlash(url);
}

int idleTimeoutMs()
{
    return gIdleTimeoutMs;
}

void setIdleTimeoutMs(int ms)
{
    gIdleTimeoutMs = ms > 0 ? ms : defaultIdleTimeoutMs;
}

int callDeadlineMs()
{
    return gCallDeadlineMs;
}

void setCallDeadlineMs(int ms)
{
    gCallDeadlineMs = ms > 0 ? ms : defaultCallDeadlineMs;
}

QUrl urlFor(const QString &endpoint)
{
    const QUrl base = baseUrl();
    if (!base.isValid() || base.isRelative())
        return QUrl();
    // The two texts are joined, not resolved, so the base path is kept even when endpoint begins
    // with a slash. Strict parsing makes a malformed result invalid instead of repairing it, and
    // send() reports that as Format.
    return QUrl(base.toString(QUrl::FullyEncoded) + endpoint, QUrl::StrictMode);
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    // An address without a port gets its scheme's usual one, so https with no port equals https
    // with port 443. The default taken from a serves for b too, because the schemes must match
    // anyway.
    const int defaultPort = a.scheme() == QLatin1String("https") ? 443 : 80;
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(defaultPort) == b.port(defaultPort);
}

RedirectHop redirectHop(const QUrl &base, const QUrl &current, const QByteArray &location)
{
    RedirectHop hop;
    // A relative Location is resolved against the address that sent it: from /api/a, "b" leads to
    // /api/b. The origin is compared with base, not with current, so a chain of hops cannot drift
    // away.
    hop.target = current.resolved(QUrl::fromEncoded(location));
    hop.allowed = hop.target.isValid() && sameOrigin(base, hop.target);
    return hop;
}

QSslConfiguration sslConfiguration()
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString caFile = InstallationSettings::current().backendCaFile;
    if (!caFile.isEmpty())
        config.addCaCertificates(privateCa(caFile));
    return config;
}

// The parameters are taken by value because the coroutine can outlive the caller's expression; its
// own copies stay valid across the wait. The failures found here come back in the reply, with
// status left at 0.
QCoro::Task<BackendReply> send(HttpMethod method, QString endpoint, std::optional<QByteArray> jsonBody, int deadlineMs,
                               QByteArray bodyContentType)
{
    BackendReply out;
    const QUrl base = baseUrl();
    if (!base.isValid() || base.isRelative()) {
        out.failure = BackendReply::Failure::Client;
        out.error = QStringLiteral("no backend address is configured");
        co_return out;
    }
    QUrl url = urlFor(endpoint);
    if (!url.isValid()) {
        out.failure = BackendReply::Failure::Format;
        out.error = QStringLiteral("the request address cannot be parsed");
        co_return out;
    }

    const InstallationSettings &settings = InstallationSettings::current();
    if (isPlaceholderSetting(settings.backendCredential.reveal())) {
        static bool warned = false;
        if (!warned)
            qCWarning(lcApi) << "The backend credential is not configured";
        warned = true;
    }

    // A client of its own per request: a failed TLS handshake or a stale connection of
    // one call never affects the next.
    std::unique_ptr<QNetworkAccessManager, void (*)(QNetworkAccessManager *)> manager(
        new QNetworkAccessManager, [](QNetworkAccessManager *m) { m->deleteLater(); });

    HttpMethod verb = method;
    std::optional<QByteArray> body =
        jsonBody && (method == HttpMethod::Post || method == HttpMethod::Put) ? jsonBody : std::nullopt;
    // A caller can shorten the deadline but not extend it: with the default of 60000, 5000 gives
    // 5000 and 90000 gives 60000.
    const int deadline = deadlineMs > 0 ? std::min(deadlineMs, gCallDeadlineMs) : gCallDeadlineMs;
    QElapsedTimer clock;
    clock.start();
    // Redirects are followed here, not by Qt, so that each hop is checked against the
    // backend's origin before anything (the credential above all) is sent to it.
    for (int hop = 0;; ++hop) {
        QNetworkRequest request(url);
        request.setRawHeader("Content-Type", body ? bodyContentType : QByteArray(jsonContentType));
        request.setRawHeader("Accept", "application/json");
        request.setRawHeader("Authorization", "Bearer " + settings.backendCredential.reveal().toUtf8());
        request.setSslConfiguration(sslConfiguration());
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setTransferTimeout(gIdleTimeoutMs);

        QNetworkReply *reply = nullptr;
        switch (verb) {
        case HttpMethod::Get:
            reply = manager->get(request);
            break;
        case HttpMethod::Post:
            reply = manager->post(request, body.value_or(QByteArray()));
            break;
        case HttpMethod::Put:
            reply = manager->put(request, body.value_or(QByteArray()));
            break;
        case HttpMethod::Delete:
            reply = manager->deleteResource(request);
            break;
        }
        // Qt's transfer time-out restarts with every byte; this deadline does not.
        const int left = int(std::max<qint64>(1, deadline - clock.elapsed()));
        // All hops share one budget: after 45000 of 60000 ms the next wait gets 15000. The floor
        // of 1 keeps the limit positive when the time is already used up.
        const BoundedRead read = co_await readBounded(reply, left, maxAnswerBytes);
        // The reply belongs to the manager; one deleted during the wait is a failed call,
        // never a dangling pointer.
        if (read.gone) {
            out.failure = BackendReply::Failure::Client;
            out.error = QStringLiteral("the request was dropped before it finished");
            break;
        }

        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QNetworkReply::NetworkError error = reply->error();
        const QByteArray location = reply->rawHeader("Location");
        // Deletion waits for the event loop, and nothing below suspends before the last use of
        // reply, so its headers and error text can still be read in this pass.
        reply->deleteLater();
        // Checked before the error code: a reply that was aborted also carries
        // OperationCanceledError and would otherwise be reported as an idle time-out.
        if (read.stop == BoundedRead::Stop::Deadline) {
            out.failure = BackendReply::Failure::Client;
            out.error = QStringLiteral("timed out: no complete answer within %1 ms").arg(deadline);
            break;
        }
        if (read.stop == BoundedRead::Stop::TooLarge) {
            out.failure = BackendReply::Failure::Client;
            out.error = QStringLiteral("the answer is larger than %1 bytes; its transfer was stopped after %2 bytes")
                            .arg(maxAnswerBytes)
                            .arg(read.received);
            break;
        }
        if (error == QNetworkReply::OperationCanceledError) {
            // Only the transfer time-out cancels a reply that was not aborted here.
            out.failure = BackendReply::Failure::Client;
            out.error = QStringLiteral("nothing received for %1 ms").arg(gIdleTimeoutMs);
            break;
        }
        if (isTransportError(error) || !status.isValid()) {
            out.failure = BackendReply::Failure::Client;
            out.error = QStringLiteral("%1 (network error %2)").arg(reply->errorString()).arg(int(error));
            break;
        }
        const int code = status.toInt();
        const bool redirect = code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
        // A redirect status without a Location has nowhere to lead, so it is returned to the
        // caller as an ordinary answer.
        if (redirect && !location.isEmpty()) {
            const RedirectHop next = redirectHop(base, url, location);
            const QUrl &target = next.target;
            if (!next.allowed) {
                out.failure = BackendReply::Failure::Client;
                out.error =
                    QStringLiteral("refused a redirect to another origin (%1)")
                        .arg(target.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveUserInfo).toString());
                break;
            }
            // hop counts from 0, so five redirects are followed and a sixth fails, after six
            // requests in all.
            if (hop >= maxRedirects) {
                out.failure = BackendReply::Failure::Client;
                out.error = QStringLiteral("more than %1 redirects").arg(maxRedirects);
                break;
            }
            // 307 and 308 repeat the request as it was; the others continue with a GET
            // (a 301 or 302 after a POST, as every HTTP client does).
            if (code == 303 || ((code == 301 || code == 302) && verb == HttpMethod::Post)) {
                // Any verb becomes Get after a 303, but a Put answered with 301 or 302 is repeated
                // as a Put with its body. Once the body is dropped, the next request also falls
                // back to the plain JSON content type.
                verb = HttpMethod::Get;
                body.reset();
            }
            url = target;
            continue;
        }
        // Statuses such as 404 or 500 arrive here too; failure stays None, so answered() means
        // that an answer came, not that it was a success.
        out.status = code;
        out.contentType = reply->rawHeader("Content-Type");
        out.body = read.body;
        break;
    }
    qCDebug(lcApi).noquote() << httpMethodText(method) << url.path() << "->"
                             << (out.answered() ? QString::number(out.status) : out.error);
    co_return out;
}

} // namespace BackendHttp
