// MovementDetails: the driver and trucking panel of the review pages, as rows (label,
// value, shown) made from a review map; the view only lays them out.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <qqmlintegration.h>

class MovementDetails : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(MovementDetailsRows)
    Q_PROPERTY(QJsonObject details READ details WRITE setDetails NOTIFY detailsChanged)
    Q_PROPERTY(QVariantList personalRows READ personalRows NOTIFY detailsChanged)
    Q_PROPERTY(QVariantList truckingRows READ truckingRows NOTIFY detailsChanged)
    Q_PROPERTY(QString personalTitle MEMBER personalTitle CONSTANT)
    Q_PROPERTY(QString truckingTitle MEMBER truckingTitle CONSTANT)

public:
    struct Row
    {
        QString label;
        QString value;
        bool shown = true;
        bool operator==(const Row &) const = default;
    };

    static inline const QString personalTitle = QStringLiteral("Personal Information");
    static inline const QString truckingTitle = QStringLiteral("Trucking Information");

    // The one text form of a review value: a text as it is, a number in its shortest form,
    // true/false, "null" for null, "" for an absent value, a list as "[a, b]" and a map as
    // "{key: value, ...}", their entries in the same form.
    static QString displayText(const QJsonValue &value);

    // The rows of each column, in order; hidden optional rows keep their place.
    static QList<Row> personalRowsFor(const QJsonObject &details);
    static QList<Row> truckingRowsFor(const QJsonObject &details);

    // Parts of the width each column takes (the gap between them is one part).
    Q_INVOKABLE static int columnParts(qreal screenWidth) { return screenWidth > 1200 ? 4 : 5; }

    using QObject::QObject;

    QJsonObject details() const { return _details; }
    void setDetails(const QJsonObject &details);
    // [{label, value, shown}] for the view.
    QVariantList personalRows() const;
    QVariantList truckingRows() const;

Q_SIGNALS:
    void detailsChanged();

private:
    QJsonObject _details;
};
