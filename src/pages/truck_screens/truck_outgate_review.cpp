// TruckOutgateReviewState: the truck (bobtail) out-gate review page.
#include "truck_outgate_review.h"

#include "after_acceptance.h"
#include "review_codes.h"
#include "review_envelope.h"
#include "review_maps.h"

// Records a truck out-gate by sending the miscellaneous-equipment update form as the movement
// itself. onSubmit takes the visit once, builds the form from its review map, chassis list,
// terminal and clock, and sends it. Only an accepted answer leads to the gate call, and the alert
// comes after that.
QString TruckOutgateReviewState::outgatedText(const QString &truckNumber)
{
    return QStringLiteral("Truck ") + truckNumber + QStringLiteral(" has been Outgated.");
}

QString TruckOutgateReviewState::failedText(const QString &truckNumber)
{
    return QStringLiteral("Failed to Outgate truck ") + truckNumber + QStringLiteral(", please contact Admin");
}

MiscEquipmentRecord TruckOutgateReviewState::record(const QJsonObject &reviewMap, const QStringList &chassisNumbers,
                                                    const QString &terminal, const Clock &clock)
{
    // The chassis come from the list passed in, not from text in the review map as on the in-gate
    // page.
    return MiscEquipmentRecord::update(MiscEquipmentRecord::truckAndChassis(reviewMap, chassisNumbers), reviewMap,
                                       terminal, clock);
}

QJsonObject TruckOutgateReviewState::buildReviewMap(const AppState &state, const Clock &) const
{
    return ReviewMaps::truckOutgate(state);
}

QString TruckOutgateReviewState::submissionFailureText() const
{
    return failedText(ReviewMaps::textOf(reviewMap().value("transportationNumber")));
}

QCoro::Task<> TruckOutgateReviewState::onSubmit()
{
    QPointer<ReviewController> guard(this);
    const ReviewVisit v = visit();
    const QString truck = ReviewMaps::textOf(v.reviewMap.value("transportationNumber"));
    const MiscEquipmentRecord movement = record(v.reviewMap, v.chassisNumbers, v.terminal, *v.clock);
    const ReviewEnvelope answer = ReviewEnvelope::read(co_await movement.send());
    if (answer.accepted()) {
        const GateCall gate{ReviewCodes::outgateWord, v.terminal, {}};
        const QList<MiscEquipmentRecord> records; // the record was the movement
        const AfterAcceptance::Chain chain{v, gate, records, outgatedText(truck)};
        co_await AfterAcceptance::instance()->run(guard, chain);
        co_return;
    }
    const SentMovement sent{ReviewCodes::outgateWord, movement.equipmentNumbers(), movement.driverLicence()};
    notAccepted(guard, answer, sent, failedText(truck));
}
