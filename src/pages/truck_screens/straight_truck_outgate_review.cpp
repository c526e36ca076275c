// StraightTruckOutgateReviewState: the straight-truck out-gate review page.
#include "straight_truck_outgate_review.h"

#include "after_acceptance.h"
#include "config_api_service.h"
#include "data_formatters.h"
#include "log.h"
#include "review_codes.h"
#include "review_envelope.h"
#include "review_maps.h"

#include <QJsonArray>

// Submitting a straight-truck out-gate follows one path: make sure there is a driver id, take the
// visit, build and send the body, then close the truck's record through AfterAcceptance or report
// the refusal. payload and record are static and work only on what they are given, so both can use
// the visit taken before the send. The truck is identified by equipmentNumber, not
// transportationNumber.
QString StraightTruckOutgateReviewState::outgatedText(const QString &equipmentNumber)
{
    return QStringLiteral("Straight Truck ") + equipmentNumber + QStringLiteral(" has been successfully outgated!");
}

QString StraightTruckOutgateReviewState::refusedText(const QString &equipmentNumber)
{
    return QStringLiteral("Failed to Outgate Straight Truck ") + equipmentNumber +
           QStringLiteral(", please contact Admin");
}

QJsonObject StraightTruckOutgateReviewState::payload(const QJsonObject &reviewMap, const QString &terminal)
{
    QJsonObject out = reviewMap;
    // ReviewMaps::straightTruckOutgate has already put a fromLocation in the map; insert replaces
    // it, so the terminal passed in here decides what is sent.
    out.insert("fromLocation", terminal.toUpper());
    return out;
}

MiscEquipmentRecord StraightTruckOutgateReviewState::record(const QJsonObject &reviewMap, const QString &terminal,
                                                            const Clock &clock)
{
    // This map holds transportationNumber as well, so the key has to be named for the entry to
    // carry the equipment number.
    return MiscEquipmentRecord::update(QJsonArray{MiscEquipmentRecord::truckEntry(reviewMap, "equipmentNumber")},
                                       reviewMap, terminal, clock);
}

QJsonObject StraightTruckOutgateReviewState::buildReviewMap(const AppState &state, const Clock &) const
{
    return ReviewMaps::straightTruckOutgate(state);
}

QCoro::Task<> StraightTruckOutgateReviewState::onSubmit()
{
    QPointer<ReviewController> guard(this);
    // The order of the two operands matters: a visit that already has a driver id must not
    // register the driver again.
    if (driverIdMissing() && !co_await createDriver())
        co_return; // createDriver showed its alert
    const ReviewVisit v = visit();
    const QString number = ReviewMaps::textOf(v.reviewMap.value("equipmentNumber"));
    const Result<QJsonObject> body = DataFormatters::straightTruckOutgateFormatter(payload(v.reviewMap, v.terminal));
    // A body that can't be built ends the submit before the backend, the gate or the record is
    // touched.
    if (!body) {
        qCWarning(lcUi).noquote() << "Straight truck out-gate not sent:" << body.error();
        _showAlert(AlertType::error, guardText);
        co_return;
    }
    const ReviewEnvelope answer = ReviewEnvelope::read(co_await ConfigApiService::outgateStraightTruck(*body));
    if (answer.accepted()) {
        // Told and recorded even when the page is gone by now: the truck has left at the
        // backend, so the arm must open and the record must close.
        const GateCall gate{ReviewCodes::outgateWord, v.terminal, {}};
        const QList<MiscEquipmentRecord> records{record(v.reviewMap, v.terminal, *v.clock)};
        const AfterAcceptance::Chain chain{v, gate, records, outgatedText(number)};
        co_await AfterAcceptance::instance()->run(guard, chain);
        co_return;
    }
    const SentMovement sent{ReviewCodes::outgateWord,
                            {number, ReviewMaps::textOf(v.reviewMap.value("licensePlate"))},
                            ReviewMaps::textOf(v.reviewMap.value("driverLicenseNumber"))};
    // Both texts are passed: refusedText names the truck for a refusal without a first error, and
    // guardText covers an answer with no readable reason.
    notAccepted(guard, answer, sent,
                answer.failureText(ReviewEnvelope::FailureRule::firstErrorWhenPresent, refusedText(number), guardText));
}
