// StraightTruckDetailsPanel: the rows of the straight-truck panel.
#include "straight_truck_details_panel.h"

#include "review_maps.h"
#include "review_texts.h"

#include <QJsonArray>
#include <QStringList>
#include <QVariantMap>

namespace {

// The seal list joined with ", "; "" for an empty or missing list, so the row shows "-".
QJsonValue sealText(const QJsonValue &seals)
{
    // toArray() gives an empty array for anything that is not a list, so the loop needs no type
    // check. The seals "A1" and "B2" become "A1, B2".
    QStringList parts;
    for (const QJsonValue &seal : seals.toArray())
        parts.append(ReviewMaps::textOf(seal));
    return parts.join(QStringLiteral(", "));
}

// Turns each row into a map, which QML can read by key; a plain struct such as Row offers it no
// properties.
QVariantList forView(const QList<StraightTruckDetailsPanel::Row> &rows)
{
    QVariantList out;
    for (const StraightTruckDetailsPanel::Row &row : rows)
        out.append(QVariantMap{{"label", row.label}, {"value", row.value.toVariant()}});
    return out;
}

} // namespace

QList<StraightTruckDetailsPanel::Row> StraightTruckDetailsPanel::leftRowsFor(const QJsonObject &details, bool outgate)
{
    // A row is made even when its key is missing: it then holds an undefined value and the panel
    // keeps its layout. There are two rows at the in-gate and four at the out-gate.
    QList<Row> rows{{QStringLiteral("Equipment Number"), details.value("equipmentNumber")},
                    {QStringLiteral("License Plate"), details.value("licensePlate")}};
    if (outgate) {
        rows.append({QStringLiteral("Equipment Status"), details.value("equipmentStatus")});
        rows.append({QStringLiteral("Seal Numbers"), sealText(details.value("sealNumbers"))});
    }
    return rows;
}

QList<StraightTruckDetailsPanel::Row> StraightTruckDetailsPanel::rightRowsFor(const QJsonObject &details)
{
    return {{QStringLiteral("Customer"), details.value("customerName")},
            {QStringLiteral("Reference Number"), details.value("referenceNumber")}};
}

QString StraightTruckDetailsPanel::shown(const Row &row)
{
    return ReviewTexts::detail(row.value);
}

void StraightTruckDetailsPanel::setDetails(const QJsonObject &details)
{
    // Setting equal details emits nothing, so bindings are not evaluated again without need.
    if (details == _details)
        return;
    _details = details;
    Q_EMIT changed();
}

void StraightTruckDetailsPanel::setOutgate(bool outgate)
{
    if (outgate == _outgate)
        return;
    _outgate = outgate;
    // changed also covers leftRows, which gains or loses the status and seal rows with this flag.
    Q_EMIT changed();
}

QVariantList StraightTruckDetailsPanel::leftRows() const
{
    // The rows are made anew from the stored details at each read, so the setters only store and
    // signal, and there is no cached list to keep in step.
    return forView(leftRowsFor(_details, _outgate));
}

QVariantList StraightTruckDetailsPanel::rightRows() const
{
    return forView(rightRowsFor(_details));
}
