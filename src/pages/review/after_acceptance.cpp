// AfterAcceptance: the chain after an accepted container movement.
#include "after_acceptance.h"

#include "config_api_service.h"
#include "json_util.h"
#include "log.h"
#include "navigation_helper.h"
#include "review_envelope.h"
#include "review_maps.h"
#include "visit_codes.h"

#include <QQmlEngine>
#include <exception>

namespace {
int gWaitForTests = 0;

// The visit of the chain is still the one on the review page: nobody has reset it or moved on.
bool stillReviewed(const ReviewVisit &visit)
{
    return visit.current() && visit.appState->page() == NavigationHelperState::reviewPage;
}
} // namespace

AfterAcceptance::AfterAcceptance(QObject *parent) : QObject(parent) {}

AfterAcceptance *AfterAcceptance::instance()
{
    static AfterAcceptance *a = [] {
        auto *chain = new AfterAcceptance(nullptr);
        QQmlEngine::setObjectOwnership(chain, QQmlEngine::CppOwnership);
        return chain;
    }();
    return a;
}

void AfterAcceptance::setReceiptWaitForTests(int ms)
{
    gWaitForTests = qMax(0, ms);
}

int AfterAcceptance::receiptWaitMs(int namedMs)
{
    return gWaitForTests > 0 ? gWaitForTests : namedMs;
}

std::optional<QJsonArray> AfterAcceptance::containerIds(const QJsonValue &data)
{
    if (!data.isArray())
        return std::nullopt;
    QJsonArray ids;
    const QString container = equipmentTypeCode(EquipmentType::container);
    for (const QJsonValue &item : data.toArray()) {
        const QJsonObject o = item.toObject();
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
        if (!url.trimmed().isEmpty())
            urls.append(url);
    }
    return urls;
}

QCoro::Task<> AfterAcceptance::run(QPointer<ReviewController> page, Alert alert, Chain chain)
{
    if (!alert)
        alert = [](AlertType, const QString &) {};
    ++_running;
    Q_EMIT runningChanged();
    try {
        co_await _run(page, alert, chain);
    } catch (const std::exception &e) {
        qCWarning(lcUi).noquote() << "After the accepted movement:" << QString::fromUtf8(e.what());
        if (alert && chain.visit.current())
            alert(AlertType::success, chain.noReceiptText);
    } catch (...) {
        qCWarning(lcUi) << "After the accepted movement: failed";
        if (alert && chain.visit.current())
            alert(AlertType::success, chain.noReceiptText);
    }
    --_running;
    Q_EMIT runningChanged();
}

QCoro::Task<> AfterAcceptance::_run(QPointer<ReviewController> page, Alert alert, Chain chain)
{
    // The movement's own tail: it runs whatever happens next.
    co_await ReviewController::afterAcceptance(page, chain.gate, chain.records);

    const std::optional<QJsonArray> ids = containerIds(chain.movementData);
    if (!ids) {
        qCWarning(lcUi) << "The accepted movement named no recorded equipment: no receipts to ask for";
        alert(AlertType::success, chain.noReceiptText);
        co_return;
    }
    // A visit that is over has nobody left to take its receipts.
    if (!stillReviewed(chain.visit)) {
        qCInfo(lcUi) << "The visit ended before its receipts were asked for";
        co_return;
    }
    co_await ReviewController::wait(receiptWaitMs(chain.waitMs), preparingText);
    if (!stillReviewed(chain.visit)) {
        qCInfo(lcUi) << "The visit ended while its receipts were prepared";
        co_return;
    }

    const QJsonObject request = receiptRequest(*ids, chain.receiptMovementType);
    const QJsonValue answer = co_await ConfigApiService::getEquipmentReceipts(request);
    const QStringList urls = receiptUrls(answer);
    if (urls.isEmpty()) {
        qCWarning(lcUi) << "No receipt to show for the accepted movement";
        alert(AlertType::success, chain.noReceiptText);
        co_return;
    }
    if (!ReviewController::openReceipts(chain.visit, urls))
        qCInfo(lcUi) << "The visit ended before its receipts came";
}
