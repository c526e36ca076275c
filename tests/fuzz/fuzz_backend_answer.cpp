// Fuzz target: how the kiosk reads the backend's answers: api's decoding (status, content
// type and charset, body), the redirect rule, and the two direct gate calls' readers.
//
// Input lines: the status ("200" or a status line "HTTP/1.1 200 OK"; anything without a
// number is a failed transfer), the Content-Type header, the Location header, then the body.
#include "api_service.h"
#include "backend_http.h"
#include "fuzz_support.h"
#include "gate_validation_api.h"
#include "json_util.h"
#include "log_capture.h"
#include "portpass_lookup_api.h"
#include "qr_payload.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

namespace {
// The port is explicit and not the https default, so checkRedirect can tell a redirect that only
// drops the port from one that stays on this origin.
const QUrl base(QStringLiteral("https://backend.example.test:8443/api/"));
// Compared as a whole object in checkApi, so an extra or missing key next to a failure toast fails
// the run as well.
const QJsonObject failed{{QStringLiteral("success"), false},
                         {QLatin1String(ApiFailureMark::key), QLatin1String(apiFailureName(ApiFailure::unreadable))}};

// Takes the first two lines and leaves the cursor at the Location line; the caller has to read
// that line and then the rest, in this order. The body stays empty here.
BackendReply replyOf(Fuzz::Input &in)
{
    BackendReply reply;
    const QByteArray statusLine = in.line().trimmed();
    static const QRegularExpression number(QStringLiteral("(-?\\d+)"));
    const auto match = number.match(QString::fromLatin1(statusLine));
    bool ok = false;
    // ok stays false without a match and also when the number does not fit an int, so
    // "99999999999" becomes a failed transfer with status 0.
    const int status = match.hasMatch() ? match.captured(1).toInt(&ok) : 0;
    if (!ok) {
        reply.failure = BackendReply::Failure::Client;
        reply.error = QStringLiteral("connection refused");
    }
    reply.status = status;
    // Read after a failed transfer too, so that the Location and the body keep their places in the
    // input.
    reply.contentType = in.line();
    return reply;
}

// Expects a reply that was answered. Each check is an implication over status, toast and value,
// since no expected answer is known for a fuzzed body.
void checkApi(const BackendReply &reply)
{
    const ApiAnswer answer = readApiAnswer(reply);
    if (answer.toast != ApiAnswer::Toast::none)
        FUZZ_CHECK(answer.value == QJsonValue(failed), QStringLiteral("a failure toast with another value"));
    // Holds whatever body came with the 204. Together with the check above it also rules out a
    // toast, as the value cannot equal both objects.
    if (reply.status == 204)
        FUZZ_CHECK(answer.value == QJsonValue(QJsonObject{{QStringLiteral("success"), true}}),
                   QStringLiteral("204 is not the bare success"));
    // Only api marks a failure: below 500 every answer that arrived is the backend's.
    if (answer.toast == ApiAnswer::Toast::none && reply.status < 500)
        FUZZ_CHECK(!isApiFailure(answer.value), QStringLiteral("a backend answer read as a failed call"));
    // Starts at 300, so a redirect status counts as an error here. An object without "success"
    // fails too, because a missing key reads as undefined, not false.
    if (reply.status >= 300)
        FUZZ_CHECK(answer.value.isObject() &&
                       answer.value.toObject().value(QStringLiteral("success")) == QJsonValue(false),
                   QStringLiteral("an error status read as a success"));
    if (reply.status == 200 && answer.toast == ApiAnswer::Toast::none) {
        const QJsonValue v = answer.value;
        // With the check below, any string, [] and a filled array or object pass, while 5, true,
        // null and {} fail.
        const bool nonEmpty = (v.isArray() && !v.toArray().isEmpty()) || (v.isObject() && !v.toObject().isEmpty());
        FUZZ_CHECK(v.isString() || nonEmpty || v == QJsonValue(QJsonArray()),
                   QStringLiteral("a 200 answer gave a bare value or an empty object"));
        // UTF-8 JSON without a charset reads as itself.
        if (!reply.contentType.toLower().contains("charset")) {
            QByteArray body = reply.body;
            if (body.startsWith("\xEF\xBB\xBF")) // a byte-order mark is read past
                body.remove(0, 3);
            std::optional<QJsonValue> direct = Json::parse(body);
            // A failed check never returns, so the optional can be dereferenced from here on.
            FUZZ_CHECK(direct.has_value(), QStringLiteral("an answer read as JSON that is none"));
            if (direct->isObject()) { // the mark never comes from the backend
                QJsonObject o = direct->toObject();
                o.remove(QLatin1String(ApiFailureMark::key));
                direct = o;
            }
            // An empty array or object is left to the shape check above. A body holding only the
            // mark also ends up here, since removing the key leaves {}.
            if (!(direct->isArray() && direct->toArray().isEmpty()) &&
                !(direct->isObject() && direct->toObject().isEmpty()))
                FUZZ_CHECK(*direct == v, QStringLiteral("UTF-8 JSON read as something else"));
        }
    }
}

// Judges only the hops that are allowed; a refusal ends the check, whatever the Location was.
void checkRedirect(const QByteArray &location)
{
    const QUrl current(QStringLiteral("https://backend.example.test:8443/api/Driver/Lookup?x=1"));
    const BackendHttp::RedirectHop hop = BackendHttp::redirectHop(base, current, location);
    if (!hop.allowed)
        return;
    // The credential goes wherever the request goes: it must be the backend, also once
    // the address is written out again for the network layer.
    const QUrl sent = QUrl::fromEncoded(hop.target.toEncoded());
    for (const QUrl &u : {hop.target, sent}) {
        FUZZ_CHECK(u.scheme() == QLatin1String("https"), QStringLiteral("a redirect left https: ") + u.toString());
        FUZZ_CHECK(u.host().compare(base.host(), Qt::CaseInsensitive) == 0 && u.port(443) == 8443,
                   QStringLiteral("a redirect left the backend's origin: ") + u.toString());
    }
}

// Runs for failed transfers too. Both readers get the same reply, so each also meets bodies meant
// for the other.
void checkGate(const BackendReply &reply, const QrPayload &payload)
{
    const GateValidationResult pass = readGateValidationAnswer(reply, payload, QStringLiteral("TERM1"));
    if (pass.valid) {
        const std::optional<QJsonValue> body = Json::parse(reply.body);
        // Checked in one direction: valid needs isValid true, but a refusal despite isValid true
        // is accepted. The string "true" or a missing "data" object does not equal the JSON value
        // true.
        FUZZ_CHECK(reply.answered() && reply.status == 200 && body && body->isObject() &&
                       body->toObject().value(QStringLiteral("data")).toObject().value(QStringLiteral("isValid")) ==
                           QJsonValue(true),
                   QStringLiteral("a pass read as valid without the backend's isValid true"));
        FUZZ_CHECK(pass.message == QLatin1String("Verified. Please proceed."), pass.message);
    } else {
        FUZZ_CHECK(pass.message != QLatin1String("Verified. Please proceed."),
                   QStringLiteral("a refused pass says proceed"));
    }
    FUZZ_CHECK(!pass.message.isEmpty(), QStringLiteral("a pass answer without a driver message"));

    const PortPassLookup card = readPortPassAnswer(reply);
    if (card.unavailable)
        FUZZ_CHECK(!card.found && !card.blocked && card.company.isEmpty() && card.driverName.isEmpty(),
                   QStringLiteral("the unavailable answer carries a driver"));
    if (card.found || card.blocked)
        FUZZ_CHECK(reply.answered() && reply.status == 200, QStringLiteral("a driver read from a failed answer"));
    // Also covers a blocked card that was not found, and the company code of an unavailable
    // answer, which the check above leaves out.
    if (!card.found)
        FUZZ_CHECK(card.company.isEmpty() && card.companyCode.isEmpty() && card.driverName.isEmpty(),
                   QStringLiteral("a driver's details without a driver"));
    FUZZ_CHECK(card.driverName == card.driverName.trimmed(), QStringLiteral("an untrimmed driver name"));
    if (card.worksFor()) {
        // A code that is not blank decides alone and must equal a listed one after trimming and
        // upper-casing. Only with a blank code does the name count, and there an entitled code
        // anywhere in it is enough.
        const QString code = card.companyCode.trimmed().toUpper();
        bool named = false;
        for (const QString &entitled : PortPassLookup::entitledCodes())
            named = named || card.company.toUpper().contains(entitled);
        FUZZ_CHECK(code.isEmpty() ? named : PortPassLookup::entitledCodes().contains(code),
                   QStringLiteral("a company entitled neither by its code nor by its name"));
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Parsed once, at the first input, and shared unchanged by all later ones. The text must stay
    // one that tryParse accepts, because the result is dereferenced below.
    static const std::optional<QrPayload> payload = QrPayload::tryParse(QStringLiteral(
        R"({"tokenId":"T-1001","movementType":"INGATE","yard":"TERM1","expirationDate":"2030-01-01T00:00:00Z"})"));
    // Must exist before the readers run, so that their log lines are there for the last check; a
    // new one per input keeps earlier lines out.
    LogCapture log;
    Fuzz::Input in(data, size);
    BackendReply reply = replyOf(in);
    const QByteArray location = in.line();
    reply.body = in.rest();

    // A failed transfer has no answer to decode, so it skips only this check; the redirect and
    // gate checks still run.
    if (reply.answered())
        checkApi(reply);
    checkRedirect(location);
    checkGate(reply, *payload);
    Fuzz::checkGateLinesEscaped(log);
    return 0;
}
