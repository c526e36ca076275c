// TruckIngateReviewState: the truck (bobtail) in-gate review page.
#include "truck_ingate_review.h"

#include "after_acceptance.h"
#include "review_envelope.h"
#include "review_maps.h"
#include "visit_codes.h"

#include <QJsonArray>

// A truck in-gate has no body of its own: the equipment record built by record is itself what gets
// sent. That same object later supplies the equipment numbers and licence for a refusal, so the
// report matches what went out. onSubmit has no driver registration or body check, and one text,
// failedText, covers the failures.
QString TruckIngateReviewState::ingatedText(const QString &truckNumber)
{
    return QStringLiteral("Truck ") + truckNumber + QStringLiteral(" has been successfully ingated!");
}

QString TruckIngateReviewState::failedText(const QString &truckNumber)
{
    return QStringLiteral("Failed to Ingate truck ") + truckNumber + QStringLiteral(", please contact Admin");
}

MiscEquipmentRecord TruckIngateReviewState::record(const QJsonObject &reviewMap, const Clock &clock)
{
    // The truck goes in first and the chassis follow in the order of the text, so "C1, C2" is read
    // back from the joined form that chassisText made.
    QJsonArray equipment{MiscEquipmentRecord::truckEntry(reviewMap)};
    for (const QJsonValue &e :
         MiscEquipmentRecord::chassisEntriesFromText(ReviewMaps::textOf(reviewMap.value("chassisNumber"))))
        equipment.append(e);
    return MiscEquipmentRecord::add(equipment, reviewMap, clock);
}

QJsonObject TruckIngateReviewState::buildReviewMap(const AppState &state, const Clock &) const
{
    return ReviewMaps::truckIngate(state);
}

QString TruckIngateReviewState::submissionFailureText() const
{
    return failedText(ReviewMaps::textOf(reviewMap().value("transportationNumber")));
}

QCoro::Task<> TruckIngateReviewState::onSubmit()
{
    QPointer<ReviewController> guard(this);
    const ReviewVisit v = visit();
    const QString truck = ReviewMaps::textOf(v.reviewMap.value("transportationNumber"));
    // Built once and kept in a local, because it is needed again after the await.
    const MiscEquipmentRecord movement = record(v.reviewMap, *v.clock);
    const ReviewEnvelope answer = ReviewEnvelope::read(co_await movement.send());
    if (answer.accepted()) {
        const GateCall gate{movementTypeCode(MovementType::inGate), v.terminal, {}};
        // The list stays empty on purpose: putting the movement in it would hand the chain a
        // record that has already been sent.
        const QList<MiscEquipmentRecord> records; // the record was the movement
        const AfterAcceptance::Chain chain{v, gate, records, ingatedText(truck)};
        co_await AfterAcceptance::instance()->run(guard, chain);
        co_return;
    }
    const SentMovement sent{movementTypeCode(MovementType::inGate), movement.equipmentNumbers(),
                            movement.driverLicence()};
    notAccepted(guard, answer, sent, failedText(truck));
}
