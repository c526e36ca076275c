// A whole visit walked in the kiosk's real window against the fakes.
#include "visit_walk.h"

#include "after_acceptance.h"
#include "app_state.h"
#include "barrier_config.h"
#include "choose_service.h"
#include "config_api_service.h"
#include "dialog_host.h"
#include "event_wait.h"
#include "fake_idle.h"
#include "fixture.h"
#include "flow_controller.h"
#include "flow_walk.h"
#include "fonts.h"
#include "loading_overlay.h"
#include "navigation_helper.h"
#include "pdf_service.h"
#include "receipt_screen.h"
#include "review_controller.h"
#include "review_support.h"
#include "touch_guard.h"
#include "translations.h"
#include "typing.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QQuickItem>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <ctime>

namespace {
// Under the sanitizers on a busy machine a receipt render or a lookup chain takes a while.
constexpr int stepWaitMs = 30000;

// Dunmarsh, a scanning terminal of the default sites.
constexpr double dunmarshLatitude = 49.29215;
constexpr double dunmarshLongitude = -123.02541;

// The reference lists the chooser fetches for itself. movementRequests() leaves them out of a
// visit's requests, and checkEndState() counts them on their own.
bool isReferenceList(const FakeRequest &r)
{
    return r.path.startsWith(QLatin1String("CRMCompany/")) || r.path.startsWith(QLatin1String("ConfigCache"));
}

bool isReceiptDocument(const FakeRequest &r)
{
    return r.path.startsWith(QLatin1String("receipts/"));
}

// A JSON document has an object or an array at its root, so a bare value is wrapped in an array
// first: 5 prints as [5].
QString compact(const QJsonValue &v)
{
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
}

// The fixture's text with "{base}" standing for the fake backend's address.
QJsonValue withBase(const QJsonValue &value, const QString &base)
{
    // Replacing in the serialised text reaches strings at any depth without walking the tree. The
    // wrapping object lets value be an object, an array or a bare value. A key missing from the
    // fixture comes in as undefined, is not stored under "v" and comes out as undefined again, so
    // the callers' toObject() and toArray() give empty results.
    QByteArray text = QJsonDocument(QJsonObject{{"v", value}}).toJson(QJsonDocument::Compact);
    text.replace("{base}", base.toUtf8());
    return QJsonDocument::fromJson(text).object().value("v");
}

// An unknown or empty name gives none, which checkArm() reads as a movement that no gate owns.
KioskRole roleNamed(const QString &name)
{
    if (name == QLatin1String("ingate"))
        return KioskRole::ingate;
    if (name == QLatin1String("outgate"))
        return KioskRole::outgate;
    return KioskRole::none;
}

// Searches depth first, the item itself before its children. A hidden item ends the search of its
// whole branch, so a match on a page that is kept but not shown is not returned.
QQuickItem *visibleNamed(QQuickItem *item, const QString &name)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = visibleNamed(child, name))
            return found;
    return nullptr;
}

// Matches the whole "text" property exactly, case included. As a parent is tried before its
// children, a button that carries the text itself is found before the label drawn inside it.
QQuickItem *visibleText(QQuickItem *item, const QString &text)
{
    if (!item || !item->isVisible())
        return nullptr;
    const QVariant value = item->property("text");
    if (value.isValid() && value.toString() == text)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = visibleText(child, text))
            return found;
    return nullptr;
}

// The nearest Flickable around item.
QQuickItem *flickableAround(QQuickItem *item)
{
    // Begins at the parent, so a Flickable passed in does not find itself. The loop in
    // scrollIntoView() relies on this to step from an inner Flickable to the next outer one
    // instead of staying on the same one.
    for (QQuickItem *p = item ? item->parentItem() : nullptr; p; p = p->parentItem())
        if (p->inherits("QQuickFlickable"))
            return p;
    return nullptr;
}

