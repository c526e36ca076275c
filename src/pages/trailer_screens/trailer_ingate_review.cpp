// TrailerIngateReviewState: the trailer in-gate review page.
#include "trailer_ingate_review.h"

#include "after_acceptance.h"
#include "config_api_service.h"
#include "data_formatters.h"
#include "log.h"
#include "review_codes.h"
#include "review_envelope.h"
#include "review_maps.h"
#include "visit_codes.h"

#include <QJsonArray>

// Submitting a trailer in-gate runs in a fixed order: register the driver if the id is missing,
// take the visit, build the body, send it, then run the after-acceptance chain or report the
// refusal. A failed driver or body step ends the coroutine before anything is sent. payload
// supplies the two locations that the review map lacks.
QString TrailerIngateReviewState::ingatedText(const QString &trailerNumber)
{
    return QStringLiteral("Trailer ") + trailerNumber + QStringLiteral(" Ingated Successfully!");
}

QString TrailerIngateReviewState::failedText(const QString &trailerNumber)
{
    return QStringLiteral("Failed to Ingate Trailer ") + trailerNumber + QStringLiteral(", please contact Admin");
}

QJsonObject TrailerIngateReviewState::payload(const QJsonObject &reviewMap, const QString &terminal)
{
    // Works on a copy, so the locations reach only the body; the truck's record is made from the
    // unchanged review map.
    QJsonObject out = reviewMap;
    out.insert("fromLocation", ReviewCodes::miscellaneous);
    out.insert("toLocation", terminal.toUpper());
    return out;
}

QJsonObject TrailerIngateReviewState::buildReviewMap(const AppState &state, const Clock &) const
{
    return ReviewMaps::trailerIngate(state);
}

QString TrailerIngateReviewState::submissionFailureText() const
{
    return failedText(ReviewMaps::textOf(reviewMap().value("trailerNumber")));
}

QCoro::Task<> TrailerIngateReviewState::onSubmit()
{
    // The page can be destroyed while a call is awaited. The QPointer then turns null, which lets
    // the code that receives it notice.
    QPointer<ReviewController> guard(this);
    if (driverIdMissing() && !co_await createDriver())
        co_return; // createDriver showed its alert
    // Taken after the driver step, so whatever that step changed is included. From here on the
    // values come from this local, not from the page.
    const ReviewVisit v = visit();
    const QString trailer = ReviewMaps::textOf(v.reviewMap.value("trailerNumber"));
    const Result<QJsonObject> body =
        DataFormatters::trailerIngateV2Formatter(payload(v.reviewMap, v.terminal), *v.clock);
    if (!body) {
        qCWarning(lcUi).noquote() << "Trailer in-gate not sent:" << body.error();
        _showAlert(AlertType::error, failedText(trailer));
        co_return;
    }
    const ReviewEnvelope answer = ReviewEnvelope::read(co_await ConfigApiService::multipleEquipmentIngateV2(*body));
    if (answer.accepted()) {
        // The truck that brought the trailer comes in; its chassis, if any, is the trailer's business.
        const GateCall gate{movementTypeCode(MovementType::inGate), v.terminal, {}};
        const QList<MiscEquipmentRecord> records{
            MiscEquipmentRecord::add(QJsonArray{MiscEquipmentRecord::truckEntry(v.reviewMap)}, v.reviewMap, *v.clock)};
        const AfterAcceptance::Chain chain{v, gate, records, ingatedText(trailer)};
        co_await AfterAcceptance::instance()->run(guard, chain);
        co_return;
    }
    // The refusal is reported with the truck number first and the trailer number second, both read
    // from the visit that was sent.
    const SentMovement sent{movementTypeCode(MovementType::inGate),
                            {ReviewMaps::textOf(v.reviewMap.value("transportationNumber")), trailer},
                            ReviewMaps::textOf(v.reviewMap.value("driverLicenseNumber"))};
    notAccepted(guard, answer, sent,
                answer.failureText(ReviewEnvelope::FailureRule::firstErrorThenMessages, failedText(trailer)));
}
