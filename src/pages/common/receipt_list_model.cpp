// The list of a receipt page's receipts.
#include "receipt_list_model.h"

#include "receipt_preview_provider.h"

#include <QImage>
#include <atomic>

namespace {

QString ownerPrefix(quint64 owner)
{
    return QString::number(owner) + QLatin1Char('/');
}

QString previewKey(quint64 owner, int index, quint64 generation)
{
    return ownerPrefix(owner) + QString::number(index) + QLatin1Char('/') + QString::number(generation);
}

quint64 nextGeneration()
{
    static std::atomic<quint64> n{0};
    return ++n;
}
} // namespace

ReceiptListModel::ReceiptListModel(quint64 owner, QObject *parent) : QAbstractListModel(parent), _owner(owner) {}

ReceiptListModel::~ReceiptListModel()
{
    ReceiptPreviewProvider::removeAll(ownerPrefix(_owner));
}

int ReceiptListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ReceiptListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const Row &row = _rows.at(index.row());
    switch (role) {
    case NumberRole:
        return index.row() + 1;
    case PathRole:
        return row.path;
    case PreviewUrlRole:
        return previewUrl(index.row());
    case HasPreviewRole:
        return row.preview.has_value();
    case PreviewFailedRole:
        return row.previewFailed;
    }
    return {};
}

QHash<int, QByteArray> ReceiptListModel::roleNames() const
{
    return {{NumberRole, "number"},
            {PathRole, "path"},
            {PreviewUrlRole, "previewUrl"},
            {HasPreviewRole, "hasPreview"},
            {PreviewFailedRole, "previewFailed"}};
}

void ReceiptListModel::clear()
{
    if (_rows.isEmpty())
        return;
    beginResetModel();
    _rows.clear();
    ReceiptPreviewProvider::removeAll(ownerPrefix(_owner));
    endResetModel();
    Q_EMIT countChanged();
}

void ReceiptListModel::append(const QString &path)
{
    beginInsertRows({}, count(), count());
    _rows.append(Row{path, std::nullopt, false, nextGeneration()});
    endInsertRows();
    Q_EMIT countChanged();
}

void ReceiptListModel::setPreview(int index, std::optional<QByteArray> png)
{
    if (index < 0 || index >= count())
        return;
    Row &row = _rows[index];
    ReceiptPreviewProvider::remove(previewKey(_owner, index, row.generation));
    row.generation = nextGeneration();
    row.previewFailed = !png.has_value();
    row.preview = std::move(png);
    if (row.preview) {
        // Bytes that do not decode leave no image: the view shows its broken-image tile.
        const QImage image = QImage::fromData(*row.preview, "PNG");
        if (!image.isNull())
            ReceiptPreviewProvider::put(previewKey(_owner, index, row.generation), image);
    }
    const QModelIndex at = this->index(index);
    Q_EMIT dataChanged(at, at);
}

QString ReceiptListModel::previewUrl(int index) const
{
    if (index < 0 || index >= count() || !_rows.at(index).preview)
        return {};
    return QStringLiteral("image://") + ReceiptPreviewProvider::providerId + QLatin1Char('/') +
           previewKey(_owner, index, _rows.at(index).generation);
}
