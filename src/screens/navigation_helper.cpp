// The page router.
#include "navigation_helper.h"

#include "app_state.h"
#include "log.h"

#include <QTimer>

using PageKind = NavigationHelperState::PageKind;

PageKind NavigationHelperState::pageFor(int page, const QString &movement, const QString &equipment, bool *inTable)
{
    if (inTable)
        *inTable = true;
    switch (page) {
    case 0:
        return PageKind::ChooseService;
    case 1:
        if (movement == QLatin1String("IN-GATE"))
            return PageKind::IngateFlowController;
        if (movement == QLatin1String("OUT-GATE"))
            return PageKind::OutgateFlowController;
        if (movement == QLatin1String("YARD-MOVE"))
            return PageKind::YardMoveFlowController;
        break;
    case 2:
        if (movement == QLatin1String("IN-GATE")) {
            if (equipment == QLatin1String("CONTAINER"))
                return PageKind::ContainerIngateReview;
            if (equipment == QLatin1String("TRAILER"))
                return PageKind::TrailerIngateReview;
            if (equipment == QLatin1String("STRAIGHT_TRUCK"))
                return PageKind::StraightTruckIngateReview;
            if (equipment == QLatin1String("PASSENGER_VEHICLE"))
                return PageKind::PassengerVehicleReview;
            return PageKind::TruckIngateReview;
        }
        if (movement == QLatin1String("OUT-GATE")) {
            if (equipment == QLatin1String("CONTAINER"))
                return PageKind::ContainerOutgateReview;
            if (equipment == QLatin1String("TRAILER"))
                return PageKind::TrailerOutgateReview;
            if (equipment == QLatin1String("PASSENGER_VEHICLE"))
                return PageKind::PassengerVehicleReview;
            if (equipment == QLatin1String("STRAIGHT_TRUCK"))
                return PageKind::StraightTruckOutgateReview;
            return PageKind::TruckOutgateReview;
        }
        if (movement == QLatin1String("YARD-MOVE"))
            return PageKind::ContainerOutgateReview;
        break;
    case 999:
        // Receipts only follow a container or trailer movement; anything else resets.
        if (equipment == QLatin1String("CONTAINER") || equipment == QLatin1String("TRAILER"))
            return PageKind::ReceiptScreen;
        break;
    default:
        break;
    }
    if (inTable)
        *inTable = false;
    return PageKind::ChooseService;
}

QString NavigationHelperState::nameOf(PageKind kind)
{
    static const char *names[] = {
        "ChooseService",          "IngateFlowController",      "OutgateFlowController",
        "YardMoveFlowController", "ContainerIngateReview",     "ContainerOutgateReview",
        "TrailerIngateReview",    "TrailerOutgateReview",      "StraightTruckIngateReview",
        "StraightTruckOutgateReview", "TruckIngateReview",     "TruckOutgateReview",
        "PassengerVehicleReview", "ReceiptScreen",
    };
    return QLatin1String(names[int(kind)]);
}

NavigationHelperState::NavigationHelperState(QObject *parent) : QObject(parent) { setAppState(AppState::instance()); }

void NavigationHelperState::setAppState(AppState *state)
{
    QObject::disconnect(_connection);
    _state = state;
    if (_state)
        _connection = connect(_state, &AppState::changed, this, &NavigationHelperState::rebuild);
    rebuild();
}

void NavigationHelperState::rebuild()
{
    if (!_state)
        return;
    const int page = _state->page();
    const QString movement = _state->movementType();
    const QString equipment = _state->equipmentType();

    const bool mark = _state->returningFromReview();
    if (mark && page == 1)
        _state->setReturningFromReviewSilently(false);

    bool inTable = true;
    PageKind kind = pageFor(page, movement, equipment, &inTable);
    _builtPage = page;
    _fallback = !inTable;
    _returningFromReview = mark;
    _pdfUrls = _state->receiptPdfUrls();

    if (page == 999 && kind != PageKind::ReceiptScreen && !_resetPending) {
        // Reset outside this notification: the state is not changed from inside its own
        // observer call, and the chooser shows in the meantime.
        _resetPending = true;
        QTimer::singleShot(0, this, [this] {
            _resetPending = false;
            if (!_state || _state->page() != 999)
                return;
            _state->resetState();
            _state->updatePageInfo(0);
        });
    }

    if (kind != _kind) {
        _kind = kind;
        qCInfo(lcUi).noquote() << "Page" << page << movement << equipment << "->" << nameOf(kind);
        Q_EMIT pageKindChanged();
    }
    Q_EMIT built();
}

void NavigationHelperState::continueAction()
{
    if (!_state)
        return;
    // A chooser shown for a page the table does not hold still leads into the flow.
    _state->updatePageInfo(_fallback ? 1 : _builtPage + 1);
}

void NavigationHelperState::toReview()
{
    if (_state)
        _state->updatePageInfo(2);
}

void NavigationHelperState::toStart()
{
    if (_state)
        _state->updatePageInfo(0);
}

void NavigationHelperState::previous()
{
    if (!_state)
        return;
    _state->setReturningFromReviewSilently(true);
    _state->updatePageInfo(_builtPage - 1);
}

void NavigationHelperState::receiptsDone()
{
    if (!_state)
        return;
    _state->resetState();
    _state->updatePageInfo(0);
}
