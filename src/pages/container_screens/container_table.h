// ContainerTable: the table of a visit's containers on the container review pages. The
// cells (text and colour) are worked out here; ContainerTable.qml only lays them out.
#pragma once

#include <QColor>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <qqmlintegration.h>

class ContainerTable : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ContainerTableCells)
    // The equipment row maps to show, one table row each, in list order.
    Q_PROPERTY(QJsonArray data READ data WRITE setData NOTIFY dataChanged)
    // [{header, cells: [{text, color, bold}]}], one entry per column, for the view.
    Q_PROPERTY(QVariantList columns READ columns NOTIFY dataChanged)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY dataChanged)

public:
    struct Cell
    {
        QString text;
        QColor color;
        bool bold = false;
        bool operator==(const Cell &) const = default;
    };

    static inline const QString notAvailable = QStringLiteral("N/A");
    static inline const QString yes = QStringLiteral("Yes");
    static inline const QString no = QStringLiteral("No");
    static inline const QColor textColor = QColor(0x00, 0x00, 0x00);
    static inline const QColor damagedColor = QColor(0xBD, 0x18, 0x26);
    static inline const QColor undamagedColor = QColor(0x28, 0xA7, 0x45);

    // The column headers, in order.
    static const QStringList &headers();
    // The cell of a row in a column (0 to 8): the row's value as text, "N/A" when the key is
    // absent or null; the last column tells whether an empty container is damaged. A row
    // that is no map reads as a map without keys.
    static Cell cell(const QJsonValue &row, int column);

    explicit ContainerTable(QObject *parent = nullptr);

    QJsonArray data() const { return _data; }
    void setData(const QJsonArray &data);
    QVariantList columns() const { return _columns; }
    int rowCount() const { return int(_data.size()); }

Q_SIGNALS:
    void dataChanged();

private:
    void build();

    QJsonArray _data;
    QVariantList _columns;
};
