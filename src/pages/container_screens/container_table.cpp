// ContainerTable: the cells of the container review pages' table.
#include "container_table.h"

#include "movement_details.h"

#include <QJsonObject>
#include <QVariantMap>

namespace {

// The keys of the plain text columns, in column order; the last column has none.
const QStringList &cellKeys()
{
    static const QStringList keys{"containerNumber", "equipmentSize", "equipmentStatus", "line",
                                  "maxWeight",       "tare",          "sealNumber",      "referenceNumber"};
    return keys;
}

// QJsonObject::value() gives Undefined for a missing key and Null for a stored null, so both are
// tested. An empty string is not absent and goes on to displayText().
bool absent(const QJsonValue &value)
{
    return value.isNull() || value.isUndefined();
}

} // namespace

const QStringList &ContainerTable::headers()
{
    static const QStringList h{"Container Number", "Container Size", "Is Loaded or Empty?",
                               "Shipping Line",    "Max Wt.(KG)",    "Tare Wt.(KG)",
                               "Seal Number",      "Reference #",    "Damaged?"};
    return h;
}

ContainerTable::Cell ContainerTable::cell(const QJsonValue &row, int column)
{
    const QJsonObject map = row.toObject();
    // There are eight keys for nine headers: columns 0 to 7 return here, and column 8 falls
    // through to the damage cell.
    if (column >= 0 && column < cellKeys().size()) {
        const QJsonValue value = map.value(cellKeys().at(column));
        return {absent(value) ? notAvailable : MovementDetails::displayText(value), textColor, false};
    }
    // Only an empty container is checked for damage.
    const QJsonValue status = map.value("equipmentStatus");
    // Case and outer spaces do not matter, so " empty " passes. A missing or non-string status
    // gives "N/A".
    if (!status.isString() || status.toString().trimmed().toUpper() != QLatin1String("EMPTY"))
        return {notAvailable, textColor, false};
    // Only a JSON true counts as damaged; a missing flag, a null or the text "true" gives "No".
    const bool damaged = map.value("isDamaged") == QJsonValue(true);
    return {damaged ? yes : no, damaged ? damagedColor : undamagedColor, true};
}

ContainerTable::ContainerTable(QObject *parent) : QObject(parent)
{
    // Building without data still gives the view nine columns with their headers and no cells.
    build();
}

void ContainerTable::setData(const QJsonArray &data)
{
    if (data == _data)
        return;
    _data = data;
    // The columns must be rebuilt before the signal, since dataChanged also announces columns and
    // rowCount.
    build();
    Q_EMIT dataChanged();
}

void ContainerTable::build()
{
    _columns.clear();
    // Turns the rows into columns: two data rows give nine entries of two cells each, with the row
    // order kept in every column.
    for (int c = 0; c < headers().size(); ++c) {
        QVariantList cells;
        for (const QJsonValue &row : _data) {
            const Cell x = cell(row, c);
            cells.append(QVariantMap{{"text", x.text}, {"color", x.color}, {"bold", x.bold}});
        }
        _columns.append(QVariantMap{{"header", headers().at(c)}, {"cells", cells}});
    }
}
