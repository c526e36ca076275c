// ContainerReviewState: the shared part of the container review pages.
#include "container_review_state.h"

#include "review_maps.h"

// Forwards the base's rebuilt signal as containerRowsChanged. The rows are read from the app state
// on each call and not stored here, so without this link a view bound to containerRows would keep
// showing the old ones.
ContainerReviewState::ContainerReviewState(QObject *parent) : ReviewController(parent)
{
    connect(this, &ReviewController::rebuilt, this, &ContainerReviewState::containerRowsChanged);
}

QJsonArray ContainerReviewState::containerRows() const
{
    return appState() ? ReviewMaps::equipmentRows(*appState()) : QJsonArray();
}

SentMovement ContainerReviewState::sentMovement(const QString &movementType, const ReviewVisit &visit,
                                                const QJsonArray &rows)
{
    SentMovement sent{movementType,
                      {ReviewMaps::textOf(visit.reviewMap.value("transportationNumber"))},
                      ReviewMaps::textOf(visit.reviewMap.value("driverLicenseNumber"))};
    sent.equipmentNumbers << visit.chassisNumbers;
    for (const QJsonValue &row : rows) {
        const QJsonObject o = row.toObject();
        const QString number = ReviewMaps::textOf(o.value("containerNumber"));
        // A blank containerNumber falls back to equipmentNumber: "  " with equipmentNumber "ABCU1"
        // adds "ABCU1". Each row adds one entry after the chassis numbers.
        sent.equipmentNumbers << (number.trimmed().isEmpty() ? ReviewMaps::textOf(o.value("equipmentNumber")) : number);
    }
    return sent;
}
