// PendingReviewState: a review page shown before its submission is built.
#include "pending_review.h"

#include "review_maps.h"

void PendingReviewState::setPageName(const QString &name)
{
    if (name == _pageName)
        return;
    _pageName = name;
    Q_EMIT pageNameChanged();
    invalidate();
}

bool PendingReviewState::showsMovementDetails() const
{
    return _pageName != NavigationHelperState::nameOf(NavigationHelperState::PageKind::PassengerVehicleReview);
}

QJsonObject PendingReviewState::buildReviewMap(const AppState &state, const Clock &clock) const
{
    return ReviewMaps::forPage(_pageName, state, clock);
}
