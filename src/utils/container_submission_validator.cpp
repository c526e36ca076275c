// The check run before a container visit goes to review.
#include "container_submission_validator.h"

#include "config_api_service.h"

#include "app_state.h"
#include "json_text_form.h"
#include "json_util.h"

#include <QHash>

namespace {

// Walks the visit's rows in order and stops at the first problem, returned as a text that names
// the container. The shipping line is checked first against the lines held in the state, then, for
// a row with status EMPTY, the reference number against the backend's list for that line. An
// answer passes through referenceList before use, and a usable list is kept for later rows with
// the same line. Texts are compared trimmed and in capitals.
const QString kLineRequired = QStringLiteral("Shipping Line is required and must come from the list.");
const QString kLineNotListed = QStringLiteral("Shipping Line must be selected from the list.");
const QString kReferenceRequired =
    QStringLiteral("Reference Number is required for empty containers and must come from the list.");
const QString kReferenceUnverified =
    QStringLiteral("Unable to verify Reference Number from the list right now. Please try again.");
const QString kReferenceNotListed =
    QStringLiteral("Reference Number must be selected from the list for empty containers.");

// The first present key of the two, in its text form; a map or a list reads as empty.
QString textOf(const QJsonObject &row, const char *key, const char *otherKey = nullptr)
{
    QJsonValue v = row.value(QLatin1String(key));
    // Only an absent or null first key gives way to the second; an empty text under the first key
    // is kept and reads as empty.
    if ((v.isNull() || v.isUndefined()) && otherKey)
        v = row.value(QLatin1String(otherKey));
    return Json::textForm(v).value_or(QString());
}

QString message(const QString &number, qsizetype index, const QString &reason)
{
    // A row without a number is named by its position counted from 1, so index 1 gives "Container
    // 2: ...".
    const QString name = number.isEmpty() ? QString::number(index + 1) : number;
    return QStringLiteral("Container ") + name + QStringLiteral(": ") + reason;
}

} // namespace

std::optional<QJsonArray> ContainerSubmissionValidator::referenceList(const QJsonValue &answer)
{
    if (!answer.isObject())
        return std::nullopt;
    const QJsonObject o = answer.toObject();
    const QJsonValue success = o.value("success");
    if (!success.isBool() || !success.toBool())
        return std::nullopt;
    // A successful answer without data means that no references exist, which is an empty list and
    // not a failure: the driver then reads "not listed" instead of "try again".
    const QJsonValue data = o.value("data");
    if (data.isNull() || data.isUndefined())
        return QJsonArray{};
    // A "successful" answer whose list is not a list cannot confirm anything.
    if (!data.isArray())
        return std::nullopt;
    return data.toArray();
}

QCoro::Task<std::optional<QString>> ContainerSubmissionValidator::validateContainers(AppState *state, QJsonArray rows,
                                                                                     ReferenceFetcher fetchReferences)
{
    // Read before the first suspension: the state is not touched again.
    QStringList listedLines;
    // Without a state the list stays empty, so any row with a line fails as not listed.
    if (state)
        for (const CrmModal &entry : state->steamshipLines())
            listedLines.append(entry.companyCode.trimmed().toUpper());

    QHash<QString, QJsonArray> referencesByLine;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // A skipped element still counts in i, so the positions in messages match the caller's
        // list.
        if (!rows.at(i).isObject())
            continue;
        const QJsonObject row = rows.at(i).toObject();
        const QString number = textOf(row, "containerNumber", "equipmentNumber").trimmed().toUpper();
        const QString status = textOf(row, "equipmentStatus").trimmed().toUpper();
        const QString line = textOf(row, "line", "shippingLine").trimmed();

        if (line.isEmpty())
            co_return message(number, i, kLineRequired);
        if (!listedLines.contains(line.toUpper()))
            co_return message(number, i, kLineNotListed);
        if (status != QLatin1String("EMPTY"))
            continue;

        const QString reference = textOf(row, "referenceNumber").trimmed();
        if (reference.isEmpty())
            co_return message(number, i, kReferenceRequired);

        // The key is present even when the stored list is empty, so an empty answer is not asked
        // for again.
        if (!referencesByLine.contains(line)) {
            // A fetcher that throws counts as a failed request.
            std::optional<QJsonArray> list;
            // An absent fetcher leaves list unset and ends in the same message as a failed
            // request.
            if (fetchReferences) {
                try {
                    const QJsonValue answer = co_await fetchReferences(line);
                    list = referenceList(answer);
                } catch (...) {
                    list.reset();
                }
            }
            if (!list)
                co_return message(number, i, kReferenceUnverified);
            referencesByLine.insert(line, *list);
        }

        const QString wanted = reference.toUpper();
        bool listed = false;
        for (const QJsonValue &entry : referencesByLine.value(line)) {
            if (entry.isObject() && textOf(entry.toObject(), "referenceNumber").trimmed().toUpper() == wanted) {
                listed = true;
                break;
            }
        }
        if (!listed)
            co_return message(number, i, kReferenceNotListed);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> ContainerSubmissionValidator::validateContainers(AppState *state, QJsonArray rows)
{
    co_return co_await validateContainers(state, std::move(rows), &ConfigApiService::getMovementReferences);
}