// Scrolls the Flickables around item until it lies inside each of them, as a driver's
// swipe would before the tap.
void scrollIntoView(QQuickItem *item)
{
    for (QQuickItem *flick = flickableAround(item); flick; flick = flickableAround(flick)) {
        QQuickItem *content = flick->property("contentItem").value<QQuickItem *>();
        if (!content)
            continue;
        // Measured in the content item's coordinates, which do not change as the content scrolls,
        // so r can be compared with contentY directly.
        const QRectF r = item->mapRectToItem(content, item->boundingRect());
        const qreal y = flick->property("contentY").toReal();
        const qreal h = flick->height();
        const qreal maxY = qMax<qreal>(0, flick->property("contentHeight").toReal() - h);
        qreal target = y;
        // Below the view: scroll just far enough to show the bottom edge with 8 pixels to spare.
        // With a view 400 high at y 0 and an item from 500 to 560, target is 560 - 400 + 8 = 168.
        if (r.bottom() > y + h)
            target = r.bottom() - h + 8;
        // Tested after the bottom edge and against the new target, so the top edge wins when the
        // item is taller than the view. An item from 100 to 700 in a view of 400 first gives
        // target 308, then 92, which shows its start.
        if (r.top() < target)
            target = r.top() - 8;
        // Keeps the 8 pixel margin from scrolling past either end. Content shorter than the view
        // has maxY 0 and stays where it is.
        flick->setProperty("contentY", qBound<qreal>(0, target, maxY));
    }
}
} // namespace

// Runs fn from the event loop with no real wait, after this call has returned, so the caller holds
// the id before fn can run. The delay asked for is added to _elapsed instead: a 100 ms timer
// followed by a 250 ms one leaves it 350 higher. The queued call is bound to _context, so it is
// dropped if the clock goes first.
Clock::TimerId InstantClock::singleShot(int ms, QObject *context, std::function<void()> fn)
{
    const TimerId id = _next++;
    _live.insert(id, true);
    QPointer<QObject> guard(context);
    // A guard that is null does not tell a caller who gave no context from one whose context has
    // been destroyed. This flag does: the first still gets its callback, the second does not.
    const bool hadContext = context != nullptr;
    QTimer::singleShot(0, &_context, [this, id, ms, guard, hadContext, fn = std::move(fn)] {
        // take() removes the entry and gives false when cancel() has removed it already, so a
        // cancelled timer ends here without touching _elapsed.
        if (!_live.take(id))
            return;
        if (hadContext && !guard)
            return;
        _elapsed += ms;
        fn();
    });
    return id;
}

// The queued call is left to arrive, where it finds its id missing and does nothing. Cancelling a
// timer that has fired, or an id not known here, has no effect.
void InstantClock::cancel(TimerId id)
{
    _live.remove(id);
}

// Installs its clocks through static setters, so they hold for the whole process and not just for
// this object. Two of these must not overlap: the destructor of the first to go would take the
// clocks from the other. The chooser and the receipt screen get a clock each, while the other
// three share instantClock.
VisitWalkPeers::VisitWalkPeers(KioskRole role, FakeBackend::Transport transport)
    : gate(QStringLiteral("CANARY-walk-secret-51"), QStringLiteral("w7#w"), role, transport)
{
    position.set(FakePosition::at(dunmarshLatitude, dunmarshLongitude));
    ChooseServiceState::setClock(&chooserClock);
    ReceiptScreenState::setClock(&receiptClock);
    ReviewController::setClock(&instantClock);
    FlowControllerState::setDefaultClock(&instantClock);
    ConfigApiService::setClock(&instantClock);
    AfterAcceptance::setReceiptWaitForTests(1);
    LoadingOverlay::instance()->setToastDuration(50);
}

// Undoes the constructor's settings, so that no static pointer to a clock outlives it. The toast
// duration goes back to a fixed 2000, not to a value read earlier. For a VisitWalk this runs after
// its own destructor has waited for work in flight, which may still use the clocks.
VisitWalkPeers::~VisitWalkPeers()
{
    AfterAcceptance::setReceiptWaitForTests(0);
    ConfigApiService::setClock(nullptr);
    FlowControllerState::setDefaultClock(nullptr);
    ReviewController::setClock(nullptr);
    ReceiptScreenState::setClock(nullptr);
    ChooseServiceState::setClock(nullptr);
    LoadingOverlay::instance()->setToastDuration(2000);
}

