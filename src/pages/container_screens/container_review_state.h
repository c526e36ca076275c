// ContainerReviewState: what the two container review pages share on top of the review
// frame: the visit's container rows for their table, and the movement as the log names it.
#pragma once

#include "review_controller.h"

#include <QJsonArray>

class ContainerReviewState : public ReviewController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A container review page's state derives from ContainerReviewState.")
    // The visit's equipment rows, one table row each.
    Q_PROPERTY(QJsonArray containerRows READ containerRows NOTIFY containerRowsChanged)

public:
    explicit ContainerReviewState(QObject *parent = nullptr);

    QJsonArray containerRows() const;

Q_SIGNALS:
    void containerRowsChanged();

protected:
    // The movement as a lost answer's log line names it: the truck, its chassis and the
    // containers of rows.
    static SentMovement sentMovement(const QString &movementType, const ReviewVisit &visit, const QJsonArray &rows);
};
