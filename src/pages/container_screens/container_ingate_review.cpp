// ContainerIngateReviewState: the container in-gate review page.
#include "container_ingate_review.h"

#include "after_acceptance.h"
#include "config_api_service.h"
#include "data_formatters.h"
#include "log.h"
#include "review_envelope.h"
#include "review_maps.h"
#include "visit_codes.h"

// Sends one in-gate request for the visit's containers and sorts the answer. onSubmit first makes
// sure that the driver is registered, then takes the visit and its rows, has payload() shape them
// and the formatter build the body. A body that cannot be built ends in an alert with nothing
// sent. An accepted answer goes to the after-acceptance chain, anything else to notAccepted.
QJsonObject ContainerIngateReviewState::payload(const QJsonObject &reviewMap, const QString &terminal,
                                                const QStringList &chassisNumbers, const QJsonArray &rows)
{
    QJsonObject out = reviewMap;
    out.insert("toLocation", terminal.toUpper());
    out.insert("chassisNumbers", QJsonArray::fromStringList(chassisNumbers));
    out.insert("containersList", rows);
    return out;
}

QJsonObject ContainerIngateReviewState::buildReviewMap(const AppState &state, const Clock &) const
{
    return ReviewMaps::containerIngate(state);
}

QCoro::Task<> ContainerIngateReviewState::onSubmit()
{
    QPointer<ContainerIngateReviewState> guard(this);
    // createDriver runs only when the id is missing. The visit is read after this wait, so it
    // reflects the state as it is once the driver exists.
    if (driverIdMissing() && !co_await createDriver())
        co_return; // createDriver showed its alert
    const ReviewVisit v = visit();
    // Taken once before the request, so the body and the movement reported on a refusal carry the
    // same rows.
    const QJsonArray rows = ReviewMaps::equipmentRows(*appState());
    const Result<QJsonObject> body =
        DataFormatters::containerIngateV2Formatter(payload(v.reviewMap, v.terminal, v.chassisNumbers, rows), *v.clock);
    if (!body) {
        qCWarning(lcUi).noquote() << "Container in-gate not sent:" << body.error();
        _showAlert(AlertType::error, failedText);
        co_return;
    }
    const ReviewEnvelope answer = ReviewEnvelope::read(co_await ConfigApiService::multipleEquipmentIngateV2(*body));
    if (answer.accepted()) {
        AfterAcceptance::Chain chain;
        chain.visit = v;
        chain.gate = GateCall{movementTypeCode(MovementType::inGate), v.terminal, {}};
        chain.records = {MiscEquipmentRecord::add(MiscEquipmentRecord::truckAndChassis(v.reviewMap, v.chassisNumbers),
                                                  v.reviewMap, *v.clock)};
        chain.successText = noReceiptText;
        // If the answer has no "data", value() yields an undefined JSON value and the chain still
        // runs.
        chain.receipts = AfterAcceptance::Receipts{answer.answer().value("data"), AfterAcceptance::ingateReceipts,
                                                   AfterAcceptance::ingateReceiptWaitMs};
        co_await AfterAcceptance::instance()->run(QPointer<ReviewController>(guard.data()), std::move(chain));
        co_return;
    }
    notAccepted(QPointer<ReviewController>(guard.data()), answer,
                sentMovement(movementTypeCode(MovementType::inGate), v, rows),
                answer.failureText(ReviewEnvelope::FailureRule::firstError, refusedText, failedText));
}