VisitWalk::VisitWalk(KioskRole role, bool realPrinting, FakeBackend::Transport transport)
    : VisitWalkPeers(role, transport), _role(role), _shown(TouchGuard::instance(), &TouchGuard::changed)
{
    // The sink captures print jobs for checkPrinted(). With real printing there is no sink, and
    // that check passes without looking at anything.
    if (!realPrinting)
        sink.emplace();
    // The handler reads _answers when a request arrives, so load() can fill them after
    // construction. Until then a request other than one for a receipt document gets a 404. Receipt
    // paths are tested first, so a fixture's answer for such a path is not used.
    gate.backend.setHandler([this](const FakeRequest &request) {
        if (isReceiptDocument(request))
            return FakeResponse::pdf(FakeReceipts::bytes(FakeReceipts::a4));
        const QJsonValue answer = _answers.value(request.path);
        if (answer.isUndefined())
            return FakeResponse::raw(404, "application/json", R"({"success":false,"errors":["no such path"]})");
        // {"cases": [{"when": TEXT, "answer": ...}, ...]}: the first case whose text the
        // request's body or target holds; a case without "when" takes the rest.
        const QJsonArray cases = answer.toObject().value("cases").toArray();
        // An answer that is not an object, or has no "cases", gives an empty array here and is
        // sent as it stands.
        if (!cases.isEmpty()) {
            const QString seen = QString::fromUtf8(request.body + ' ' + request.rawTarget);
            for (const QJsonValue &c : cases) {
                // The order of the cases matters. With [{"when": "20"}, {}], a request holding 20
                // gets the first answer and any other request the second; the other way round, the
                // case without "when" would take them all.
                const QString when = c.toObject().value("when").toString();
                if (when.isEmpty() || seen.contains(when, Qt::CaseInsensitive))
                    return FakeResponse::json(c.toObject().value("answer"));
            }
            return FakeResponse::raw(404, "application/json", R"({"success":false,"errors":["no case"]})");
        }
        return FakeResponse::json(answer);
    });
}

// Closes the dialogs, then waits for the fakes and for the work that follows an acceptance, up to
// 10 seconds each. This has to happen before the base class destructor takes the clocks away. A
// wait that runs out is ignored, as there is no way to report it from here.
VisitWalk::~VisitWalk()
{
    DialogHost::instance()->closeAll();
    FakeIdle::wait(&gate.backend, &gate.exchange, 10000);
    (void)EventWait::until([] { return AfterAcceptance::instance()->running() == 0; }, 10000);
}

bool VisitWalk::load(const QString &name)
{
    _name = name;
    _fixture = Fixture::json(QStringLiteral("visits/%1.json").arg(name)).toObject();
    const QString base = gate.backend.baseUrl().toString();
    QJsonObject answers = withBase(Fixture::json(QStringLiteral("visits/terminal.json")), base).toObject();
    const QJsonObject own = withBase(_fixture.value("answers"), base).toObject();
    // The terminal's answers are shared by the visits. insert() replaces an entry with the same
    // path, so a visit can override a shared answer by listing the path itself.
    for (auto it = own.begin(); it != own.end(); ++it)
        answers.insert(it.key(), it.value());
    _answers = answers;
    // Without this, a fixture with no actions would walk through nothing and walk() would report
    // success.
    if (_fixture.value("actions").toArray().isEmpty())
        return fail(QStringLiteral("the walk %1 has no actions").arg(name));
    return true;
}

bool VisitWalk::start(QSize size)
{
    // A kiosk starts without receipts; a reset keeps those of an earlier walk's visit.
    AppState::instance()->setReceiptPdfUrls({});
    if (!loadWindow(size))
        return fail(QStringLiteral("the window did not show: ") + h.errors());
    AppState *app = AppState::instance();
    if (!EventWait::until(
            [app] {
                return !app->containerSizes().isEmpty() && !app->terminal().isEmpty() &&
                       !LoadingOverlay::instance()->busy();
            },
            stepWaitMs))
        return fail(QStringLiteral("the chooser did not get its lists and terminal"));
    if (!settle() || !waitFor(QStringLiteral("chooserTiles")))
        return fail(QStringLiteral("the chooser did not settle"));
    // The window's own start-up requests are forgotten here, once they have all been answered.
    // checkRequests() compares what is sent from now on, and checkEndState() expects seven list
    // requests in total, so clearing earlier or not at all would break both.
    gate.backend.clearRequests();
    return true;
}

bool VisitWalk::walk()
{
    return walk(_fixture.value("actions").toArray());
}

// _actions and _actionIndex are kept for where(). After a failure the index stays on the action
// that failed, so the message can name it; after a full walk it is -1 and where() leaves the
// action out.
bool VisitWalk::walk(const QJsonArray &actions)
{
    _actions = actions;
    for (_actionIndex = 0; _actionIndex < actions.size(); ++_actionIndex)
        if (!run(actions.at(_actionIndex).toArray()))
            return false;
    _actionIndex = -1;
    return settle();
}

// An empty reason counts as success and leaves the error alone. Otherwise the result is false, so
// a caller can return it directly. The kiosk's state is added at the moment of the call, and a
// later fail() replaces an earlier message.
bool VisitWalk::fail(const QString &why)
{
    if (why.isEmpty())
        return true;
    _error = why + QStringLiteral(" [") + where() + QLatin1Char(']');
    return false;
}

