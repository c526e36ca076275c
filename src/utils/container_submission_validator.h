// The check run before a container visit goes to review: every container needs a listed
// shipping line, and an empty one a release reference that the backend lists for it.
#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>

class AppState;

class ContainerSubmissionValidator
{
public:
    // Asks the backend for the release references of one shipping line and gives its
    // decoded answer ({"success", "data", ...}); never fails. In the kiosk this is
    // ConfigApiService::getMovementReferences(line).
    using ReferenceFetcher = std::function<QCoro::Task<QJsonValue>(QString line)>;

    // The first problem as a text for the driver, or nullopt when every container passes.
    // rows are the visit's equipment rows; state supplies the steamship lines. The backend
    // is asked at most once per line, one request at a time, in row order.
    static QCoro::Task<std::optional<QString>> validateContainers(AppState *state, QJsonArray rows,
                                                                  ReferenceFetcher fetchReferences);
    // The same, asking the backend through the endpoint client.
    static QCoro::Task<std::optional<QString>> validateContainers(AppState *state, QJsonArray rows);

    // The reference list of an answer: its "data" when "success" is true (an empty list when
    // "data" is missing); nullopt for a failed answer or one whose "data" is not a list.
    static std::optional<QJsonArray> referenceList(const QJsonValue &answer);
};
