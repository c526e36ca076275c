// TrailerOutgateReviewState: the trailer out-gate review page.
#include "trailer_outgate_review.h"

#include "after_acceptance.h"
#include "config_api_service.h"
#include "data_formatters.h"
#include "log.h"
#include "review_codes.h"
#include "review_envelope.h"
#include "review_maps.h"

#include <QJsonArray>

// Submitting a trailer out-gate builds the body straight from the review map, because
// ReviewMaps::trailerOutgate has already filled in both locations, the movement type and the date.
// An accepted answer hands the gate call, the truck's record and the success text to
// AfterAcceptance; any other answer goes to notAccepted. onSubmit has no driver registration step.
QString TrailerOutgateReviewState::outgatedText(const QString &trailerNumber)
{
    return QStringLiteral("Trailer ") + trailerNumber + QStringLiteral(" Outgated Successfully!");
}

QString TrailerOutgateReviewState::failedText(const QString &trailerNumber)
{
    return QStringLiteral("Failed to Outgate Trailer ") + trailerNumber + QStringLiteral(", please contact Admin");
}

QJsonObject TrailerOutgateReviewState::buildReviewMap(const AppState &state, const Clock &clock) const
{
    // The clock is needed here because the map carries movementDate, which is therefore the time
    // the map was built, not the time of sending.
    return ReviewMaps::trailerOutgate(state, clock);
}

QString TrailerOutgateReviewState::submissionFailureText() const
{
    return failedText(ReviewMaps::textOf(reviewMap().value("trailerNumber")));
}

QCoro::Task<> TrailerOutgateReviewState::onSubmit()
{
    QPointer<ReviewController> guard(this);
    const ReviewVisit v = visit();
    // Read once, so that the alerts and the refusal name the same trailer; a missing number gives
    // "" and leaves a gap in the text.
    const QString trailer = ReviewMaps::textOf(v.reviewMap.value("trailerNumber"));
    const Result<QJsonObject> body = DataFormatters::trailerOutgateV2Formatter(v.reviewMap, *v.clock);
    // Without a body there is nothing to send: the reason goes to the log, and the user sees only
    // the general failure text.
    if (!body) {
        qCWarning(lcUi).noquote() << "Trailer out-gate not sent:" << body.error();
        _showAlert(AlertType::error, failedText(trailer));
        co_return;
    }
    const ReviewEnvelope answer = ReviewEnvelope::read(co_await ConfigApiService::multipleEquipmentOutgateV2(*body));
    if (answer.accepted()) {
        const GateCall gate{ReviewCodes::outgateWord, v.terminal, {}};
        // The list holds one record with one entry, the truck; the trailer itself is not among the
        // entries.
        const QList<MiscEquipmentRecord> records{MiscEquipmentRecord::update(
            QJsonArray{MiscEquipmentRecord::truckEntry(v.reviewMap)}, v.reviewMap, v.terminal, *v.clock)};
        const AfterAcceptance::Chain chain{v, gate, records, outgatedText(trailer)};
        co_await AfterAcceptance::instance()->run(guard, chain);
        co_return;
    }
    const SentMovement sent{ReviewCodes::outgateWord,
                            {ReviewMaps::textOf(v.reviewMap.value("transportationNumber")), trailer},
                            ReviewMaps::textOf(v.reviewMap.value("driverLicenseNumber"))};
    notAccepted(guard, answer, sent,
                answer.failureText(ReviewEnvelope::FailureRule::firstErrorThenMessages, failedText(trailer)));
}
