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

const QString kMarkKey = QString::fromLatin1(ApiFailureMark::key);

// A map of api's own: the keys of its case, and the mark that says the call failed.
QJsonObject marked(QJsonObject map, ApiFailure failure)
{
    map.insert(kMarkKey, QString::fromLatin1(apiFailureName(failure)));
    return map;
}

QJsonValue failed(ApiFailure failure)
{
    return marked(QJsonObject{{QStringLiteral("success"), false}}, failure);
}

QJsonValue failedWithToast(FailureKind kind, ApiFailure failure)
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
    return failed(failure);
}

QJsonValue connectivityFailure()
{
    const QJsonArray texts{QString::fromLatin1(ApiTexts::connectivityFailure)};
    return marked(QJsonObject{{QStringLiteral("success"), false},
                              {QStringLiteral("messages"), texts},
                              {QStringLiteral("errors"), texts}},
                  ApiFailure::connectivity);
}

// A map the backend sent, without the mark: whatever it holds, it is the backend speaking.
QJsonObject backendMap(QJsonObject map)
{
    map.remove(kMarkKey);
    return map;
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

// The answer to an error status (and to a 2xx other than 200 and 204). A status below 500
// with a body nobody can read is still the backend refusing the request; from 500 on,
// only a map with an entry is the backend speaking: anything else may come from a
// proxy or a server that fell over halfway, and is the call failing.
QJsonValue statusAnswer(const BackendReply &reply)
{
    const std::optional<QJsonValue> decoded = decodeJson(reply);
    const QJsonObject backend = decoded && decoded->isObject() ? backendMap(decoded->toObject()) : QJsonObject();
    if (backend.isEmpty()) {
        const QJsonObject out{{QStringLiteral("success"), false},
                              {QStringLiteral("errors"), QJsonArray{QString::fromLatin1(ApiTexts::errorStatus)}}};
        return reply.status >= 500 ? marked(out, ApiFailure::status) : out;
    }
    QJsonObject out{{QStringLiteral("success"), false}};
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
        return {failed(ApiFailure::unreadable), ApiAnswer::Toast::format};
    if (decoded->isString())
        return {*decoded};
    if (decoded->isArray())
        return {*decoded};
    if (decoded->isObject()) {
        const QJsonObject map = backendMap(decoded->toObject());
        return {map.isEmpty() ? QJsonValue(QJsonArray()) : QJsonValue(map)};
    }
    // null, a number or a truth value
    return {failed(ApiFailure::unreadable), ApiAnswer::Toast::other};
}

std::optional<ApiFailure> apiFailure(const QJsonValue &answer)
{
    if (!answer.isObject())
        return std::nullopt;
    const QJsonValue mark = answer.toObject().value(kMarkKey);
    if (!mark.isString())
        return std::nullopt;
    for (ApiFailure f : {ApiFailure::connectivity, ApiFailure::request, ApiFailure::transport, ApiFailure::unreadable,
                         ApiFailure::status})
        if (mark.toString() == QLatin1String(apiFailureName(f)))
            return f;
    return std::nullopt;
}

bool isApiFailure(const QJsonValue &answer)
{
    return apiFailure(answer).has_value();
}

bool mayHaveArrived(ApiFailure failure)
{
    return failure != ApiFailure::connectivity && failure != ApiFailure::request;
}

const char *apiFailureName(ApiFailure failure)
{
    switch (failure) {
    case ApiFailure::connectivity:
        return "connectivity";
    case ApiFailure::request:
        return "request";
    case ApiFailure::transport:
        return "transport";
    case ApiFailure::unreadable:
        return "unreadable";
    case ApiFailure::status:
        return "status";
    }
    return "transport";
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
        co_return failedWithToast(FailureKind::Other, ApiFailure::request);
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
        co_return failedWithToast(FailureKind::Client, ApiFailure::transport);
    case BackendReply::Failure::Format:
        qCWarning(lcApi).noquote() << httpMethodText(*verb) << endpoint << "failed:" << reply.error;
        co_return failedWithToast(FailureKind::Format, ApiFailure::request);
    }

    const ApiAnswer answer = readApiAnswer(reply);
    switch (answer.toast) {
    case ApiAnswer::Toast::none:
        overlay->dismiss();
        co_return answer.value;
    case ApiAnswer::Toast::format:
        qCWarning(lcApi).noquote() << httpMethodText(*verb) << endpoint << "answered with a body that is not JSON";
        co_return failedWithToast(FailureKind::Format, ApiFailure::unreadable);
    case ApiAnswer::Toast::other:
        break;
    }
    qCWarning(lcApi).noquote() << httpMethodText(*verb) << endpoint << "answered with a bare JSON value";
    co_return failedWithToast(FailureKind::Other, ApiFailure::unreadable);
}
