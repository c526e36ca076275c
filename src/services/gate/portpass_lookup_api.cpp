// Looks a port-pass card up at the backend.
#include "portpass_lookup_api.h"

#include "build_settings.h"
#include "gate_backend.h"
#include "gate_log.h"
#include "json_text_form.h"
#include "json_util.h"
#include "log_mask.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <exception>

namespace {
// Posts a card id to the backend and turns the reply into a PortPassLookup, then judges whether
// the holder's company is entitled. lookupPortPass wraps the request so that an exception ends as
// the unavailable answer, and readPortPassAnswer does the same for a reply it cannot use. The
// judgement is a separate step on the finished record: worksFor compares it with codes taken from
// the build settings.
const QString prefix = QStringLiteral("PortPass: ");

// A missing key, or a value without a text form, becomes the empty text, so a gap in the record
// does not fail the lookup.
QString textOf(const QJsonObject &o, const char *key)
{
    return Json::textForm(o.value(QLatin1String(key))).value_or(QString());
}

QCoro::Task<PortPassLookup> lookup(QString card)
{
    const QJsonObject body{{"portPass", card}};
    const BackendReply reply = co_await GateBackend::post(QStringLiteral("Auth/TerminalAccess"), body);
    co_return readPortPassAnswer(reply);
}
} // namespace

PortPassLookup readPortPassAnswer(const BackendReply &reply)
{
    if (!reply.answered()) {
        GateLog::log(prefix + QStringLiteral("lookup failed: ") + reply.error);
        return PortPassLookup::unavailableAnswer();
    }
    if (reply.status != 200) {
        GateLog::log(prefix + QStringLiteral("lookup returned HTTP ") + QString::number(reply.status));
        return PortPassLookup::unavailableAnswer();
    }
    const std::optional<QJsonValue> answer = Json::parse(reply.body);
    if (!answer) {
        GateLog::log(prefix + QStringLiteral("lookup failed: the answer is not JSON"));
        return PortPassLookup::unavailableAnswer();
    }
    if (!answer->isObject())
        return PortPassLookup::unavailableAnswer();
    const QJsonObject envelope = answer->toObject();
    // Strictly the JSON value true counts: a missing flag, the text "true" or the number 1 all
    // read as not found.
    if (envelope.value(QLatin1String("success")) != QJsonValue(true))
        return PortPassLookup::notFoundAnswer();

    PortPassLookup out;
    const QJsonValue data = envelope.value(QLatin1String("data"));
    const QJsonObject d = data.toObject();
    // Read before userData, so an answer without a user record still carries the block: found
    // stays false while blocked is true.
    out.blocked = data.isObject() && d.value(QLatin1String("isDriverBlocked")) == QJsonValue(true);
    const QJsonValue userData = d.value(QLatin1String("userData"));
    if (!userData.isObject())
        return out;
    const QJsonObject user = userData.toObject();
    out.found = true;
    out.company = textOf(user, "company");
    out.companyCode = textOf(user, "companyCode");
    // Trimming drops the joining space when one name is missing: "Ann" and an empty last name give
    // "Ann".
    out.driverName = (textOf(user, "firstName") + QLatin1Char(' ') + textOf(user, "lastName")).trimmed();
    return out;
}

PortPassLookup PortPassLookup::unavailableAnswer()
{
    PortPassLookup l;
    l.unavailable = true;
    return l;
}

PortPassLookup PortPassLookup::notFoundAnswer()
{
    return PortPassLookup();
}

QStringList PortPassLookup::entitledCodes()
{
    QStringList codes;
    // Empty parts are dropped and the rest upper-cased: "ab; Cd ;;" gives AB and CD.
    for (const QString &code : QString::fromUtf8(BuildSettings::entitledCompanies).split(QLatin1Char(';')))
        if (!code.trimmed().isEmpty())
            codes << code.trimmed().toUpper();
    return codes;
}

bool PortPassLookup::worksFor() const
{
    // Split once per process; the list comes from a build setting.
    static const QStringList codes = entitledCodes();
    return worksFor(codes);
}

bool PortPassLookup::worksFor(const QStringList &entitledCodes) const
{
    // A record with a code is judged by its code alone: a company whose name merely
    // mentions an entitled code is not that company.
    const QString code = companyCode.trimmed().toUpper();
    // The record's code is upper-cased for this comparison, so a list passed in must be upper case
    // too.
    if (!code.isEmpty())
        return entitledCodes.contains(code);
    const QString name = company.trimmed().toUpper();
    if (name.isEmpty())
        return false;
    for (const QString &entitled : entitledCodes) {
        // Escaped, so punctuation in a code is matched literally. AB is found in "AB LOGISTICS"
        // but not in "ABC LOGISTICS".
        const QRegularExpression word(QStringLiteral("\\b") + QRegularExpression::escape(entitled) +
                                      QStringLiteral("\\b"));
        if (word.match(name).hasMatch())
            return true;
    }
    return false;
}

QCoro::Task<PortPassLookup> lookupPortPass(QString card)
{
    try {
        // Awaited inside the try: handing the inner task on would let its exception pass this
        // handler.
        co_return co_await lookup(std::move(card));
    } catch (const std::exception &e) {
        GateLog::log(prefix + QStringLiteral("lookup failed: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        GateLog::log(prefix + QStringLiteral("lookup failed: unknown error"));
    }
    co_return PortPassLookup::unavailableAnswer();
}

QString maskedCard(const QString &card)
{
    return LogMask::id(card);
}
