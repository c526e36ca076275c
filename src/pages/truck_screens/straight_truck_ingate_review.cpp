// StraightTruckIngateReviewState: the straight-truck in-gate review page.
#include "straight_truck_ingate_review.h"

#include "after_acceptance.h"
#include "config_api_service.h"
#include "data_formatters.h"
#include "log.h"
#include "review_envelope.h"
#include "review_maps.h"
#include "visit_codes.h"

#include <QJsonArray>

// Submitting a straight-truck in-gate registers the driver if needed, sends the body made from
// payload, and after acceptance hands the gate call and the truck's record to AfterAcceptance. The
// truck is identified by equipmentNumber throughout. Two failure texts are in play: refusedText
// names the truck, while guardText names none and also serves when the body can't be built.
QString StraightTruckIngateReviewState::ingatedText(const QString &equipmentNumber)
{
    return QStringLiteral("Straight Truck ") + equipmentNumber + QStringLiteral(" has been successfully ingated!");
}

QString StraightTruckIngateReviewState::refusedText(const QString &equipmentNumber)
{
    return QStringLiteral("Failed to Ingate Straight Truck ") + equipmentNumber +
           QStringLiteral(", please contact Admin");
}

QJsonObject StraightTruckIngateReviewState::payload(const QJsonObject &reviewMap, const QString &terminal)
{
    // The change is made on a copy; a terminal "abc" goes out as "ABC" while the caller's map
    // stays as it was.
    QJsonObject out = reviewMap;
    out.insert("toLocation", terminal.toUpper());
    return out;
}

MiscEquipmentRecord StraightTruckIngateReviewState::record(const QJsonObject &reviewMap, const Clock &clock)
{
    // The key is named explicitly because ReviewMaps::straightTruckIngate leaves
    // transportationNumber out of the map.
    return MiscEquipmentRecord::add(QJsonArray{MiscEquipmentRecord::truckEntry(reviewMap, "equipmentNumber")},
                                    reviewMap, clock);
}

QJsonObject StraightTruckIngateReviewState::buildReviewMap(const AppState &state, const Clock &) const
{
    return ReviewMaps::straightTruckIngate(state);
}

QCoro::Task<> StraightTruckIngateReviewState::onSubmit()
{
    QPointer<ReviewController> guard(this);
    // The short circuit means createDriver runs only when the id is missing. If it reports
    // failure, the in-gate is not sent.
    if (driverIdMissing() && !co_await createDriver())
        co_return; // createDriver showed its alert
    // The visit is read only after the driver step, so the body and the record are both built from
    // the map as it stands then.
    const ReviewVisit v = visit();
    const QString number = ReviewMaps::textOf(v.reviewMap.value("equipmentNumber"));
    const Result<QJsonObject> body = DataFormatters::straightTruckIngateFormatter(payload(v.reviewMap, v.terminal));
    if (!body) {
        qCWarning(lcUi).noquote() << "Straight truck in-gate not sent:" << body.error();
        _showAlert(AlertType::error, guardText);
        co_return;
    }
    const ReviewEnvelope answer = ReviewEnvelope::read(co_await ConfigApiService::ingateStraightTruck(*body));
    if (answer.accepted()) {
        const GateCall gate{movementTypeCode(MovementType::inGate), v.terminal, {}};
        const QList<MiscEquipmentRecord> records{record(v.reviewMap, *v.clock)};
        const AfterAcceptance::Chain chain{v, gate, records, ingatedText(number)};
        co_await AfterAcceptance::instance()->run(guard, chain);
        co_return;
    }
    // A straight truck has no separate trailer, so its licence plate takes the second place in the
    // list.
    const SentMovement sent{movementTypeCode(MovementType::inGate),
                            {number, ReviewMaps::textOf(v.reviewMap.value("licensePlate"))},
                            ReviewMaps::textOf(v.reviewMap.value("driverLicenseNumber"))};
    notAccepted(guard, answer, sent,
                answer.failureText(ReviewEnvelope::FailureRule::firstErrorWhenPresent, refusedText(number), guardText));
}
