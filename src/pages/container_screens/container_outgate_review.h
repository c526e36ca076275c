// ContainerOutgateReviewState: the review page of a container out-gate and of every yard
// move. It sends the out-gate of the containers (or the yard move) in one request and
// hands an accepted one to the after-acceptance chain: the gate with the movement's
// places, the truck's update record (a yard move then adds one), the receipts.
#pragma once

#include "container_review_state.h"
#include "review_gate.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class ContainerOutgateReviewState : public ContainerReviewState
{
    Q_OBJECT
    QML_ELEMENT
    // Yard-move mode: the visit's movement type is "YARD MOVE" or "YARD-MOVE".
    Q_PROPERTY(bool yardMove READ yardMove NOTIFY containerRowsChanged)
    // The last leg of a yard move: the driver holder's isLastYardMove is "YES".
    Q_PROPERTY(bool lastYardMove READ lastYardMove NOTIFY containerRowsChanged)

public:
    static inline const QString noReceiptText = QStringLiteral(
        "Container Outgated Successfully! Receipt generation failed, please contact administrator if needed.");
    static inline const QString refusedText = QStringLiteral("Failed to Outgate Container, please contact Admin!");
    static inline const QString failedText = QStringLiteral("Failed to Outgate Container, please contact Admin.");

    using ContainerReviewState::ContainerReviewState;

    bool yardMove() const;
    bool lastYardMove() const;

    // The containers sent: in out-gate mode the container-number texts of the rows, in
    // yard-move mode the rows themselves; rows without a number are left out.
    static QJsonArray containersList(const QJsonArray &rows, bool yardMove);
    // The review map plus containersList.
    static QJsonObject payload(const QJsonObject &reviewMap, const QJsonArray &rows, bool yardMove);
    // The gate call of the review map: its movement type, the yard and the movement's places.
    static GateCall gateCall(const QJsonObject &reviewMap, const QString &terminal);

    // The previous button: on the last leg of a yard move straight back to the flow's first
    // step (page 1 without the returning mark); otherwise the router's previous action.
    Q_INVOKABLE void goBack();
    void previous() override { goBack(); }

protected:
    QJsonObject buildReviewMap(const AppState &state, const Clock &clock) const override;
    QCoro::Task<> onSubmit() override;
    QString submissionFailureText() const override { return failedText; }
};
