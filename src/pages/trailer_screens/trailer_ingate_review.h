// TrailerIngateReviewState: the review page of a trailer in-gate. It registers a driver
// without an account, sends the in-gate of the visit's trailer, and after acceptance tells
// the gate and adds the record of the pulling truck alone. Trailers get no receipts: the
// page ends with its own alert. View: TrailerIngateReview.qml.
#pragma once

#include "review_controller.h"

#include <QJsonObject>
#include <QString>
#include <qqmlintegration.h>

class TrailerIngateReviewState : public ReviewController
{
    Q_OBJECT
    QML_ELEMENT

public:
    using ReviewController::ReviewController;

    static QString ingatedText(const QString &trailerNumber);
    // The refusal that names no reason, and every other failure before acceptance.
    static QString failedText(const QString &trailerNumber);

    // What the body builder gets: the review map with fromLocation "MISCELLANEOUS" and
    // toLocation the terminal upper-cased.
    static QJsonObject payload(const QJsonObject &reviewMap, const QString &terminal);

protected:
    QJsonObject buildReviewMap(const AppState &state, const Clock &clock) const override;
    QCoro::Task<> onSubmit() override;
    QString submissionFailureText() const override;
};
