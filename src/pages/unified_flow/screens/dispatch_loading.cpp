// A driver's dispatched equipment and open yard move, loaded into the visit.
#include "dispatch_loading.h"

#include "app_state.h"
#include "config_api_service.h"
#include "detached_task.h"
#include "ingate_flow_state.h"
#include "json_text_form.h"
#include "json_util.h"
#include "log.h"
#include "visit_codes.h"

#include <cmath>

namespace DispatchLoading {

namespace {

// The key's value; absent reads as null (the key is still written, never removed).
QJsonValue valueOf(const QJsonObject &o, const char *key)
{
    return Json::nullWhenAbsent(o, QLatin1String(key));
}

QString textOf(const QJsonObject &o, const char *key)
{
    return Json::textForm(o.value(QLatin1String(key))).value_or(QString());
}

// The holder's rows map with at least count rows, each a map (anything else there reads
// as an empty row: it holds no keys to keep).
QJsonArray rowsWithAtLeast(const QJsonObject &rowsMap, qsizetype count)
{
    QJsonArray rows = rowsMap.value(QLatin1String("data")).toArray();
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (!rows.at(i).isObject())
            rows.replace(i, QJsonObject());
    while (rows.size() < count)
        rows.append(QJsonObject());
    return rows;
}

QJsonObject withRows(QJsonObject rowsMap, const QJsonArray &rows)
{
    if (!rowsMap.value(QLatin1String("currentIndex")).isDouble())
        rowsMap.insert(QLatin1String("currentIndex"), 0);
    rowsMap.insert(QLatin1String("data"), rows);
    return rowsMap;
}

} // namespace

QJsonValue madeWhole(const QJsonValue &value)
{
    double number = 0;
    switch (value.type()) {
    case QJsonValue::Undefined:
    case QJsonValue::Null:
        return QJsonValue::Null;
    case QJsonValue::Double:
        number = value.toDouble();
        break;
    case QJsonValue::String: {
        const QString text = value.toString();
        if (text.isEmpty())
            return text;
        bool ok = false;
        number = text.trimmed().toDouble(&ok);
        if (!ok)
            return QJsonValue::Null;
        break;
    }
    default:
        // A truth value, a map or a list does not read as a number.
        return QJsonValue::Null;
    }
    // "nan" and "inf" read as numbers but are none; rounding stays in double, so no
    // value is ever cast to an integer type it does not fit.
    if (!std::isfinite(number))
        return QJsonValue::Null;
    double whole = std::round(number);
    if (whole == 0)
        whole = 0; // no "-0"
    return QString::number(whole, 'f', 0);
}

QCoro::Task<> updateEquipmentDetailsFromDispatch(QPointer<AppState> app, QString driverId)
{
    if (!app)
        co_return;
    const quint64 generation = app->visitGeneration();
    const QJsonObject body{{"driverId", driverId}, {"status", inProgress}};
    const QJsonValue answer = co_await ConfigApiService::getDispatch(body);
    if (!app)
        co_return;
    if (app->visitGeneration() != generation) {
        qCInfo(lcFlow) << "Dispatch answer for an earlier visit dropped";
        co_return;
    }
    const QJsonObject envelope = answer.toObject();
    if (envelope.value(QLatin1String("success")) != QJsonValue(true))
        co_return;
    const QJsonArray records = envelope.value(QLatin1String("data")).toArray();
    if (records.isEmpty())
        co_return;
    dispatchEquipmentFormatter(app, records);
}

void startUpdateEquipmentDetailsFromDispatch(AppState *app, const QString &driverId)
{
    runDetached("Dispatch load", updateEquipmentDetailsFromDispatch(app, driverId), lcFlow());
}

void dispatchEquipmentFormatter(AppState *app, const QJsonArray &records)
{
    if (!app)
        return;
    const QJsonObject rowsMap = app->visitEquipment();
    QJsonArray rows = rowsWithAtLeast(rowsMap, records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QJsonObject record = records.at(i).toObject();
        const QJsonObject container = record.value(QLatin1String("containerDetails")).toObject();
        QJsonObject row = rows.at(i).toObject();
        row.insert("bookingNumber", valueOf(record, "bookingNumber"));
        row.insert("fromLocation", valueOf(record, "pickUpLocation"));
        row.insert("customerName", valueOf(record, "customerCode"));
        row.insert("line", valueOf(record, "shippingLine"));
        row.insert("equipmentSize", valueOf(record, "containerSize"));
        row.insert("containerNumber", valueOf(container, "containerNumber"));
        row.insert("equipmentNumber", valueOf(container, "containerNumber"));
        row.insert("equipmentStatus", valueOf(container, "containerStatus"));
        row.insert("sealNumber", valueOf(container, "sealNumber"));
        row.insert("tare", madeWhole(container.value(QLatin1String("tareWeight"))));
        row.insert("maxWeight", madeWhole(container.value(QLatin1String("maxGrossWeight"))));
        rows.replace(i, row);
    }
    app->updateEquipmentDetails(withRows(rowsMap, rows));
}

void equipmentDataFormatter(AppState *app, IngateFlowState *visit, const QJsonArray &records)
{
    if (!app || !visit)
        return;
    // From here on the visit is the open move: a dispatch answer still on its way must
    // not mix its containers into it.
    app->advanceVisitGeneration();

    QJsonObject movement;
    // Only the first record carries the movements.
    const QJsonObject first = records.isEmpty() ? QJsonObject() : records.at(0).toObject();
    const QJsonArray movements = first.value(QLatin1String("movements")).toArray();
    for (const QJsonValue &m : movements) {
        const QJsonObject candidate = m.toObject();
        if (candidate.value(QLatin1String("movementType")) == QJsonValue(yardMoveSpaced)) {
            movement = candidate;
            break;
        }
    }
    visit->updateDriverDetailsMap(QJsonObject{
        {"transportationNumberId", textOf(movement, "transportationCompanyId")},
        {"transportationNumber", textOf(movement, "transportationNumber")},
        {"fromLocation", textOf(movement, "fromLocation")},
        {"toLocation", app->terminal()},
    });

    QStringList chassis;
    QList<QJsonObject> containers;
    for (const QJsonValue &v : records) {
        const QJsonObject record = v.toObject();
        const QJsonValue kind = record.value(QLatin1String("equipmentType"));
        if (kind == QJsonValue(chassisKind)) {
            // A chassis without a number has nothing to record.
            const QString number = textOf(record, "equipmentNumber");
            if (!number.isEmpty())
                chassis.append(number);
        } else if (kind == QJsonValue(containerKind)) {
            containers.append(record);
        }
    }
    app->updateChassisNumbers(chassis);
    if (containers.isEmpty())
        return;

    // Fresh rows, one per container: an abandoned visit's rows must not reach this review.
    QJsonArray rows;
    for (const QJsonObject &record : containers) {
        QJsonObject row = record;
        row.insert("equipmentId", valueOf(record, "id"));
        row.insert("equipmentNumber", valueOf(record, "equipmentNumber"));
        row.insert("containerNumber", valueOf(record, "equipmentNumber"));
        row.insert("customerName", textOf(record, "lastCustomer"));
        row.insert("referenceNumber", textOf(record, "lastReferenceNumber"));
        row.insert("isValidatedByDriver", false);
        row.insert("isScheduled", true);
        row.insert("sealNumber", textOf(record, "currentSealNumber"));
        rows.append(row);
    }
    app->updateEquipmentDetails(QJsonObject{{"currentIndex", 0}, {"data", rows}});
}

} // namespace DispatchLoading
