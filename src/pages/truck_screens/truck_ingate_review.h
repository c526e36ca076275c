// TruckIngateReviewState: the review page of an in-gate whose equipment has no page of its
// own (the bobtail): the truck and its chassis are recorded only as miscellaneous
// equipment, so the record's add form is the movement itself. The gate is told once the
// backend accepted it. View: TruckIngateReview.qml.
#pragma once

#include "misc_equipment_record.h"
#include "review_controller.h"

#include <QJsonObject>
#include <QString>
#include <qqmlintegration.h>

class Clock;

class TruckIngateReviewState : public ReviewController
{
    Q_OBJECT
    QML_ELEMENT

public:
    using ReviewController::ReviewController;

    static QString ingatedText(const QString &truckNumber);
    // Every failure: the backend's reasons are not shown on this page.
    static QString failedText(const QString &truckNumber);

    // The movement: the add form with the truck and the chassis of the review map's text.
    static MiscEquipmentRecord record(const QJsonObject &reviewMap, const Clock &clock);

protected:
    QJsonObject buildReviewMap(const AppState &state, const Clock &clock) const override;
    QCoro::Task<> onSubmit() override;
    QString submissionFailureText() const override;
};
