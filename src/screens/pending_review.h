// PendingReviewState: the router's stand-in for a review page kind whose own page is not
// built yet. It shows the kind's real review map in the frame; its confirm button stays
// disabled.
#pragma once

#include "navigation_helper.h"
#include "review_controller.h"

#include <QJsonObject>
#include <QString>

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

    // The review map of a page kind; empty for a kind that is no review page.
    static QJsonObject mapOf(NavigationHelperState::PageKind kind, const AppState &state, const Clock &clock);
    // The same by the kind's name ("ContainerIngateReview", the router's pageName).
    static QJsonObject mapOf(const QString &pageName, const AppState &state, const Clock &clock);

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
