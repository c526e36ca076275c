// Validates a QR gate pass with the backend.
#include "gate_validation_api.h"

#include "gate_backend.h"
#include "gate_log.h"
#include "json_text_form.h"
#include "json_util.h"

#include <QJsonArray>
#include <QJsonObject>
#include <exception>

namespace {
// Sends a scanned pass to the backend and turns whatever comes back into one result with a status
// word and a text for the driver. validateGatePass wraps the exchange so that an exception ends as
// a network error, validate does the POST, and readGateValidationAnswer judges the reply. A result
// starts out as not valid and becomes valid at a single place, where the answer's data object says
// so.
const QString seeAttendant = QStringLiteral("Please see the gate attendant.");

// The valid flag is tested first, so the status word matters just for refusals. Words are compared
// in lower case, so "Expired" and "EXPIRED" give the same text; an empty or unknown word ends in
// the general refusal.
QString messageFor(bool valid, const QString &status)
{
    if (valid)
        return QStringLiteral("Verified. Please proceed.");
    const QString s = status.toLower();
    if (s == QLatin1String("used"))
        return QStringLiteral("This pass has already been scanned.");
    if (s == QLatin1String("expired"))
        return QStringLiteral("This pass has expired.");
    if (s == QLatin1String("revoked"))
        return QStringLiteral("This pass is no longer valid.");
    if (s == QLatin1String("notfound") || s == QLatin1String("mismatch"))
        return QStringLiteral("Pass not recognized. ") + seeAttendant;
    return QStringLiteral("Unable to verify this pass. ") + seeAttendant;
}

QJsonObject requestBody(const QrPayload &payload, const QString &yard)
{
    // The yard sent is the argument, not payload.yard(), which is used just in the log line of a
    // refusal. A pass without a driver sends driverId as an explicit JSON null, so the key is
    // present either way.
    return QJsonObject{
        {"tokenId", payload.tokenId()},
        {"equipmentId", QString()},
        {"movementType", payload.movementType()},
        {"yard", yard},
        {"driverId", payload.driverId() ? QJsonValue(*payload.driverId()) : QJsonValue(QJsonValue::Null)},
        {"issueDate", payload.issueDate()},
        {"expirationDate", payload.expirationDate()},
    };
}

// Both parameters are taken by value because the coroutine can suspend during the POST and reads
// them again afterwards; references to a caller's temporaries could dangle by then.
QCoro::Task<GateValidationResult> validate(QrPayload payload, QString yard)
{
    const BackendReply reply =
        co_await GateBackend::post(QStringLiteral("QrCodeGate/Validate"), requestBody(payload, yard));
    co_return readGateValidationAnswer(reply, payload, yard);
}
} // namespace

GateValidationResult readGateValidationAnswer(const BackendReply &reply, const QrPayload &payload, const QString &yard)
{
    if (!reply.answered()) {
        GateLog::log(QStringLiteral("QR gate validation failed: ") + reply.error);
        return GateValidationResult::networkError();
    }
    if (reply.status != 200)
        return GateValidationResult::unavailable();
    const std::optional<QJsonValue> answer = Json::parse(reply.body);
    if (!answer) {
        GateLog::log(QStringLiteral("QR gate validation failed: the answer is not JSON"));
        return GateValidationResult::networkError();
    }
    if (!answer->isObject())
        return GateValidationResult::unavailable();

    // If data is missing or is no object, this default result goes on unchanged: refused, logged
    // and given the general text.
    GateValidationResult result;
    const QJsonValue data = answer->toObject().value(QLatin1String("data"));
    if (data.isObject()) {
        const QJsonObject d = data.toObject();
        result.status = Json::textForm(d.value(QLatin1String("status"))).value_or(QString());
        // Just the JSON value true counts: a missing key, the text "true" or the number 1 leaves
        // the pass refused.
        result.valid = d.value(QLatin1String("isValid")) == QJsonValue(true);
        const QJsonValue mismatches = d.value(QLatin1String("mismatches"));
        if (mismatches.isArray())
            for (const QJsonValue &m : mismatches.toArray())
                result.mismatches << Json::textForm(m).value_or(Json::serialize(m));
    }
    if (!result.valid) {
        QString line = QStringLiteral("QR gate denied: status=") + result.status + QStringLiteral(" sentYard=") + yard +
                       QStringLiteral(" qrYard=") + payload.yard() + QStringLiteral(" expires=") +
                       payload.expirationDate() + QStringLiteral(" token=") + payload.tokenId();
        if (!result.mismatches.isEmpty())
            line += QStringLiteral(" mismatches=[") + result.mismatches.join(QStringLiteral(", ")) + QLatin1Char(']');
        GateLog::log(line);
    }
    result.message = messageFor(result.valid, result.status);
    return result;
}

bool GateValidationResult::alreadyUsed() const
{
    return status.toLower() == QLatin1String("used");
}

// The status word satisfies alreadyUsed(), and the text equals the one messageFor gives for
// "used".
GateValidationResult GateValidationResult::used()
{
    return refused(QStringLiteral("Used"), QStringLiteral("This pass has already been scanned."));
}

GateValidationResult GateValidationResult::unavailable()
{
    return refused(QStringLiteral("Unavailable"), QStringLiteral("Validation unavailable. ") + seeAttendant);
}

GateValidationResult GateValidationResult::networkError()
{
    return refused(QStringLiteral("NetworkError"), QStringLiteral("Network problem. ") + seeAttendant);
}

// valid is not touched here and keeps its default of false, so none of the kiosk's own answers can
// admit a driver.
GateValidationResult GateValidationResult::refused(QString status, QString message)
{
    GateValidationResult r;
    r.status = std::move(status);
    r.message = std::move(message);
    return r;
}

QCoro::Task<GateValidationResult> validateGatePass(QrPayload payload, QString yard)
{
    try {
        co_return co_await validate(std::move(payload), std::move(yard));
    } catch (const std::exception &e) {
        GateLog::log(QStringLiteral("QR gate validation failed: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        GateLog::log(QStringLiteral("QR gate validation failed: unknown error"));
    }
    co_return GateValidationResult::networkError();
}
