// PendingReviewState: a review page shown before its submission is built.
#include "pending_review.h"

#include "review_maps.h"

#include <QMetaEnum>

// Finds the review map for a page by passing its kind to the matching ReviewMaps builder.
// setPageName() stores the router's name and invalidates the controller; buildReviewMap() later
// parses that name back into a kind and comes here. Only the container and trailer out-gate maps
// need the clock.
QJsonObject PendingReviewState::mapOf(NavigationHelperState::PageKind kind, const AppState &state, const Clock &clock)
{
    using Kind = NavigationHelperState::PageKind;
    switch (kind) {
    case Kind::ContainerIngateReview:
        return ReviewMaps::containerIngate(state);
    case Kind::ContainerOutgateReview:
        return ReviewMaps::containerOutgate(state, clock);
    case Kind::TrailerIngateReview:
        return ReviewMaps::trailerIngate(state);
    case Kind::TrailerOutgateReview:
        return ReviewMaps::trailerOutgate(state, clock);
    case Kind::TruckIngateReview:
        return ReviewMaps::truckIngate(state);
    case Kind::TruckOutgateReview:
        return ReviewMaps::truckOutgate(state);
    case Kind::StraightTruckIngateReview:
        return ReviewMaps::straightTruckIngate(state);
    case Kind::StraightTruckOutgateReview:
        return ReviewMaps::straightTruckOutgate(state);
    case Kind::PassengerVehicleReview:
        return ReviewMaps::passengerVehicle(state);
    default:
        return {};
    }
}

QJsonObject PendingReviewState::mapOf(const QString &pageName, const AppState &state, const Clock &clock)
{
    bool ok = false;
    // Reverses NavigationHelperState::nameOf(). An empty or misspelled name clears ok and gives an
    // empty map instead of a cast from an invalid value.
    const int value = QMetaEnum::fromType<NavigationHelperState::PageKind>().keyToValue(pageName.toLatin1(), &ok);
    return ok ? mapOf(NavigationHelperState::PageKind(value), state, clock) : QJsonObject();
}

void PendingReviewState::setPageName(const QString &name)
{
    // Setting the same name again must not discard the current map.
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
    return mapOf(_pageName, state, clock);
}
