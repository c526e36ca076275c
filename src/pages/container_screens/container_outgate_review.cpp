// ContainerOutgateReviewState: the container out-gate and yard-move review page.
#include "container_outgate_review.h"

#include "after_acceptance.h"
#include "config_api_service.h"
#include "data_formatters.h"
#include "log.h"
#include "review_codes.h"
#include "review_envelope.h"
#include "review_maps.h"
#include "visit_codes.h"

// Submits container out-gates and yard moves through one path. onSubmit takes the visit's review
// map, decides from it which of the two movements this is, and picks the formatter, the service
// call and the truck records to match. Both replies are read by the same envelope code: accepted
// ones start the after-acceptance chain, others go to notAccepted. The static helpers shape the
// container list, the body and the gate call from their arguments alone, while going back depends
// on the live state.
bool ContainerOutgateReviewState::yardMove() const
{
    return appState() && isYardMove(appState()->movementType());
}

bool ContainerOutgateReviewState::lastYardMove() const
{
    return appState() && ReviewMaps::isLastYardMove(*appState());
}

QJsonArray ContainerOutgateReviewState::containersList(const QJsonArray &rows, bool yardMove)
{
    // A yard move keeps whole rows, an out-gate only the numbers. Rows numbered "A1", "  " and
    // "B2" give ["A1", "B2"] for an out-gate and the two full row objects for a yard move.
    // Trimming serves only the blank test; the number itself is passed on as it was.
    QJsonArray out;
    for (const QJsonValue &row : rows) {
        const QString number = ReviewMaps::textOf(row.toObject().value("containerNumber"));
        if (number.trimmed().isEmpty())
            continue;
        if (yardMove)
            out.append(row);
        else
            out.append(number);
    }
    return out;
}

QJsonObject ContainerOutgateReviewState::payload(const QJsonObject &reviewMap, const QJsonArray &rows, bool yardMove)
{
    // Works on a copy, so the visit's map, which is used again for the gate call and the records,
    // does not gain the list.
    QJsonObject out = reviewMap;
    out.insert("containersList", containersList(rows, yardMove));
    return out;
}

GateCall ContainerOutgateReviewState::gateCall(const QJsonObject &reviewMap, const QString &terminal)
{
    // isInTransit counts only as a JSON true: a missing key or the text "true" gives false.
    return GateCall{ReviewMaps::textOf(reviewMap.value("movementType")),
                    terminal,
                    {ReviewMaps::textOf(reviewMap.value("fromLocation")),
                     ReviewMaps::textOf(reviewMap.value("toLocation")),
                     reviewMap.value("isInTransit") == QJsonValue(true)}};
}

void ContainerOutgateReviewState::goBack()
{
    if (!canGoBack())
        return;
    // The last leg starts from the driver again: the flow must not resume at its last step.
    if (lastYardMove()) {
        // The page is set directly and the base class's step back is not taken in this case.
        appState()->updatePageInfo(AppState::flowPage);
        return;
    }
    ReviewController::previous();
}

QJsonObject ContainerOutgateReviewState::buildReviewMap(const AppState &state, const Clock &clock) const
{
    return ReviewMaps::containerOutgate(state, clock);
}

QCoro::Task<> ContainerOutgateReviewState::onSubmit()
{
    QPointer<ContainerOutgateReviewState> guard(this);
    // The visit is held by value across the waits, so the records and the gate call describe what
    // was sent even if the shared state changes meanwhile.
    const ReviewVisit v = visit();
    // The map says which movement this is, so the request and the gate call agree with it.
    const bool yard = v.reviewMap.value("movementType") == QJsonValue(yardMoveSpaced);
    const QJsonArray rows = ReviewMaps::equipmentRows(*appState());
    const QJsonObject sent = payload(v.reviewMap, rows, yard);
    const Result<QJsonObject> body = yard ? DataFormatters::yardMoveV2Formatter(sent, *v.clock)
                                          : DataFormatters::containerOutgateV2Formatter(sent, *v.clock);
    // No request has gone out at this point, so the driver only sees the alert and no record is
    // written.
    if (!body) {
        qCWarning(lcUi).noquote() << "Container out-gate not sent:" << body.error();
        _showAlert(AlertType::error, failedText);
        co_return;
    }
    QJsonValue reply;
    if (yard)
        reply = co_await ConfigApiService::yardMoveMultipleEquipment(*body);
    else
        reply = co_await ConfigApiService::multipleEquipmentOutgateV2(*body);
    const ReviewEnvelope answer = ReviewEnvelope::read(reply);
    if (answer.accepted()) {
        // Built once, so that both records of a yard move name the same truck and chassis.
        const QJsonArray equipment = MiscEquipmentRecord::truckAndChassis(v.reviewMap, v.chassisNumbers);
        AfterAcceptance::Chain chain;
        chain.visit = v;
        // The terminal comes from the visit, the movement type and both locations from its map.
        chain.gate = gateCall(v.reviewMap, v.terminal);
        // The truck leaves; on a yard move it arrives again at the other yard.
        chain.records.append(MiscEquipmentRecord::update(equipment, v.reviewMap, v.terminal, *v.clock));
        // An out-gate ends up with one record, a yard move with two, the departure ahead of the
        // arrival.
        if (yard)
            chain.records.append(MiscEquipmentRecord::add(equipment, v.reviewMap, *v.clock));
        chain.successText = noReceiptText;
        chain.receipts = AfterAcceptance::Receipts{answer.answer().value("data"), AfterAcceptance::outgateReceipts,
                                                   AfterAcceptance::outgateReceiptWaitMs};
        co_await AfterAcceptance::instance()->run(QPointer<ReviewController>(guard.data()), std::move(chain));
        co_return;
    }
    notAccepted(QPointer<ReviewController>(guard.data()), answer,
                sentMovement(ReviewMaps::textOf(v.reviewMap.value("movementType")), v, rows),
                answer.failureText(ReviewEnvelope::FailureRule::firstErrorOfList, refusedText, failedText));
}
