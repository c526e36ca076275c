// The list of a receipt page's downloaded receipts and their previews.
#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// The receipts of one page, one row per downloaded receipt in URL order: its file, its
// preview (PNG bytes) or none, and whether making the preview failed. One row holds all
// three, so they stay index-aligned.
class ReceiptListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { NumberRole = Qt::UserRole + 1, PathRole, PreviewUrlRole, HasPreviewRole, PreviewFailedRole };

    struct Row
    {
        QString path;
        std::optional<QByteArray> preview;
        bool previewFailed = false;
        quint64 generation = 0; // changes with the preview, so the view asks for the new one
    };

    // owner names this page's previews in the image provider.
    explicit ReceiptListModel(quint64 owner, QObject *parent = nullptr);
    ~ReceiptListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_rows.size()); }
    const Row &at(int index) const { return _rows.at(index); }
    void clear();
    void append(const QString &path);
    // Sets the preview of a row: the bytes, or none with the failed flag.
    void setPreview(int index, std::optional<QByteArray> png);
    // "image://receiptpreview/<owner>/<index>/<generation>", or empty without a preview.
    QString previewUrl(int index) const;

Q_SIGNALS:
    void countChanged();

private:
    quint64 _owner;
    QList<Row> _rows;
};
