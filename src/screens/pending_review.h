// PendingReviewState: the state of a review page whose own submission is not built yet.
// It shows the page's real review map in the frame; its confirm button stays disabled.
#pragma once

#include "review_controller.h"

class PendingReviewState : public ReviewController
{
    Q_OBJECT
    QML_ELEMENT
    // The router's name of the page ("ContainerIngateReview", ...).
    Q_PROPERTY(QString pageName READ pageName WRITE setPageName NOTIFY pageNameChanged)
    // False for the passenger vehicle, whose map has none of the panel's keys.
    Q_PROPERTY(bool showsMovementDetails READ showsMovementDetails NOTIFY pageNameChanged)

public:
    using ReviewController::ReviewController;

    QString pageName() const { return _pageName; }
    void setPageName(const QString &name);
    bool showsMovementDetails() const;

Q_SIGNALS:
    void pageNameChanged();

protected:
    QJsonObject buildReviewMap(const AppState &state, const Clock &clock) const override;
    bool submitAvailable() const override { return false; }

private:
    QString _pageName;
};
