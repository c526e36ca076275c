// TruckOutgateReviewState: the review page of an out-gate whose equipment has no page of
// its own (the bobtail): the record's update form, with the truck, the visit's chassis and
// the out-gate note, is the movement itself. The gate is told once the backend accepted
// it. View: TruckOutgateReview.qml.
#pragma once

#include "misc_equipment_record.h"
#include "review_controller.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <qqmlintegration.h>

class Clock;

class TruckOutgateReviewState : public ReviewController
{
    Q_OBJECT
    QML_ELEMENT

public:
    using ReviewController::ReviewController;

    static QString outgatedText(const QString &truckNumber);
    static QString failedText(const QString &truckNumber);

    // The movement: the update form with the truck and AppState's chassis list.
    static MiscEquipmentRecord record(const QJsonObject &reviewMap, const QStringList &chassisNumbers,
                                      const QString &terminal, const Clock &clock);

protected:
    QJsonObject buildReviewMap(const AppState &state, const Clock &clock) const override;
    QCoro::Task<> onSubmit() override;
    QString submissionFailureText() const override;
};
