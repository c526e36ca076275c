// ReviewEnvelope: reading a submission's answer and its failure text.
#include "review_envelope.h"

#include "api_service.h"
#include "movement_details.h"

namespace {

// A text the driver can read: not empty once blanks are gone.
std::optional<QString> readable(const QString &text)
{
    // Blanks count only for the test: " x " comes back with its blanks, "   " as nullopt.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

// The first entry of errors, when errors is a non-empty list.
std::optional<QJsonValue> firstError(const QJsonObject &answer)
{
    const QJsonValue errors = answer.value("errors");
    // A null first entry is still returned, as a JSON null, so callers can tell it from a missing,
    // empty or non-list errors.
    if (!errors.isArray() || errors.toArray().isEmpty())
        return std::nullopt;
    return errors.toArray().first();
}

} // namespace

ReviewEnvelope ReviewEnvelope::read(const QJsonValue &answer)
{
    ReviewEnvelope e;
    if (!answer.isObject())
        return e;
    // Kept before the verdict is decided, so answer() and messagesText() also work for a malformed
    // map or a lost answer.
    e._answer = answer.toObject();
    // Tested before success, so a call that may have reached the backend is not reported as a
    // plain refusal. Other failures go on to the success field.
    if (const std::optional<ApiFailure> failure = apiFailure(answer); failure && mayHaveArrived(*failure)) {
        e._verdict = Verdict::noAnswer;
        return e;
    }
    const QJsonValue success = e._answer.value("success");
    // Only a real boolean counts: "true" as text, 1 or a missing success leave the verdict
    // malformed.
    if (success.isBool())
        e._verdict = success.toBool() ? Verdict::accepted : Verdict::refused;
    return e;
}

std::optional<QJsonArray> ReviewEnvelope::dataList() const
{
    const QJsonValue data = _answer.value("data");
    if (!data.isArray())
        return std::nullopt;
    return data.toArray();
}

std::optional<QString> ReviewEnvelope::messagesText() const
{
    const QJsonValue messages = _answer.value("messages");
    if (messages.isNull() || messages.isUndefined())
        return std::nullopt;
    if (messages.isArray()) {
        // A list of nothing readable would read "[]": no message.
        bool any = false;
        for (const QJsonValue &v : messages.toArray())
            any = any || readable(MovementDetails::displayText(v)).has_value();
        if (!any)
            return std::nullopt;
    }
    return readable(MovementDetails::displayText(messages));
}

QString ReviewEnvelope::failureText(FailureRule rule, const QString &defaultText, const QString &guardText) const
{
    if (_verdict == Verdict::noAnswer)
        return noAnswerText;
    const QString guard = guardText.isEmpty() ? defaultText : guardText;
    // The errors and messages of a malformed answer are not consulted, even when it is a map
    // holding them. Only the rule that always gives the default ignores guardText here.
    if (_verdict == Verdict::malformed)
        return rule == FailureRule::defaultText ? defaultText : guard;

    switch (rule) {
    // With this rule ["Full"] gives "Full", [" "] and [null] give defaultText, and [] or [42] give
    // the guard text.
    case FailureRule::firstError: {
        // Anything but a list with a first entry that is text or null cannot be read.
        const std::optional<QJsonValue> first = firstError(_answer);
        if (!first)
            return guard;
        if (first->isNull())
            return defaultText;
        if (!first->isString())
            return guard;
        return readable(first->toString()).value_or(defaultText);
    }
    // Differs from firstError only when errors is absent or null, which gives defaultText here; an
    // empty list still gives the guard text.
    case FailureRule::firstErrorWhenPresent: {
        const QJsonValue errors = _answer.value("errors");
        if (errors.isNull() || errors.isUndefined())
            return defaultText;
        const std::optional<QJsonValue> first = firstError(_answer);
        if (!first)
            return guard;
        if (first->isNull())
            return defaultText;
        if (!first->isString())
            return guard;
        return readable(first->toString()).value_or(defaultText);
    }
    // These two rules do not use guardText for a refusal: a first entry that is not text is
    // converted by displayText(), and one that reads blank counts as no message.
    case FailureRule::firstErrorOfList:
    case FailureRule::firstErrorThenMessages: {
        const std::optional<QJsonValue> first = firstError(_answer);
        if (first && !first->isNull())
            if (const auto text = readable(MovementDetails::displayText(*first)))
                return *text;
        if (rule == FailureRule::firstErrorThenMessages)
            if (const auto text = messagesText())
                return *text;
        return defaultText;
    }
    case FailureRule::defaultText:
        return defaultText;
    case FailureRule::messages:
        // messagesText() already turns blank texts and lists without a readable entry into
        // nullopt, so the default also covers those.
        return messagesText().value_or(defaultText);
    }
    return defaultText;
}
