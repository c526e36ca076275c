// ContainerReviewState: what the two container review pages share on top of the review
// frame: the visit's container rows for their table, and the hand-over of an accepted
// movement to the after-acceptance chain.
#pragma once

#include "after_acceptance.h"
#include "review_controller.h"

#include <QJsonArray>
#include <QPointer>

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
    // Runs the chain of an accepted movement to its end. page may be gone already: the
    // chain runs all the same, and only a living page shows its alert.
    static QCoro::Task<> afterContainerMovement(QPointer<ContainerReviewState> page, AfterAcceptance::Chain chain);
    // The movement as a lost answer's log line names it: the truck, its chassis and the
    // containers of rows.
    static SentMovement sentMovement(const QString &movementType, const ReviewVisit &visit, const QJsonArray &rows);
};