// Describes what the kiosk shows and what the backend has received, for error messages. It reads
// the current state, so it has to be called before anything is closed or waited for.
QString VisitWalk::where() const
{
    QStringList parts;
    if (_actionIndex >= 0)
        parts << QStringLiteral("action %1: %2").arg(_actionIndex).arg(compact(_actions.at(_actionIndex)));
    parts << QStringLiteral("page %1").arg(AppState::instance()->page());
    if (QQuickItem *title = visibleItem(QStringLiteral("placeholderTitle")))
        parts << QStringLiteral("placeholder ") + title->property("text").toString();
    const ReviewAlerts::Shown alert = ReviewAlerts::top();
    if (alert.id)
        parts << QStringLiteral("alert \"%1\"").arg(alert.message);
    if (LoadingOverlay::instance()->busy())
        parts << QStringLiteral("busy \"%1\"").arg(LoadingOverlay::instance()->status());
    QStringList paths;
    for (const FakeRequest &r : gate.backend.requests())
        paths << r.path;
    parts << QStringLiteral("requests: ") + paths.join(QLatin1Char(','));
    return parts.join(QStringLiteral("; "));
}

// Waits in turn for the overlay, the backend, the overlay once more and a drawn frame. The second
// look is needed because an answer that has just arrived may start a new busy spell. The timeout
// holds for each wait and not for their sum. The exchange is not waited for here; checkArm() does
// that. No error is recorded, so callers add their own.
bool VisitWalk::settle(int timeoutMs)
{
    return EventWait::until([] { return !LoadingOverlay::instance()->busy(); }, timeoutMs) &&
           FakeIdle::wait(&gate.backend, nullptr, timeoutMs) &&
           EventWait::until([] { return !LoadingOverlay::instance()->busy(); }, timeoutMs) &&
           h.waitForFrame(stepWaitMs);
}

QQuickItem *VisitWalk::visibleItem(const QString &objectName) const
{
    // The dialog layers lie over the page: look there first.
    return window() ? visibleNamed(window()->contentItem(), objectName) : nullptr;
}

// The extra frame lets the layout of an item that has just appeared take effect before it is used.
// A miss returns false without recording an error.
bool VisitWalk::waitFor(const QString &objectName, int timeoutMs)
{
    return EventWait::until([&] { return visibleItem(objectName) != nullptr; }, timeoutMs) &&
           h.waitForFrame(stepWaitMs);
}

// The item is looked up again after each wait, because the page can replace it while the event
// loop runs, and a pointer from before would then be stale.
bool VisitWalk::tapItem(const QString &objectName)
{
    if (!waitFor(objectName))
        return fail(QStringLiteral("no %1 shows").arg(objectName));
    QQuickItem *item = visibleItem(objectName);
    if (!EventWait::until(
            [&] {
                item = visibleItem(objectName);
                return item && item->isEnabled() && !LoadingOverlay::instance()->busy();
            },
            stepWaitMs))
        return fail(QStringLiteral("%1 is not enabled").arg(objectName));
    scrollIntoView(item);
    // The tap point is computed from the item's place in the scene, so the scroll has to be drawn
    // first.
    if (!h.waitForFrame(stepWaitMs))
        return fail(QStringLiteral("no frame before tapping %1").arg(objectName));
    item = visibleItem(objectName);
    if (!item)
        return fail(QStringLiteral("%1 went before the tap").arg(objectName));
    return press(item);
}

// The one way taps of the walk's actions go through. The hook runs before the tap, and the item's
// centre is stored in scene coordinates before it too, since the tap may remove the item.
// runRepeated() taps that point again: for an item of 200 by 80 at (100, 300) it is (200, 340).
bool VisitWalk::press(QQuickItem *item)
{
    if (item && beforeInput)
        beforeInput();
    if (item)
        _lastTap = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    return tap(item);
}

bool VisitWalk::typeInto(const QString &objectName, const QString &text)
{
    if (!waitFor(objectName))
        return fail(QStringLiteral("no field %1 shows").arg(objectName));
    QQuickItem *field = visibleItem(objectName);
    // The name may belong to a text input itself or to a control around one. In a control the
    // inner kioskTextInput is the one to tap and watch for focus; if there is none, the control
    // itself is used.
    QQuickItem *input = field->inherits("QQuickTextInput") ? field : below(field, QStringLiteral("kioskTextInput"));
    if (!input)
        input = field;
    scrollIntoView(input);
    if (!h.waitForFrame(stepWaitMs) || !press(input))
        return fail(QStringLiteral("could not tap %1").arg(objectName));
    // Typing sends its key events to the window, which hands them to the focused item. Without
    // this wait the text could end up in another field.
    if (!EventWait::until([input] { return input->hasActiveFocus(); }, 3000))
        return fail(QStringLiteral("%1 took no focus from the tap").arg(objectName));
    Typing::type(window(), text);
    return h.waitForFrame(stepWaitMs);
}

