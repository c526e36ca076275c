// AfterAcceptance: the chain after an accepted movement.
#include "after_acceptance.h"

#include "app_state.h"
#include "clock.h"
#include "config_api_service.h"
#include "json_util.h"
#include "loading_overlay.h"
#include "log.h"
#include "one_shot.h"
#include "review_envelope.h"
#include "review_maps.h"
#include "visit_codes.h"

#include <QQmlEngine>
#include <exception>
#include <memory>

namespace {
// 0 means no override: receiptWaitMs then returns the wait named by the chain.
int gWaitForTests = 0;

// The visit of the chain is still the one on the review page: nobody has reset it or moved on.
bool stillReviewed(const ReviewVisit &visit)
{
    // current() comes first, so the page number is only read for a visit that has not been
    // replaced.
    return visit.current() && visit.appState->page() == AppState::reviewPage;
}
} // namespace

AfterAcceptance::AfterAcceptance(QObject *parent) : QObject(parent) {}

AfterAcceptance *AfterAcceptance::instance()
{
    // Made on the first call and kept from then on. It has no parent, so CppOwnership is set to
    // keep the QML engine's garbage collector from deleting it while a chain still runs on it.
    static AfterAcceptance *a = [] {
        auto *chain = new AfterAcceptance(nullptr);
        QQmlEngine::setObjectOwnership(chain, QQmlEngine::CppOwnership);
        return chain;
    }();
    return a;
}

// Wraps _run so that no exception leaves the chain. page and chain are taken by value because they
// must live in the coroutine frame across each co_await, after the caller's own copies may be
// gone.
QCoro::Task<> AfterAcceptance::run(QPointer<ReviewController> page, Chain chain)
{
    // A count, not a flag, because chains can overlap: while one waits for its receipts a second
    // may start, giving 2. Both catch blocks fall through to the decrement, so a failed chain is
    // not counted for ever.
    ++_running;
    Q_EMIT runningChanged();
    try {
        co_await _run(page, chain);
    } catch (const std::exception &e) {
        qCWarning(lcUi).noquote() << "After the accepted movement:" << QString::fromUtf8(e.what());
        // The movement stands even though its tail failed, so the driver still sees success, but
        // only while the visit is the same one; the next driver must not get this alert.
        if (chain.visit.current())
            succeeded(page, chain.successText);
    } catch (...) {
        qCWarning(lcUi) << "After the accepted movement: failed";
        if (chain.visit.current())
            succeeded(page, chain.successText);
    }
    --_running;
    Q_EMIT runningChanged();
}

QCoro::Task<> AfterAcceptance::_run(QPointer<ReviewController> page, Chain chain)
{
    if (page)
        page->markAccepted();
    // The movement's own tail, whatever happens next: the gate at once, then each record
    // in turn; a record that fails is logged only.
    ReviewGate::notify(chain.gate);
    // The next record is sent only once the previous one is answered or has failed. sendRecord
    // catches its own exceptions, so one failure does not hold back the rest.
    for (const MiscEquipmentRecord &record : chain.records)
        co_await sendRecord(record);
    if (!chain.receipts) {
        succeeded(page, chain.successText);
        co_return;
    }

    // nullopt means the data is no array. An array without containers gives an empty list instead,
    // and the chain goes on with it.
    const std::optional<QJsonArray> ids = containerIds(chain.receipts->movementData);
    if (!ids) {
        qCWarning(lcUi) << "The accepted movement named no recorded equipment: no receipts to ask for";
        succeeded(page, chain.successText);
        co_return;
    }
    // A visit that is over has nobody left to take its receipts.
    if (!stillReviewed(chain.visit)) {
        qCInfo(lcUi) << "The visit ended before its receipts were asked for";
        co_return;
    }
    co_await wait(receiptWaitMs(chain.receipts->waitMs), preparingText);
    // Checked again because the wait takes seconds (10000 or 13000 ms), long enough for the visit
    // to be reset or to leave the review page.
    if (!stillReviewed(chain.visit)) {
        qCInfo(lcUi) << "The visit ended while its receipts were prepared";
        co_return;
    }

    const QJsonObject request = receiptRequest(*ids, chain.receipts->movementType);
    const QJsonValue answer = co_await ConfigApiService::getEquipmentReceipts(request);
    const QStringList urls = receiptUrls(answer);
    // A refused answer, a malformed one and one without any URL all arrive here as an empty list
    // and end with the success alert.
    if (urls.isEmpty()) {
        qCWarning(lcUi) << "No receipt to show for the accepted movement";
        succeeded(page, chain.successText);
        co_return;
    }
    if (!openReceipts(chain.visit, urls))
        qCInfo(lcUi) << "The visit ended before its receipts came";
}

