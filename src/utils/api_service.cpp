// api: the single entry point to the backend.
#include "api_service.h"

#include "backend_http.h"
#include "connectivity.h"
#include "json_util.h"
#include "loading_overlay.h"
#include "log.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringDecoder>

namespace {
enum class FailureKind { Client, Format, Other };

QJsonValue failed()
{
    return QJsonObject{{QStringLiteral("success"), false}};
}

QJsonValue failedWithToast(FailureKind kind)
{
    LoadingOverlay *overlay = LoadingOverlay::instance();
    overlay->dismiss();
    switch (kind) {
    case FailureKind::Client:
        overlay->showError(QString::fromLatin1(ApiTexts::clientError));
        break;
    case FailureKind::Format:
        overlay->showError(QString::fromLatin1(ApiTexts::formatError));
        break;
    case FailureKind::Other:
        overlay->showError(QString::fromLatin1(ApiTexts::otherError));
        break;
    }
    return failed();
}

QJsonValue connectivityFailure()
{
    const QJsonArray texts{QString::fromLatin1(ApiTexts::connectivityFailure)};
    return QJsonObject{
        {QStringLiteral("success"), false}, {QStringLiteral("messages"), texts}, {QStringLiteral("errors"), texts}};
}

// The body as text in the answer's character set. JSON is UTF-8 by definition, so an
// answer that names no character set, or one this platform cannot decode, is read as
// UTF-8. nullopt when the bytes do not fit the character set.
std::optional<QString> bodyText(const QByteArray &body, const QByteArray &contentType)
{
    QByteArray charset;
    for (const QByteArray &part : contentType.split(';')) {
        const QByteArray p = part.trimmed();
        if (p.toLower().startsWith("charset=")) {
            charset = p.mid(8).trimmed();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
                charset = charset.mid(1, charset.size() - 2);
        }
    }
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    if (!charset.isEmpty()) {
        if (const auto named = QStringConverter::encodingForName(charset.constData()))
            encoding = *named;
        else
            qCDebug(lcApi) << "Unknown character set" << charset << "- reading the answer as UTF-8";
    }
    // Stateless: a sequence cut off at the end of the body is an error, not left pending.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder(body);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QJsonValue> decodeJson(const BackendReply &reply)
{
    const std::optional<QString> text = bodyText(reply.body, reply.contentType);
    if (!text)
        return std::nullopt;
    return Json::parse(text->toUtf8());
}

// The answer to an error status (and to a 2xx other than 200 and 204).
QJsonValue statusAnswer(const BackendReply &reply)
{
    const std::optional<QJsonValue> decoded = decodeJson(reply);
    if (!decoded || !decoded->isObject() || decoded->toObject().isEmpty())
        return QJsonObject{{QStringLiteral("success"), false},
                           {QStringLiteral("errors"), QJsonArray{QString::fromLatin1(ApiTexts::errorStatus)}}};
    QJsonObject out{{QStringLiteral("success"), false}};
    const QJsonObject backend = decoded->toObject();
    for (auto it = backend.begin(); it != backend.end(); ++it)
        out.insert(it.key(), it.value());
    // A refused or failed request is never a success, whatever its body says: a
    // caller that trusted it could record a movement or open a barrier.
    if (reply.status >= 300)
        out.insert(QStringLiteral("success"), false);
    return out;
}
} // namespace

ApiAnswer readApiAnswer(const BackendReply &reply)
{
    if (reply.status == 204)
        return {QJsonObject{{QStringLiteral("success"), true}}};
    if (reply.status != 200)
        return {statusAnswer(reply)};
    const std::optional<QJsonValue> decoded = decodeJson(reply);
    if (!decoded)
        return {failed(), ApiAnswer::Toast::format};
    if (decoded->isString())
        return {*decoded};
    if (decoded->isArray() || decoded->isObject()) {
        const bool empty = decoded->isArray() ? decoded->toArray().isEmpty() : decoded->toObject().isEmpty();
        return {empty ? QJsonValue(QJsonArray()) : *decoded};
    }
    // null, a number or a truth value
    return {failed(), ApiAnswer::Toast::other};
}

QCoro::Task<QJsonValue> api(QString endpoint, QString method, QJsonValue data)
{
    LoadingOverlay *overlay = LoadingOverlay::instance();
    switch (ConnectivityProbe::current()->check(BackendHttp::baseUrl())) {
    case Connectivity::Online:
        break;
    case Connectivity::Offline:
        qCInfo(lcApi).noquote() << "No connection for" << endpoint;
        overlay->showError(QString::fromLatin1(ApiTexts::noConnection));
        co_return connectivityFailure();
    case Connectivity::CheckFailed:
        qCWarning(lcApi).noquote() << "The connection check failed for" << endpoint;
        overlay->showError(QString::fromLatin1(ApiTexts::checkFailed));
        co_return connectivityFailure();
    }

    overlay->show();

    const std::optional<HttpMethod> verb = httpMethodFromText(method);
    if (!verb) {
        qCWarning(lcApi).noquote() << "Unsupported HTTP method: " + method;
        co_return failedWithToast(FailureKind::Other);
    }
    std::optional<QByteArray> body;
    if (!data.isUndefined() && (*verb == HttpMethod::Post || *verb == HttpMethod::Put))
        body = Json::serialize(data);

    // A body names its character set; a request without one stays plain JSON.
    const BackendReply reply =
        co_await BackendHttp::send(*verb, endpoint, std::move(body), 0, BackendHttp::utf8JsonContentType);
    switch (reply.failure) {
    case BackendReply::Failure::None:
        break;
    case BackendReply::Failure::Client:
        qCWarning(lcApi).noquote() << httpMethodText(*verb) << endpoint << "failed:" << reply.error;
        co_return failedWithToast(FailureKind::Client);
    case BackendReply::Failure::Format:
        qCWarning(lcApi).noquote() << httpMethodText(*verb) << endpoint << "failed:" << reply.error;
        co_return failedWithToast(FailureKind::Format);
    }

    const ApiAnswer answer = readApiAnswer(reply);
    switch (answer.toast) {
    case ApiAnswer::Toast::none:
        overlay->dismiss();
        co_return answer.value;
    case ApiAnswer::Toast::format:
        qCWarning(lcApi).noquote() << httpMethodText(*verb) << endpoint << "answered with a body that is not JSON";
        co_return failedWithToast(FailureKind::Format);
    case ApiAnswer::Toast::other:
        break;
    }
    qCWarning(lcApi).noquote() << httpMethodText(*verb) << endpoint << "answered with a bare JSON value";
    co_return failedWithToast(FailureKind::Other);
}