// The text is compared as a part of the alert's message, with case. An action without a text
// accepts any alert, as a missing array element reads as an empty string.
bool VisitWalk::pressAlert(const QJsonArray &action)
{
    if (!ReviewAlerts::waitForAlert(stepWaitMs) || !waitFor(QStringLiteral("alertButton_0")))
        return fail(QStringLiteral("no alert opened"));
    const ReviewAlerts::Shown alert = ReviewAlerts::top();
    const QString want = action.at(1).toString();
    if (!want.isEmpty() && !alert.message.contains(want))
        return fail(QStringLiteral("the alert says \"%1\", not \"%2\"").arg(alert.message, want));
    return tapItem(QStringLiteral("alertButton_0"));
}

bool VisitWalk::confirmReview()
{
    if (!waitFor(QStringLiteral("reviewConfirm")))
        return fail(QStringLiteral("no review page shows"));
    return tapItem(QStringLiteral("reviewConfirm"));
}

bool VisitWalk::printReceipts()
{
    if (!waitFor(QStringLiteral("receiptScreen"), stepWaitMs))
        return fail(QStringLiteral("the receipt page did not open"));
    auto *view = visibleItem(QStringLiteral("receiptScreen"));
    auto *state = view->property("state").value<ReceiptScreenState *>();
    // Both conditions are needed before the error is read below: an error seen while receipts are
    // still on their way would not be the final state.
    if (!state || !EventWait::until([state] { return state->downloadsDone() && !state->loading(); }, stepWaitMs))
        return fail(QStringLiteral("the receipts did not come down"));
    if (state->hasError())
        return fail(QStringLiteral("the receipt page shows an error: ") + state->errorMessage());
    // tapItem() has recorded its reason already, so a second fail() here would overwrite it.
    if (!tapItem(QStringLiteral("receiptPrintButton")))
        return false;
    // Printing gets 90 seconds, three times the usual wait for a step.
    if (!waitFor(QStringLiteral("printConfirmationButton"), 90000))
        return fail(QStringLiteral("no print confirmation came"));
    return tapItem(QStringLiteral("printConfirmationButton"));
}

// Like tapItem(), but finds the item by its visible text and does not wait for it to be enabled.
// The same second lookup follows the scroll.
bool VisitWalk::tapText(const QString &text)
{
    if (!EventWait::until([&] { return visibleText(window()->contentItem(), text) != nullptr; }, stepWaitMs))
        return fail(QStringLiteral("no \"%1\" shows").arg(text));
    QQuickItem *item = visibleText(window()->contentItem(), text);
    scrollIntoView(item);
    if (!h.waitForFrame(stepWaitMs))
        return false;
    item = visibleText(window()->contentItem(), text);
    if (!item)
        return fail(QStringLiteral("\"%1\" went before the tap").arg(text));
    return press(item);
}

// Runs an action and, when repeats are set, taps the same point again to show that a late second
// tap does nothing to the screen that came next. It works for actions that end in press(), which
// leaves the point in _lastTap.
bool VisitWalk::runRepeated(const QString &verb, const std::function<bool()> &action)
{
    // Taken before the action, because the new screen may show while the action is still running.
    const qsizetype shownBefore = _shown.count();
    if (!action())
        return false;
    if (_repeats.isEmpty())
        return true;
    if (!EventWait::until([&] { return _shown.count() > shownBefore; }, stepWaitMs))
        return fail(QStringLiteral("nothing new showed after %1").arg(verb));
    if (!settle())
        return fail(QStringLiteral("the kiosk did not settle after %1").arg(verb));
    // Both counts are taken once the kiosk has settled, so what the action itself showed or sent
    // is not blamed on a repeat.
    const qsizetype shown = _shown.count();
    const qsizetype sent = movementRequests().size();
    qint64 at = 0;
    // The repeats are times from one common start and must be in rising order, as tapAfter() is
    // given the gap since the one before: 100, 300 and 700 become 100, 200 and 400.
    for (qint64 ms : std::as_const(_repeats)) {
        tapAfter(ms - at, _lastTap);
        at = ms;
        if (!h.waitForFrame(stepWaitMs) || !settle())
            return fail(QStringLiteral("the kiosk did not settle after a repeat of %1").arg(verb));
        // Either sign is enough: another change reported by the touch guard, or another movement
        // request sent to the backend.
        if (_shown.count() != shown || movementRequests().size() != sent)
            return fail(QStringLiteral("a second tap %1 ms after %2 acted on the next screen").arg(ms).arg(verb));
    }
    return true;
}

