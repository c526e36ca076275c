// The reprint screen's state.
#include "print_receipts_by_equipment.h"

#include "config_api_service.h"
#include "detached_task.h"
#include "dialog_host.h"
#include "log.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariantMap>

QString PrintReceiptsByEquipmentState::printLabelFor(int count)
{
    return QStringLiteral("Print Receipts (%1)").arg(count);
}

PrintReceiptsByEquipmentState::Reading PrintReceiptsByEquipmentState::readAnswer(const QJsonValue &answer)
{
    const QJsonObject map = answer.toObject();
    // The client's own failures (no connection, an error status, an unreadable or empty
    // body) arrive here too, as a map whose success is not true or as no map at all.
    if (map.value(QStringLiteral("success")) != QJsonValue(true) || !map.contains(QStringLiteral("data"))) {
        const QJsonValue detail = map.value(QStringLiteral("errorDetail"));
        const QString text = detail.isString() ? detail.toString().trimmed() : QString();
        return {{}, text.isEmpty() ? failedText : text};
    }
    QStringList urls;
    const QJsonValue data = map.value(QStringLiteral("data"));
    if (data.isArray()) {
        for (const QJsonValue &item : data.toArray()) {
            if (!item.isObject())
                return {{}, QStringLiteral("Error: a receipt item is not an object")};
            const QJsonValue url = item.toObject().value(QStringLiteral("receiptUrl"));
            if (url.isUndefined() || url.isNull())
                continue;
            if (!url.isString())
                return {{}, QStringLiteral("Error: a receipt URL is not a text")};
            // A URL two items share is kept twice: each is a receipt the driver asked for.
            if (!url.toString().isEmpty())
                urls << url.toString();
        }
    }
    if (urls.isEmpty())
        return {{}, noReceiptsText};
    return {urls, {}};
}

PrintReceiptsByEquipmentState::PrintReceiptsByEquipmentState(QObject *parent) : QObject(parent)
{
    // A page layer closed by someone else (every layer closed at once) is no longer ours
    // to close, and no longer stands in the way of another print.
    connect(DialogHost::instance(), &DialogHost::closed, this, [this](int id) {
        if (id == 0 || id != _receiptLayerId)
            return;
        _receiptLayerId = 0;
        Q_EMIT receiptLayerIdChanged();
    });
}

PrintReceiptsByEquipmentState::~PrintReceiptsByEquipmentState()
{
    if (_receiptLayerId != 0)
        DialogHost::instance()->close(std::exchange(_receiptLayerId, 0));
}

QString PrintReceiptsByEquipmentState::printLabel() const
{
    return _isLoading ? processingLabel : printLabelFor(int(_equipmentNumbers.size()));
}

void PrintReceiptsByEquipmentState::setReceiptPage(QQmlComponent *component)
{
    if (_receiptPage == component)
        return;
    _receiptPage = component;
    Q_EMIT receiptPageChanged();
}

void PrintReceiptsByEquipmentState::_addEquipmentNumber()
{
    // The field takes any text as typed (a scanner may type lower case); the list holds it
    // trimmed and in capitals.
    if (_isLoading)
        return;
    const QString number = _equipmentController.text().trimmed().toUpper();
    if (number.isEmpty()) {
        _feedback.toast(emptyNumberText);
        return;
    }
    if (_equipmentNumbers.contains(number)) {
        _feedback.toast(duplicateText);
        return;
    }
    setNumbers(_equipmentNumbers + QStringList{number});
    _equipmentController.clear();
}

void PrintReceiptsByEquipmentState::_removeEquipmentNumber(const QString &number)
{
    if (_isLoading)
        return;
    QStringList numbers = _equipmentNumbers;
    numbers.removeAll(number);
    setNumbers(numbers);
}

void PrintReceiptsByEquipmentState::_clearAll()
{
    if (_isLoading)
        return;
    setNumbers({});
    _equipmentController.clear();
}

void PrintReceiptsByEquipmentState::_printReceipts()
{
    runDetached("Receipt reprint", printReceipts(), lcPrint());
}

QCoro::Task<> PrintReceiptsByEquipmentState::printReceipts()
{
    // One request at a time, and none under an open receipt page.
    if (_isLoading || _receiptLayerId != 0)
        co_return;
    if (_equipmentNumbers.isEmpty()) {
        _feedback.toast(emptyListText);
        co_return;
    }
    setLoading(true);
    _feedback.busy(fetchingStatus);
    const QStringList numbers = _equipmentNumbers;
    QJsonArray body;
    for (const QString &n : numbers)
        body.append(n);
    qCInfo(lcPrint).noquote()
        << QStringLiteral("Reprint: asking for the receipts of %1 equipment number(s)").arg(numbers.size());

    QPointer guard(this);
    const QJsonValue answer = co_await ConfigApiService::getEquipmentReceiptByEquipmentNumber(body);
    // Closed meanwhile ("Back to Main"): the answer opens nothing. The feedback went with
    // the screen, and the busy overlay with it.
    if (!guard)
        co_return;
    _feedback.dismissBusy();

    const Reading reading = readAnswer(answer);
    if (!reading.error.isEmpty()) {
        qCInfo(lcPrint).noquote() << "Reprint: no receipt to open:" << reading.error;
        _feedback.errorNotice(reading.error);
    } else if (!openReceiptPage(reading.urls)) {
        _feedback.errorNotice(QStringLiteral("Error: the receipt page could not be opened"));
    } else {
        qCInfo(lcPrint).noquote() << QStringLiteral("Reprint: opening %1 receipt(s)").arg(reading.urls.size());
    }
    setLoading(false);
    Q_EMIT requestEnded();
}

bool PrintReceiptsByEquipmentState::openReceiptPage(const QStringList &urls)
{
    if (!_receiptPage) {
        qCWarning(lcPrint) << "Reprint: no receipt page to open";
        return false;
    }
    // The page reads the URLs as it is made.
    _receiptUrls = urls;
    Q_EMIT receiptUrlsChanged();
    _receiptLayerId = DialogHost::instance()->openComponent(_receiptPage, {}, DialogHost::PageLayer);
    Q_EMIT receiptLayerIdChanged();
    return true;
}

void PrintReceiptsByEquipmentState::_receiptPageCompleted()
{
    // Whatever is on top (a print dialog the page left at its time-out is closed by the
    // page itself), this closes the page's own layer.
    closeReceiptPage();
    _clearAll();
}

void PrintReceiptsByEquipmentState::closeReceiptPage()
{
    if (_receiptLayerId != 0)
        DialogHost::instance()->close(_receiptLayerId); // the closed() handler forgets it
}

void PrintReceiptsByEquipmentState::setLoading(bool on)
{
    if (_isLoading == on)
        return;
    _isLoading = on;
    Q_EMIT isLoadingChanged();
    Q_EMIT submitChanged();
}

void PrintReceiptsByEquipmentState::setNumbers(const QStringList &numbers)
{
    if (numbers == _equipmentNumbers)
        return;
    _equipmentNumbers = numbers;
    Q_EMIT equipmentNumbersChanged();
    Q_EMIT submitChanged();
}
