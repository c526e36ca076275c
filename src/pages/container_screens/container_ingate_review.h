// ContainerIngateReviewState: the review page of a container in-gate. It registers a
// driver without an account, sends the in-gate of all the visit's containers in one
// request and hands an accepted one to the after-acceptance chain (gate, truck record,
// receipts).
#pragma once

#include "container_review_state.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class ContainerIngateReviewState : public ContainerReviewState
{
    Q_OBJECT
    QML_ELEMENT

public:
    static inline const QString noReceiptText = QStringLiteral(
        "Container Ingated Successfully! Receipt generation failed, please contact administrator if needed.");
    // A refusal without a readable first error.
    static inline const QString refusedText = QStringLiteral("Failed to Ingate Container, please contact Admin!");
    // Anything else that goes wrong before the in-gate is accepted.
    static inline const QString failedText = QStringLiteral("Failed to Ingate Container, please contact Admin.");

    using ContainerReviewState::ContainerReviewState;

    // What the body builder gets: the review map plus toLocation (the terminal,
    // upper-cased), chassisNumbers and containersList (the visit's equipment rows).
    static QJsonObject payload(const QJsonObject &reviewMap, const QString &terminal, const QStringList &chassisNumbers,
                               const QJsonArray &rows);

protected:
    QJsonObject buildReviewMap(const AppState &state, const Clock &clock) const override;
    QCoro::Task<> onSubmit() override;
    QString submissionFailureText() const override { return failedText; }
};