// The actions of a walk:
//   ["tile", LABEL]            the chooser's tile, then its short delay
//   ["card", LABEL]            a vehicle or equipment type card (the step moves on by itself)
//   ["type", FIELD, TEXT]      taps the field and types as a keyboard would
//   ["scan", TEXT]             a card read: TEXT and Enter into the focused card reader field
//   ["key", "Return"]          a key
//   ["tap", NAME]              the visible item of that name, once enabled
//   ["tapText", TEXT]          the visible item showing that text (a pick-list row)
//   ["forward"]                the flow bar's forward button
//   ["outcome", ID]            a stand-in step's outcome
//   ["shows", NAME]            waits until it shows
//   ["alert", TEXT]            the open alert says TEXT (when given); its first button
//   ["confirm"]                the review page's confirm button
//   ["print"]                  the receipt page prints, then the confirmation's Continue
//   ["settle"]                 waits until nothing is in flight
bool VisitWalk::run(const QJsonArray &action)
{
    const QString verb = action.at(0).toString();
    const QString arg = action.at(1).toString();
    if (verb == QLatin1String("settle"))
        return settle() || fail(QStringLiteral("the kiosk did not settle"));
    // Each action begins on a quiet kiosk, so a fixture does not need a "settle" between its
    // actions.
    if (!settle())
        return fail(QStringLiteral("the kiosk did not settle"));
    if (verb == QLatin1String("tile"))
        return runRepeated(verb, [&] {
            if (!tapItem(QStringLiteral("tile_") + arg))
                return false;
            // The chooser's submit delay runs on chooserClock, so it is passed by moving that
            // clock and not by waiting.
            chooserClock.advance(ChooseServiceState::submitDelayMs);
            return true;
        });
    if (verb == QLatin1String("card"))
        return runRepeated(verb, [&] {
            // The step counts as left when the label no longer shows anywhere, so this verb does
            // not suit a label that the following page shows as well.
            return tapText(arg) &&
                   (EventWait::until([&] { return !visibleText(window()->contentItem(), arg); }, stepWaitMs) ||
                    fail(QStringLiteral("the type step stayed")));
        });
    if (verb == QLatin1String("type"))
        return typeInto(arg, action.at(2).toString());
    if (verb == QLatin1String("scan")) {
        // A card reader is a keyboard: the read goes to the field that holds the focus.
        if (!EventWait::until(
                [&] {
                    QQuickItem *reader = visibleItem(QStringLiteral("cardReaderField"));
                    return reader && reader->hasActiveFocus();
                },
                stepWaitMs))
            return fail(QStringLiteral("no card reader field waits for a read"));
        // Typing::type() sends plain characters, so the Enter that completes the read is sent
        // separately below. The hook runs just before that Enter, since it is the key that sets
        // the kiosk going.
        Typing::type(window(), arg);
        if (beforeInput)
            beforeInput();
        QTest::keyClick(window(), Qt::Key_Return);
        return h.waitForFrame(stepWaitMs);
    }
    if (verb == QLatin1String("key")) {
        if (beforeInput)
            beforeInput();
        // Return and Tab are the two keys on offer: an argument other than "Return" sends Tab.
        QTest::keyClick(window(), arg == QLatin1String("Return") ? Qt::Key_Return : Qt::Key_Tab);
        return h.waitForFrame(stepWaitMs);
    }
    if (verb == QLatin1String("tap"))
        return tapItem(arg);
    if (verb == QLatin1String("tapText"))
        return tapText(arg);
    if (verb == QLatin1String("forward"))
        return runRepeated(verb, [&] { return tapItem(QStringLiteral("flowForward")); });
    if (verb == QLatin1String("outcome"))
        return tapItem(QStringLiteral("outcome_") + arg);
    if (verb == QLatin1String("shows"))
        return waitFor(arg, stepWaitMs) || fail(QStringLiteral("%1 did not show").arg(arg));
    if (verb == QLatin1String("alert"))
        return runRepeated(verb, [&] { return pressAlert(action); });
    if (verb == QLatin1String("confirm"))
        return runRepeated(verb, [&] { return confirmReview(); });
    if (verb == QLatin1String("print"))
        return printReceipts();
    // A misspelt verb fails the walk instead of being passed over.
    return fail(QStringLiteral("unknown action ") + verb);
}

