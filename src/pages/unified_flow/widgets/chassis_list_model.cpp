// The chassis fields of the chassis steps.
#include "chassis_list_model.h"

// Holds one controller per field, in row order, and keeps at least one field: the constructor adds
// an empty one for an empty list, and remove refuses the last. Adds and removes go through the
// begin and end calls a view follows, then countChanged, which also refreshes canAdd and
// canRemove. A longer list is taken whole, so with five fields add refuses until removals leave
// two.
ChassisListModel::ChassisListModel(const QStringList &numbers, QObject *parent) : QAbstractListModel(parent)
{
    for (const QString &number : numbers)
        _fields.append(makeField(number));
    if (_fields.isEmpty())
        _fields.append(makeField(QString()));
}

TextController *ChassisListModel::makeField(const QString &text)
{
    auto *field = new TextController(this);
    field->setText(text);
    return field;
}

int ChassisListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : count();
}

QVariant ChassisListModel::data(const QModelIndex &index, int role) const
{
    if (role != ChassisRole || index.parent().isValid())
        return {};
    // controller checks the range, so an index past the end gives an invalid value instead of
    // reading outside the list.
    TextController *field = controller(index.row());
    return field ? QVariant::fromValue(field) : QVariant();
}

QHash<int, QByteArray> ChassisListModel::roleNames() const
{
    return {{ChassisRole, "chassis"}};
}

TextController *ChassisListModel::controller(int row) const
{
    return row >= 0 && row < count() ? _fields.at(row) : nullptr;
}

QStringList ChassisListModel::texts() const
{
    QStringList out;
    for (const TextController *field : _fields)
        out.append(field->text());
    return out;
}

void ChassisListModel::setText(int row, const QString &text)
{
    if (TextController *field = controller(row))
        field->setText(text);
}

bool ChassisListModel::add()
{
    if (!canAdd())
        return false;
    // First and last new row are both the old count, which means one row appended; this must be
    // announced before the list grows.
    beginInsertRows(QModelIndex(), count(), count());
    _fields.append(makeField(QString()));
    endInsertRows();
    Q_EMIT countChanged();
    return true;
}

bool ChassisListModel::remove(int row)
{
    if (!canRemove() || !controller(row))
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    TextController *gone = _fields.takeAt(row);
    endRemoveRows();
    // Its field may still be drawn until the view has dropped the row.
    gone->deleteLater();
    Q_EMIT countChanged();
    return true;
}
