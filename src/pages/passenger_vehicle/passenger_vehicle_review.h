// The review page of a passenger vehicle, in-gate and out-gate alike. The vehicle has no
// movement call of its own: its movement is the miscellaneous-equipment record of its
// plate, added at the in-gate, and closed at the out-gate (or, when the lookup found none,
// added with equal in and out times). View: PassengerVehicleReview.qml.
#pragma once

#include "review_controller.h"

#include <QJsonObject>
#include <QString>
#include <optional>
#include <qqmlintegration.h>

class PassengerVehicleReviewState : public ReviewController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isOutgate READ isOutgate NOTIFY rebuilt)
    // The review map's note is not empty: the panel shows its row.
    Q_PROPERTY(bool showsNote READ showsNote NOTIFY rebuilt)

public:
    static inline const QString outgateFailedText =
        QStringLiteral("Failed to outgate passenger vehicle, please contact Admin");
    static inline const QString ingateFailedText =
        QStringLiteral("Failed to ingate passenger vehicle, please contact Admin");

    explicit PassengerVehicleReviewState(QObject *parent = nullptr);

    // The visit's movement type is exactly "OUT-GATE".
    bool isOutgate() const;
    // The lookup found the vehicle's record: the driver holder's isPlateFound is true.
    bool isPlateFound() const;
    // The found record; nullopt when the holder has none (absent, null or no map).
    std::optional<QJsonObject> foundData() const;
    bool showsNote() const;

    static QString outgatedText(const QString &plate);
    static QString ingatedText(const QString &plate);

protected:
    QJsonObject buildReviewMap(const AppState &state, const Clock &clock) const override;
    QCoro::Task<> onSubmit() override;
    QString submissionFailureText() const override;
};