// The requests since start() in the form the fixtures use, without list and receipt downloads.
// "query" and "body" are present when the request had them, so an expected entry must leave them
// out as well when they are empty.
QJsonArray VisitWalk::movementRequests() const
{
    // The driver form starts the dispatch load without awaiting it, beside its own calls:
    // where it arrives among them is chance, so it is listed after the rest.
    QJsonArray out;
    QJsonArray detached;
    for (const FakeRequest &r : gate.backend.requests()) {
        if (isReferenceList(r) || isReceiptDocument(r))
            continue;
        QJsonObject entry{{"method", QString::fromLatin1(r.method)}, {"path", r.path}};
        if (!r.query.isEmpty()) {
            // A JSON object compares by key, so the order of the parameters in the address does
            // not matter. Of a repeated key the last value stays.
            QJsonObject query;
            for (const auto &[key, value] : r.query)
                query.insert(key, value);
            entry.insert("query", query);
        }
        if (!r.body.isEmpty())
            entry.insert("body", r.json());
        (r.path == QLatin1String("Dispatch/GetDispatch") ? detached : out).append(entry);
    }
    for (const QJsonValue &entry : detached)
        out.append(entry);
    return out;
}

QString VisitWalk::checkRequests() const
{
    const QString base = gate.backend.baseUrl().toString();
    const QJsonArray expected = withBase(_fixture.value("requests"), base).toArray();
    const QJsonArray got = movementRequests();
    // A developer renewing the fixtures reads what a walk sent from here.
    const QString recordTo = qEnvironmentVariable("KIOSK_VISIT_WALKS_RECORD");
    // Written before the comparison, so a walk whose requests differ is recorded too. A backend
    // address in the file is the one of this run, where a fixture would have "{base}".
    if (!recordTo.isEmpty()) {
        QFile out(QDir(recordTo).filePath(_name + QStringLiteral(".requests.json")));
        if (out.open(QIODevice::WriteOnly))
            out.write(QJsonDocument(got).toJson());
    }
    if (got == expected)
        return QString();
    // Goes to the end of the longer list. Past the end of the other one at() gives undefined,
    // which differs from any entry, so a missing or extra request is reported: with 3 received and
    // 4 expected, it is request 3.
    for (int i = 0; i < qMax(got.size(), expected.size()); ++i)
        if (got.at(i) != expected.at(i))
            return QStringLiteral("request %1 differs:\n  got      %2\n  expected %3\nall received: %4")
                .arg(i)
                .arg(compact(got.at(i)), compact(expected.at(i)), compact(got));
    return QString();
}

// A movement's arm may be called by the gate that owns it and by no other. With the owner
// "ingate", a walk as ingate must show exactly one Originate, and a walk as outgate none. The role
// none owns nothing, even when the fixture names no owner.
QString VisitWalk::checkArm() const
{
    const bool owns = roleNamed(_fixture.value("owner").toString()) == _role && _role != KioskRole::none;
    // settle() leaves the exchange out, so a call to the arm may still be under way when the walk
    // ends. Counting before it is done could miss it.
    if (!FakeIdle::wait(&gate.backend, &gate.exchange, stepWaitMs))
        return QStringLiteral("the arm or a fake is still busy");
    const QStringList names = gate.exchange.actionNames();
    const qsizetype originates = names.count(QStringLiteral("Originate"));
    if (!owns)
        return originates == 0 ? QString()
                               : QStringLiteral("an arm was called for another gate's movement: ") + names.join(',');
    if (originates != 1)
        return QStringLiteral("%1 Originate calls for this gate's movement: %2").arg(originates).arg(names.join(','));
    const BarrierArm arm = _role == KioskRole::ingate ? BarrierConfig::entrance() : BarrierConfig::exit();
    const QString channel = gate.originatedChannel();
    // The slash makes the whole station number count: with the endpoint 201, a channel ending in
    // /201 matches and one ending in /1201 does not.
    if (!channel.endsWith(QLatin1Char('/') + arm.endpoint()))
        return QStringLiteral("the Originate called %1, not the station %2").arg(channel, arm.endpoint());
    return QString();
}

