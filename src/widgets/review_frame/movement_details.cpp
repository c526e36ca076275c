// MovementDetails: the rows of the review pages' driver and trucking panel.
#include "movement_details.h"

#include "json_util.h"

#include <QStringList>
#include <QVariantMap>

namespace {

// Turns a review map into rows of label, value and visibility for QML. The row getters work from
// _details on each read: the static row functions look the values up by key, displayText() gives
// each JSON type a text, and toVariant() repacks the rows as maps. No rows are cached, so
// setDetails() only has to replace the map and emit its signal.
QString text(const QJsonObject &details, const char *key)
{
    // An absent key reads as "": displayText of an undefined value.
    return MovementDetails::displayText(details.value(QLatin1String(key)));
}

// Makes a row that may be hidden: its key must be present, and its value must not be empty unless
// evenEmpty is set. With "" under both keys, the Chassis Number row is shown blank while the
// Customer row is hidden. A null value reads as "null" and therefore counts as not empty.
MovementDetails::Row optionalRow(const QJsonObject &details, const char *label, const char *key, bool evenEmpty)
{
    const QString value = text(details, key);
    const bool present = details.contains(QLatin1String(key));
    return {QLatin1String(label), value, present && (evenEmpty || !value.isEmpty())};
}

QVariantList toVariant(const QList<MovementDetails::Row> &rows)
{
    QVariantList out;
    // Hidden rows are passed on with shown set to false, not dropped, so the positions stay the
    // same.
    for (const MovementDetails::Row &r : rows)
        out.append(QVariantMap{{"label", r.label}, {"value", r.value}, {"shown", r.shown}});
    return out;
}

} // namespace

// Calls itself for the entries of lists and maps, so nested values follow the same rules: a map
// holding [true, null] under "a" reads "{a: [true, null]}". Texts get no quotes at any depth.
QString MovementDetails::displayText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return Json::numberText(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Undefined:
        return QString();
    case QJsonValue::Array: {
        QStringList items;
        for (const QJsonValue &v : value.toArray())
            items.append(displayText(v));
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case QJsonValue::Object: {
        QStringList items;
        const QJsonObject o = value.toObject();
        // QJsonObject iterates in key order, so the text does not depend on the order of
        // insertion.
        for (auto it = o.constBegin(); it != o.constEnd(); ++it)
            items.append(it.key() + QStringLiteral(": ") + displayText(it.value()));
        return QLatin1Char('{') + items.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    }
    return QString();
}

QList<MovementDetails::Row> MovementDetails::personalRowsFor(const QJsonObject &d)
{
    return {
        {"First Name", text(d, "firstName")},
        {"Last Name", text(d, "lastName")},
        {"Phone Number", text(d, "driverPhoneNumber")},
        {"Port Pass", text(d, "portPassNumber")},
        {"Driver License", text(d, "driverLicenseNumber")},
    };
}

QList<MovementDetails::Row> MovementDetails::truckingRowsFor(const QJsonObject &d)
{
    // The first two rows keep Row's default of being shown, even without values: with neither
    // company key present the text is " ()".
    return {
        {"Company", text(d, "transportationCompanyCode") + QStringLiteral(" (") + text(d, "transportationCompanyName") +
                        QLatin1Char(')')},
        {"Truck Number", text(d, "transportationNumber")},
        optionalRow(d, "Customer", "customerName", false),
        optionalRow(d, "Chassis Number", "chassisNumber", true),
        optionalRow(d, "Equipment Status", "equipmentStatus", true),
        optionalRow(d, "Trailer Number", "trailerNumber", true),
        optionalRow(d, "License Plate", "licensePlate", false),
        optionalRow(d, "Reference #", "referenceNumber", false),
        optionalRow(d, "Seal Number(s)", "sealNumber", false),
    };
}

void MovementDetails::setDetails(const QJsonObject &details)
{
    if (details == _details)
        return;
    _details = details;
    Q_EMIT detailsChanged();
}

QVariantList MovementDetails::personalRows() const
{
    return toVariant(personalRowsFor(_details));
}

QVariantList MovementDetails::truckingRows() const
{
    return toVariant(truckingRowsFor(_details));
}
