// ReviewEnvelope: a backend answer to a review page's submission, read once: accepted
// (its success is exactly true), refused (success false) or malformed (no map, or a
// success that is no truth value), or no answer at all (the call failed once the request
// may have arrived); and the failure text the driver reads, by the page's rule.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

class ReviewEnvelope
{
public:
    enum class Verdict { accepted, refused, malformed, noAnswer };

    // What the driver reads when a request went out and no answer came back: the backend
    // may have done it, and a second try would be refused or done twice.
    static inline const QString noAnswerText = QStringLiteral(
        "No answer from the terminal system. The movement may have been recorded: please contact Admin before "
        "trying again.");

    // Where a page takes its failure text from, first rule first.
    enum class FailureRule {
        // The first entry of errors; the default when it is null (container in-gate).
        firstError,
        // The first entry of errors; the default when errors is absent or null, or that
        // entry is null (straight trucks).
        firstErrorWhenPresent,
        // The first entry of errors as text when errors is a non-empty list whose first
        // entry is not null; else the default (container out-gate and yard move).
        firstErrorOfList,
        // As firstErrorOfList, then messages as text; else the default (trailers).
        firstErrorThenMessages,
        // Always the default (trucks).
        defaultText,
        // messages as text; else the default (passenger vehicle).
        messages,
    };

    static ReviewEnvelope read(const QJsonValue &answer);

    Verdict verdict() const { return _verdict; }
    bool accepted() const { return _verdict == Verdict::accepted; }
    // The request went out and the call failed: neither accepted nor refused. A call that
    // failed before sending (no connection) is refused: nothing can have been done.
    bool noAnswer() const { return _verdict == Verdict::noAnswer; }
    // The answer when it is a map; empty otherwise.
    QJsonObject answer() const { return _answer; }
    // The answer's data when it is a list.
    std::optional<QJsonArray> dataList() const;

    // What the driver reads when the answer is not accepted: noAnswerText for no answer,
    // whatever the rule; else by the rule. guardText is the page's
    // catch-all text, for what its rule cannot read (an errors entry of the wrong kind, an
    // answer that is no map); a page without one passes "" and gets the default there too.
    // An empty text or list is no message: the next rule applies.
    QString failureText(FailureRule rule, const QString &defaultText, const QString &guardText = QString()) const;

    // The text form of messages (a list as "[a, b]"); nullopt when absent, null or empty.
    std::optional<QString> messagesText() const;

private:
    Verdict _verdict = Verdict::malformed;
    QJsonObject _answer;
};