// Several receipts are expected as one combined job, so one tap on Print gives one job whatever
// their number. The printed bytes are compared when there is a single receipt; for a combined job
// the name is the check.
QString VisitWalk::checkPrinted() const
{
    if (!sink)
        return QString();
    const int receipts = int(_fixture.value("receipts").toArray().size());
    if (receipts == 0)
        return sink->jobs.isEmpty() ? QString() : QStringLiteral("a visit without receipts printed");
    if (sink->jobs.size() != 1)
        return QStringLiteral("%1 print jobs for one tap on Print").arg(sink->jobs.size());
    const CapturingPrintSink::Job &job = sink->jobs.first();
    const QString name = receipts == 1 ? PdfService::singleJobName : PdfService::combinedJobName;
    if (job.jobName != name)
        return QStringLiteral("the print job is \"%1\", not \"%2\"").arg(job.jobName, name);
    // One receipt goes to the printer as the backend sent it.
    if (receipts == 1 && job.bytes != FakeReceipts::bytes(FakeReceipts::a4))
        return QStringLiteral("the printed file is not the receipt the backend served");
    return QString();
}

QString VisitWalk::checkEndState()
{
    if (!settle())
        return QStringLiteral("the kiosk did not settle after the visit");
    if (!waitFor(QStringLiteral("chooserTiles"), stepWaitMs))
        return QStringLiteral("the kiosk is not on the tiles: ") + where();
    if (DialogHost::instance()->count() != 0)
        return QStringLiteral("a dialog is still open: ") + where();
    AppState *app = AppState::instance();
    // A second state, given the same terminal and then reset, is the model to compare with. The
    // terminal has to be copied because it belongs to the kiosk and not to the visit.
    AppState reset(nullptr);
    reset.updateTerminal(app->terminal());
    reset.resetState();
    // A reset keeps the receipts of the last container movement.
    QStringList receipts;
    for (const QJsonValue &url : withBase(_fixture.value("receipts"), gate.backend.baseUrl().toString()).toArray())
        receipts << url.toString();
    reset.setReceiptPdfUrls(receipts);
    QJsonObject now = AppStateRecorder::snapshot(*app);
    const QJsonObject fresh = AppStateRecorder::snapshot(reset);
    if (now != fresh)
        return QStringLiteral("AppState is not reset:\n  now   %1\n  reset %2").arg(compact(now), compact(fresh));
    // The next visit runs on full lists: the chooser fetched them again.
    if (!EventWait::until(
            [app] {
                return !app->containerSizes().isEmpty() && !app->steamshipLines().isEmpty() &&
                       !app->drayageProviders().isEmpty() && !app->customers().isEmpty() &&
                       !app->containerTerminals().isEmpty();
            },
            stepWaitMs))
        return QStringLiteral("the reference lists were not fetched again");
    // Once: seven calls, each list one time, not a second run beside the first.
    if (!settle())
        return QStringLiteral("the kiosk did not settle after the lists");
    QStringList lists;
    for (const FakeRequest &r : gate.backend.requests())
        if (isReferenceList(r))
            lists << r.path;
    // The set catches what the total cannot: seven requests with one list fetched twice and
    // another left out give a set of 6. The count runs from start(), so a list fetched during the
    // visit itself would show up here too.
    if (lists.size() != 7 || QSet<QString>(lists.cbegin(), lists.cend()).size() != 7)
        return QStringLiteral("the lists were fetched %1 times after the visit: %2")
            .arg(lists.size())
            .arg(lists.join(QLatin1Char(',')));
    return QString();
}

void VisitWalk::prepareProcess()
{
    // tzset() makes the C library read TZ again, so the variable has to be set first. With UTC the
    // dates and times of a visit do not depend on the machine's time zone.
    qputenv("TZ", "UTC");
    tzset();
    Fonts::install();
    QVERIFY(QCoro::waitFor(Translations::loadTranslations()).isEmpty());
}

// QVERIFY2 returns from this function at the first failure, so each check can build on the ones
// before it. The caller carries on after such a return and has to ask QTest whether the test has
// failed. The results are kept in variables because the checks wait and read live state, and must
// not run a second time for the message.
void VisitWalk::walkAndCheck(VisitWalk &walk, const QString &visit)
{
    QVERIFY2(walk.load(visit), qPrintable(walk.error()));
    QVERIFY2(walk.start(), qPrintable(walk.error()));
    QVERIFY2(walk.walk(), qPrintable(walk.error()));
    const QString requests = walk.checkRequests();
    QVERIFY2(requests.isEmpty(), qPrintable(requests));
    const QString arm = walk.checkArm();
    QVERIFY2(arm.isEmpty(), qPrintable(arm));
    const QString printed = walk.checkPrinted();
    QVERIFY2(printed.isEmpty(), qPrintable(printed));
    const QString end = walk.checkEndState();
    QVERIFY2(end.isEmpty(), qPrintable(end));
    // Comes last, when the other checks no longer need the gate's fakes. A text returned here
    // fails the test like the others.
    const QString leaked = walk.gate.finish();
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked));
}
