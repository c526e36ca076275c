// StraightTruckDetailsPanel: the "Straight Truck Details" panel of the two straight-truck review
// pages, as two columns of rows (label and the review map's value) made from the review
// map; each row shows its value through ReviewDetailRow ("-" when blank).
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <qqmlintegration.h>

class StraightTruckDetailsPanel : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(StraightTruckDetailsRows)
    Q_PROPERTY(QJsonObject details READ details WRITE setDetails NOTIFY changed)
    // The out-gate page lists the status and the seals too.
    Q_PROPERTY(bool outgate READ outgate WRITE setOutgate NOTIFY changed)
    Q_PROPERTY(QVariantList leftRows READ leftRows NOTIFY changed)
    Q_PROPERTY(QVariantList rightRows READ rightRows NOTIFY changed)
    Q_PROPERTY(QString title MEMBER title CONSTANT)

public:
    struct Row
    {
        QString label;
        QJsonValue value; // as the review map holds it; the seals joined with ", "
        bool operator==(const Row &) const = default;
    };

    static inline const QString title = QStringLiteral("Straight Truck Details");

    static QList<Row> leftRowsFor(const QJsonObject &details, bool outgate);
    static QList<Row> rightRowsFor(const QJsonObject &details);
    // The text a row shows (ReviewTexts::detail of its value).
    static QString shown(const Row &row);

    using QObject::QObject;

    QJsonObject details() const { return _details; }
    void setDetails(const QJsonObject &details);
    bool outgate() const { return _outgate; }
    void setOutgate(bool outgate);
    // [{label, value}] for the view.
    QVariantList leftRows() const;
    QVariantList rightRows() const;

Q_SIGNALS:
    void changed();

private:
    QJsonObject _details;
    bool _outgate = false;
};
