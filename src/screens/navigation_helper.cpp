// The page router.
#include "navigation_helper.h"

#include "app_state.h"
#include "log.h"

#include <QMetaEnum>
#include <QTimer>

using PageKind = NavigationHelperState::PageKind;
using PageRole = NavigationHelperState::PageRole;
using M = MovementType;
using E = EquipmentType;

// Turns the shared state's page number, movement code and equipment code into one page kind by
// scanning a fixed table from the top. The constructor attaches to a state, whose changed signal
// then runs rebuild(); that caches the kind, the page number, the PDF list and the return mark,
// and signals the pages. The navigation actions don't touch the cached kind: they write a page
// number to the state, and the router follows when the state reports the change. Row order
// matters, since a review row without an equipment type stands behind the specific ones and
// catches what they leave.
const QList<NavigationHelperState::PageRow> &NavigationHelperState::pageTable()
{
    // Adding a kind of page: its enumerator, its rows here, its component in
    // NavigationHelper.qml.
    static const QList<PageRow> table{
        {AppState::chooserPage, {}, {}, PageKind::ChooseService},

        {AppState::flowPage, M::inGate, {}, PageKind::IngateFlowController},
        {AppState::flowPage, M::outGate, {}, PageKind::OutgateFlowController},
        {AppState::flowPage, M::yardMove, {}, PageKind::YardMoveFlowController},

        {AppState::reviewPage, M::inGate, E::container, PageKind::ContainerIngateReview},
        {AppState::reviewPage, M::inGate, E::trailer, PageKind::TrailerIngateReview},
        {AppState::reviewPage, M::inGate, E::straightTruck, PageKind::StraightTruckIngateReview},
        {AppState::reviewPage, M::inGate, E::passengerVehicle, PageKind::PassengerVehicleReview},
        {AppState::reviewPage, M::inGate, {}, PageKind::TruckIngateReview},
        {AppState::reviewPage, M::outGate, E::container, PageKind::ContainerOutgateReview},
        {AppState::reviewPage, M::outGate, E::trailer, PageKind::TrailerOutgateReview},
        {AppState::reviewPage, M::outGate, E::passengerVehicle, PageKind::PassengerVehicleReview},
        {AppState::reviewPage, M::outGate, E::straightTruck, PageKind::StraightTruckOutgateReview},
        {AppState::reviewPage, M::outGate, {}, PageKind::TruckOutgateReview},
        {AppState::reviewPage, M::yardMove, {}, PageKind::ContainerOutgateReview},

        // Receipts only follow a container or trailer movement; anything else resets.
        {AppState::receiptsPage, {}, E::container, PageKind::ReceiptScreen},
        {AppState::receiptsPage, {}, E::trailer, PageKind::ReceiptScreen},
    };
    return table;
}

PageKind NavigationHelperState::pageFor(int page, const QString &movementType, const QString &equipmentType,
                                        bool *inTable)
{
    const std::optional<MovementType> movement = movementTypeFromCode(movementType);
    const std::optional<EquipmentType> equipment = equipmentTypeFromCode(equipmentType);
    for (const PageRow &row : pageTable()) {
        // A code that parsed to no value equals no row's type, so it passes only where the row
        // leaves that column absent. An in-gate review with unknown equipment skips the four
        // specific rows and ends at TruckIngateReview; a review with an unknown movement matches
        // nothing.
        if (row.page != page || (row.movement && row.movement != movement) ||
            (row.equipment && row.equipment != equipment))
            continue;
        if (inTable)
            *inTable = true;
        return row.kind;
    }
    if (inTable)
        *inTable = false;
    return PageKind::ChooseService;
}

QString NavigationHelperState::nameOf(PageKind kind)
{
    // The key is the enumerator's own spelling, so renaming one also changes the QML component
    // name and the names PendingReviewState parses back.
    return QLatin1String(QMetaEnum::fromType<PageKind>().valueToKey(int(kind)));
}

PageRole NavigationHelperState::roleOf(PageKind kind)
{
    // The first row holding the kind decides, so a kind with several rows must keep them on one
    // page number, as PassengerVehicleReview does with its two review rows.
    for (const PageRow &row : pageTable()) {
        if (row.kind != kind)
            continue;
        switch (row.page) {
        case AppState::flowPage:
            return PageRole::Flow;
        case AppState::reviewPage:
            return PageRole::Review;
        case AppState::receiptsPage:
            return PageRole::Receipts;
        default:
            return PageRole::Chooser;
        }
    }
    return PageRole::Chooser;
}

NavigationHelperState::NavigationHelperState(QObject *parent) : QObject(parent)
{
    setAppState(AppState::instance());
}

void NavigationHelperState::setAppState(AppState *state)
{
    // Without this the former state's changes would still trigger rebuilds here. On the first call
    // there is no connection yet and nothing happens.
    QObject::disconnect(_connection);
    _state = state;
    if (_state)
        _connection = connect(_state, &AppState::changed, this, &NavigationHelperState::rebuild);
    rebuild();
}

void NavigationHelperState::rebuild()
{
    // A QPointer also turns null when the state is destroyed; the last built page then stays
    // shown.
    if (!_state)
        return;
    const int page = _state->page();
    const QString movement = _state->movementType();
    const QString equipment = _state->equipmentType();

    // Copied before it is cleared, so the flow page built now sees the mark once and a later
    // rebuild of it does not.
    const bool mark = _state->returningFromReview();
    if (mark && page == AppState::flowPage)
        _state->setReturningFromReviewSilently(false);

    bool inTable = true;
    PageKind kind = pageFor(page, movement, equipment, &inTable);
    _builtPage = page;
    // The kind alone can't tell this, because the chooser's own row gives ChooseService too.
    _fallback = !inTable;
    _returningFromReview = mark;
    _pdfUrls = _state->receiptPdfUrls();

    if (page == AppState::receiptsPage && kind != PageKind::ReceiptScreen && !_resetPending) {
        // Reset outside this notification: the state is not changed from inside its own
        // observer call, and the chooser shows in the meantime.
        _resetPending = true;
        QTimer::singleShot(0, this, [this] {
            _resetPending = false;
            // The state may have been replaced or have left the receipts page before the timer
            // fired; then there is nothing to reset.
            if (!_state || _state->page() != AppState::receiptsPage)
                return;
            _state->resetState();
            _state->updatePageInfo(AppState::chooserPage);
        });
    }

    // A yard move review and a container out-gate review share a kind, so moving between them
    // emits only built().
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
    _state->updatePageInfo(_fallback ? AppState::flowPage : _builtPage + 1);
}

void NavigationHelperState::toReview()
{
    if (_state)
        _state->updatePageInfo(AppState::reviewPage);
}

void NavigationHelperState::toStart()
{
    if (_state)
        _state->updatePageInfo(AppState::chooserPage);
}

void NavigationHelperState::previous()
{
    if (!_state)
        return;
    // Set before the page update, because the rebuild that follows reads the mark. From review
    // page 2 this leads to page 1, where rebuild() clears it.
    _state->setReturningFromReviewSilently(true);
    _state->updatePageInfo(_builtPage - 1);
}

void NavigationHelperState::receiptsDone()
{
    if (!_state)
        return;
    _state->resetState();
    _state->updatePageInfo(AppState::chooserPage);
}
