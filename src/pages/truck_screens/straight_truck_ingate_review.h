// StraightTruckIngateReviewState: the review page of a straight-truck in-gate. It
// registers a driver without an account, sends the straight truck's in-gate, and after
// acceptance tells the gate and adds the record of the straight truck itself.
// View: StraightTruckIngateReview.qml (with the "Straight Truck Details" panel).
#pragma once

#include "misc_equipment_record.h"
#include "review_controller.h"

#include <QJsonObject>
#include <QString>
#include <qqmlintegration.h>

class Clock;

class StraightTruckIngateReviewState : public ReviewController
{
    Q_OBJECT
    QML_ELEMENT

public:
    // Anything that goes wrong without a reason the page can read.
    static inline const QString guardText = QStringLiteral("Failed to Ingate Straight Truck, please contact Admin.");

    using ReviewController::ReviewController;

    static QString ingatedText(const QString &equipmentNumber);
    // A refusal without a first error.
    static QString refusedText(const QString &equipmentNumber);

    // What the body builder gets: the review map with toLocation, the terminal upper-cased.
    static QJsonObject payload(const QJsonObject &reviewMap, const QString &terminal);
    // The straight truck's record: the add form with its one "Truck" entry.
    static MiscEquipmentRecord record(const QJsonObject &reviewMap, const Clock &clock);

protected:
    QJsonObject buildReviewMap(const AppState &state, const Clock &clock) const override;
    QCoro::Task<> onSubmit() override;
    QString submissionFailureText() const override { return guardText; }
};
