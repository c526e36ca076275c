// TrailerOutgateReviewState: the review page of a trailer out-gate. It sends the out-gate
// of the visit's trailer, and after acceptance tells the gate and updates the record of
// the pulling truck alone with its out time. No receipts: the page ends with its own
// alert. View: TrailerOutgateReview.qml.
#pragma once

#include "review_controller.h"

#include <QJsonObject>
#include <QString>
#include <qqmlintegration.h>

class TrailerOutgateReviewState : public ReviewController
{
    Q_OBJECT
    QML_ELEMENT

public:
    using ReviewController::ReviewController;

    static QString outgatedText(const QString &trailerNumber);
    static QString failedText(const QString &trailerNumber);

protected:
    QJsonObject buildReviewMap(const AppState &state, const Clock &clock) const override;
    QCoro::Task<> onSubmit() override;
    QString submissionFailureText() const override;
};
