// StraightTruckOutgateReviewState: the review page of a straight-truck out-gate. It sends
// the straight truck's out-gate with its seals, and after acceptance tells the gate and
// updates the straight truck's record with its out time and note.
// View: StraightTruckOutgateReview.qml (with the "Straight Truck Details" panel).
#pragma once

#include "misc_equipment_record.h"
#include "review_controller.h"

#include <QJsonObject>
#include <QString>
#include <qqmlintegration.h>

class Clock;

class StraightTruckOutgateReviewState : public ReviewController
{
    Q_OBJECT
    QML_ELEMENT

public:
    static inline const QString guardText = QStringLiteral("Failed to Outgate Straight Truck, please contact Admin.");

    using ReviewController::ReviewController;

    static QString outgatedText(const QString &equipmentNumber);
    static QString refusedText(const QString &equipmentNumber);

    // What the body builder gets: the review map with fromLocation, the terminal upper-cased.
    static QJsonObject payload(const QJsonObject &reviewMap, const QString &terminal);
    // The straight truck's record: the update form with its one "Truck" entry.
    static MiscEquipmentRecord record(const QJsonObject &reviewMap, const QString &terminal, const Clock &clock);

protected:
    QJsonObject buildReviewMap(const AppState &state, const Clock &clock) const override;
    QCoro::Task<> onSubmit() override;
    QString submissionFailureText() const override { return guardText; }
};