QCoro::Task<> AfterAcceptance::sendRecord(MiscEquipmentRecord record)
{
    const char *form = record.form == MiscEquipmentRecord::Form::add ? "add" : "update";
    try {
        // The record is a by-value parameter, so its body lives in this coroutine's frame until
        // the answer is in.
        const ReviewEnvelope answer = ReviewEnvelope::read(co_await record.send());
        if (!answer.accepted())
            qCWarning(lcUi).noquote() << "Miscellaneous equipment" << form << "not accepted:"
                                      << answer.failureText(ReviewEnvelope::FailureRule::firstErrorThenMessages,
                                                            QStringLiteral("no reason given"));
    } catch (const std::exception &e) {
        qCWarning(lcUi).noquote() << "Miscellaneous equipment" << form << "failed:" << QString::fromUtf8(e.what());
    } catch (...) {
        qCWarning(lcUi) << "Miscellaneous equipment" << form << "failed";
    }
}

QCoro::Task<> AfterAcceptance::wait(int ms, QString status)
{
    LoadingOverlay *overlay = LoadingOverlay::instance();
    if (!status.isEmpty())
        overlay->show(status);
    // The coroutine frame owns the shot until the wait is over; the timer callback only borrows
    // the raw pointer to finish it.
    auto shot = std::make_unique<OneShot>();
    OneShot *raw = shot.get();
    ReviewController::clock()->singleShot(ms, raw, [raw] { raw->finish(true); });
    co_await raw->wait();
    // Pairs with the show above under the same condition, so a wait without a status leaves an
    // overlay shown by others alone.
    if (!status.isEmpty())
        overlay->dismiss();
}

std::optional<QJsonArray> AfterAcceptance::containerIds(const QJsonValue &data)
{
    if (!data.isArray())
        return std::nullopt;
    QJsonArray ids;
    const QString container = equipmentTypeCode(EquipmentType::container);
    for (const QJsonValue &item : data.toArray()) {
        const QJsonObject o = item.toObject();
        // The type must match exactly: a CONTAINER item with id 7 followed by an item of another
        // type with id 8 gives [7].
        if (o.value("equipmentType") == QJsonValue(container) && Json::isPresent(o, "id"))
            ids.append(o.value("id"));
    }
    return ids;
}

QJsonObject AfterAcceptance::receiptRequest(const QJsonArray &ids, const QString &movementType)
{
    return QJsonObject{{"equipmentIds", ids}, {"movementType", movementType}};
}

QStringList AfterAcceptance::receiptUrls(const QJsonValue &answer)
{
    const ReviewEnvelope envelope = ReviewEnvelope::read(answer);
    if (!envelope.accepted())
        return {};
    QStringList urls;
    for (const QJsonValue &item : envelope.dataList().value_or(QJsonArray())) {
        const QString url = ReviewMaps::textOf(item.toObject().value("receiptUrl"));
        // Trimming only decides whether the URL is blank; the text is stored as it came.
        if (!url.trimmed().isEmpty())
            urls.append(url);
    }
    return urls;
}

bool AfterAcceptance::openReceipts(const ReviewVisit &visit, const QStringList &urls)
{
    // A visit that was reset meanwhile has a new driver at the kiosk; one that left the
    // review page is no longer waiting for its receipts.
    if (!stillReviewed(visit))
        return false;
    // The URLs are stored before the page changes, so the receipt page finds them when it opens.
    visit.appState->setReceiptPdfUrls(urls);
    visit.appState->updatePageInfo(AppState::receiptsPage);
    return true;
}

void AfterAcceptance::succeeded(const QPointer<ReviewController> &page, const QString &text)
{
    if (page)
        page->_showAlert(AlertType::success, text);
}

void AfterAcceptance::setReceiptWaitForTests(int ms)
{
    // A negative value becomes 0, which restores the named waits.
    gWaitForTests = qMax(0, ms);
}

int AfterAcceptance::receiptWaitMs(int namedMs)
{
    // With an override of 50, both 10000 and 13000 become 50.
    return gWaitForTests > 0 ? gWaitForTests : namedMs;
}
