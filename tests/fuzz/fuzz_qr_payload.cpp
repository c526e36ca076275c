// Fuzz target: the QR gate-pass reader and the scanner-read router, over any scanned text.
#include "fuzz_support.h"
#include "gate_input_router.h"
#include "json_text_form.h"
#include "log_capture.h"
#include "qr_payload.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

namespace {
// Holds two readers to independent views of the same scanned text: QrPayload::tryParse to a
// reading built on Qt's JSON classes, and GateInputRouter to the outcome of that parse. The order
// of these names matters twice: the first two are the fields a pass cannot lack, and the whole
// order matches the getters listed in the comparison. Where the independent reading reaches no
// verdict, only that comparison is skipped; the routing checks still run.
const char *const fields[] = {"tokenid", "movementtype", "yard", "driverid", "issuedate", "expirationdate"};

bool isFraming(QChar c)
{
    return QStringLiteral("#;%?*!").contains(c);
}

// What a gate pass must read as, from Qt's own object reading, when no two keys of the
// object differ only in case (the one case where key order decides). nullopt: not a pass.
std::optional<QStringList> expectedFields(const QString &trimmed, bool *decidable)
{
    *decidable = false;
    // Qt's JSON reader drops a byte-order mark that opens a string, and its object lookup
    // then disagrees with its own list of keys: no oracle there.
    if (trimmed.contains(QChar(0xFEFF)))
        return std::nullopt;
    QJsonParseError error{};
    // Text that is not a JSON object returns with decidable still false, so it gives no verdict
    // here.
    const QJsonDocument doc = QJsonDocument::fromJson(trimmed.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    // Kept parallel to object.keys(), so an index found here leads back to the original spelling:
    // for keys TokenId and yard, "tokenid" is found at 0, and keys().at(0) is TokenId.
    QStringList lowered;
    for (const QString &key : object.keys())
        lowered << key.toLower();
    for (const char *field : fields)
        if (lowered.count(QString::fromLatin1(field)) > 1)
            return std::nullopt;
    *decidable = true;
    // From here on nullopt is a verdict, "not a pass", and no longer "cannot tell".
    QStringList out;
    for (const char *field : fields) {
        const QString f = QString::fromLatin1(field);
        // An absent key is handed on as JSON null, so it gets the same text form as a key that is
        // present with null.
        const QJsonValue v = lowered.contains(f) ? object.value(object.keys().at(lowered.indexOf(f))) : QJsonValue();
        const std::optional<QString> text = Json::textForm(v);
        if (!text)
            return std::nullopt;
        out << *text;
    }
    // Only tokenid and movementtype must have text; the other four may be empty.
    if (out[0].isEmpty() || out[1].isEmpty())
        return std::nullopt;
    return out;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    LogCapture log;
    Fuzz::Input in(data, size);
    const QString text = QString::fromUtf8(in.rest());
    // The trimmed copy serves the checks alone. The reader and the router get the untrimmed text,
    // so their own handling of surrounding space is tested too.
    const QString trimmed = text.trimmed();

    const std::optional<QrPayload> pass = QrPayload::tryParse(text);
    if (pass) {
        FUZZ_CHECK(!pass->tokenId().isEmpty() && !pass->movementType().isEmpty(), QStringLiteral("a pass without id"));
        FUZZ_CHECK(!pass->driverId() || !pass->driverId()->isEmpty(), QStringLiteral("an empty driver id is present"));
    }
    bool decidable = false;
    const std::optional<QStringList> expected = expectedFields(trimmed, &decidable);
    if (decidable) {
        FUZZ_CHECK(pass.has_value() == expected.has_value(),
                   QStringLiteral("the reader and Qt's object reading disagree on whether this is a pass"));
        if (pass) {
            // Must stay in the order of the fields array. An absent driver id is compared as an
            // empty string, because the expected list has no other way to show absence.
            const QStringList got = {pass->tokenId(),   pass->movementType(),
                                     pass->yard(),      pass->driverId().value_or(QString()),
                                     pass->issueDate(), pass->expirationDate()};
            FUZZ_CHECK(got == *expected, QStringLiteral("fields read as [%1], expected [%2]")
                                             .arg(got.join(QLatin1Char('|')), expected->join(QLatin1Char('|'))));
        }
    }

    const GateInputKind kind = GateInputRouter::classify(text);
    FUZZ_CHECK((kind == GateInputKind::gatePass) == pass.has_value(),
               QStringLiteral("a gate pass is routed as something else, or the other way round"));
    const QString core = GateInputRouter::core(text);
    FUZZ_CHECK(core.isEmpty() || (!isFraming(core.front()) && !isFraming(core.back())),
               QStringLiteral("the core keeps framing: ") + core);
    const bool json = trimmed.startsWith(QLatin1Char('{')) || trimmed.startsWith(QLatin1Char('['));
    const bool cardShape = GateInputRouter::hasCardShape(core);
    // Both limits are inclusive: a core of 6 or 40 characters may be a card, one of 5 or 41 may
    // not.
    if (kind == GateInputKind::portPass)
        FUZZ_CHECK(!json && cardShape && core.size() >= 6 && core.size() <= 40,
                   QStringLiteral("a card read that has no card shape: ") + core);
    // Adds the reverse direction for plain text: a core with card shape must also be routed as a
    // card. Passes, JSON-like text and blank input are left out, as shape does not decide their
    // route.
    if (!pass && !json && !trimmed.isEmpty())
        FUZZ_CHECK((kind == GateInputKind::portPass) == cardShape, QStringLiteral("card shape and route disagree"));
    for (const QChar c : core)
        if (kind == GateInputKind::portPass)
            FUZZ_CHECK(c.unicode() < 0x80 && (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-')),
                       QStringLiteral("a card id with a character outside [A-Za-z0-9_-]"));
    return 0;
}
