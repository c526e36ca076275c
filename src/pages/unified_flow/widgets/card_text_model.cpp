// The texts of an equipment step's cards.
#include "card_text_model.h"

#include "ingate_flow_state.h"

// Holds one row per equipment card, each with a serial and one TextController per field name, and
// exposes them to QML as roles. Texts live here, while the item of a row is read from the visit on
// demand, so the visit's changed signal only has to announce the item role anew. The controllers
// are children of the model, which frees any that remain. The visit may be null.
CardTextModel::CardTextModel(QStringList fields, IngateFlowState *visit, QObject *parent)
    : QAbstractListModel(parent), _fields(std::move(fields)), _visit(visit)
{
    if (visit)
        connect(visit, &IngateFlowState::changed, this, &CardTextModel::itemsChanged);
}

CardTextModel::~CardTextModel() = default;

int CardTextModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant CardTextModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const Row &row = _rows.at(index.row());
    if (role == ItemRole) {
        // Cards and items change separately, so a row can briefly lack an item; a default one
        // keeps the role's type stable for the view.
        if (!_visit || index.row() >= _visit->equipmentList().size())
            return QVariant::fromValue(EquipmentData{});
        return QVariant::fromValue(_visit->equipmentList().at(index.row()));
    }
    if (role == SerialRole)
        return QVariant::fromValue(row.serial);
    // Field roles are consecutive from FirstFieldRole, as in roleNames(): FirstFieldRole + 1 is
    // field 1. A role below the start gives a negative number and is refused.
    const int field = role - FirstFieldRole;
    if (field >= 0 && field < int(row.texts.size()))
        return QVariant::fromValue(row.texts.at(size_t(field)));
    return {};
}

QHash<int, QByteArray> CardTextModel::roleNames() const
{
    QHash<int, QByteArray> names{{ItemRole, "item"}, {SerialRole, "serial"}};
    for (int i = 0; i < _fields.size(); ++i)
        names.insert(FirstFieldRole + i, _fields.at(i).toUtf8());
    return names;
}

TextController *CardTextModel::controller(int row, int field) const
{
    if (row < 0 || row >= count() || field < 0 || field >= _fields.size())
        return nullptr;
    return _rows.at(row).texts.at(size_t(field));
}

TextController *CardTextModel::controllerAt(int row, const QString &field) const
{
    // An unknown name gives index -1, which controller() answers with null.
    return controller(row, int(_fields.indexOf(field)));
}

QString CardTextModel::text(int row, int field) const
{
    const TextController *c = controller(row, field);
    return c ? c->text() : QString();
}

void CardTextModel::setText(int row, int field, const QString &text)
{
    if (TextController *c = controller(row, field))
        c->setText(text);
}

QStringList CardTextModel::texts(int row) const
{
    QStringList out;
    for (int f = 0; f < _fields.size(); ++f)
        out.append(text(row, f));
    return out;
}

CardTextModel::Row CardTextModel::makeRow(const QStringList &texts)
{
    Row row;
    // The serial stays with the card when rows above it are removed, so rowOf() can find it again
    // after its row number has changed.
    row.serial = _nextSerial++;
    for (int f = 0; f < _fields.size(); ++f) {
        auto *c = new TextController(this);
        // value() gives an empty text when the list is shorter than the fields.
        c->setText(texts.value(f));
        row.texts.push_back(c);
    }
    return row;
}

void CardTextModel::insertCard(int row, const QStringList &texts)
{
    // With two cards, row 5 becomes 2 (append) and row -1 becomes 0.
    row = std::clamp(row, 0, count());
    beginInsertRows(QModelIndex(), row, row);
    _rows.insert(row, makeRow(texts));
    endInsertRows();
    Q_EMIT countChanged();
}

void CardTextModel::followItems(const QList<EquipmentData> &items,
                                const std::function<QStringList(const EquipmentData &)> &textsOf)
{
    // Only the length is matched, at the end of the list: with one card and three items, cards are
    // added for items 1 and 2, and card 0 keeps its texts. Removing a middle item therefore needs
    // removeCard() with its index, or the wrong card would go.
    while (count() < items.size())
        appendCard(textsOf(items.at(count())));
    while (count() > items.size())
        removeCard(count() - 1);
}

void CardTextModel::removeCard(int row)
{
    if (row < 0 || row >= count())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    const Row gone = _rows.takeAt(row);
    endRemoveRows();
    // Later: a field of the removed card may still be reading its controller this turn.
    for (TextController *c : gone.texts)
        c->deleteLater();
    Q_EMIT countChanged();
}

void CardTextModel::resetCards(const QList<QStringList> &rows)
{
    beginResetModel();
    // The old rows are kept aside so that their controllers outlive the reset, and are released
    // later as in removeCard().
    QList<Row> old = std::move(_rows);
    _rows.clear();
    for (const QStringList &texts : rows)
        _rows.append(makeRow(texts));
    endResetModel();
    for (const Row &r : std::as_const(old))
        for (TextController *c : r.texts)
            c->deleteLater();
    Q_EMIT countChanged();
}

quint64 CardTextModel::serial(int row) const
{
    return row >= 0 && row < count() ? _rows.at(row).serial : 0;
}

std::optional<int> CardTextModel::rowOf(quint64 serial) const
{
    for (int i = 0; i < count(); ++i)
        if (_rows.at(i).serial == serial)
            return i;
    return std::nullopt;
}

void CardTextModel::itemsChanged()
{
    // The visit's signal does not say which item changed, so all rows are announced, but for the
    // item role alone. Without cards there is no valid index range to report.
    if (count() > 0)
        Q_EMIT dataChanged(index(0), index(count() - 1), {ItemRole});
}
