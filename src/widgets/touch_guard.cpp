// Keeps a tap from carrying over to what the screen shows next.
#include "touch_guard.h"

#include "clock.h"
#include "log.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTouchEvent>
#include <algorithm>

namespace {

// Stands as an event filter in front of the watched windows and holds back presses that land on
// something just shown. shown() records an item with the time, prune() drops records that have run
// out, and guards() searches the window's item tree with hitAt() to see whether the item a press
// would reach lies in a recorded one. Mouse and touch each have their own state, _mouse and
// _touch: the press that opens a sequence decides between Passed and Swallowed, and shown() turns
// a Passed one Stale midway. A window's events count only once watch() has been called for it.
enum class Hit { Nothing, Open, Guarded };

// Whether the item itself takes presses (a MouseArea, a control, a text field, an item
// with a tap or drag handler).
bool takesPresses(const QQuickItem *item)
{
    if (item->acceptedMouseButtons() != Qt::NoButton || item->acceptTouchEvents())
        return true;
    // Pointer handlers are not items, so childItems() would miss them; they are found among the
    // plain QObject children, by class name.
    const QObjectList &children = item->children();
    return std::any_of(children.begin(), children.end(),
                       [](const QObject *child) { return child->inherits("QQuickPointerHandler"); });
}

// The item that a press at scenePos goes to first, as the window delivers it: children
// before their parent, the top of the stacking order first; Guarded when that item lies
// in one of the changed items.
template <typename InChanged> Hit hitAt(QQuickItem *item, QPointF scenePos, bool inChanged, const InChanged &isChanged)
{
    if (!item->isVisible() || !item->isEnabled())
        return Hit::Nothing;
    // Handed down the recursion, so a button deep inside a shown page counts as changed although
    // only the page was recorded.
    inChanged = inChanged || isChanged(item);
    const bool inside = item->contains(item->mapFromScene(scenePos));
    // Children may stick out of a parent that does not clip, so a point outside ends the search
    // only at a clipping item.
    if (item->clip() && !inside)
        return Hit::Nothing;
    QList<QQuickItem *> children = item->childItems();
    // Stable, so siblings of equal z keep their order; the walk below then starts from the back.
    // Children A, B, C with z 0, 1, 0 sort to A, C, B and are tried as B, C, A.
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        const Hit hit = hitAt(*it, scenePos, inChanged, isChanged);
        // An unchanged item on top answers Open here, which hides a changed one beneath it.
        if (hit != Hit::Nothing)
            return hit;
    }
    if (inside && takesPresses(item))
        return inChanged ? Hit::Guarded : Hit::Open;
    return Hit::Nothing;
}

} // namespace

TouchGuard::TouchGuard(QObject *parent) : QObject(parent) {}

TouchGuard *TouchGuard::instance()
{
    static TouchGuard *g = [] {
        auto *guard = new TouchGuard(nullptr);
        // QML gets this same object through TouchGuardSingleton; without C++ ownership an engine
        // could delete it while the static pointer still refers to it.
        QQmlEngine::setObjectOwnership(guard, QQmlEngine::CppOwnership);
        return guard;
    }();
    return g;
}

void TouchGuard::watch(QQuickWindow *window)
{
    _windows.removeAll(nullptr);
    if (!window || _windows.contains(window))
        return;
    _windows.append(window);
    window->installEventFilter(this);
}

void TouchGuard::shown(QQuickItem *item)
{
    if (!item)
        return;
    prune();
    _changes.append(Change{item, now()});
    // A press already down belongs to what was there before.
    if (_mouse == Sequence::Passed) {
        qCDebug(lcUi) << "Touch guard: the press under way clicks nothing on what just showed";
        // Only a passed sequence turns stale; a swallowed one has no press in the window to undo.
        _mouse = Sequence::Stale;
        _grabDropped = false;
    }
    if (_touch == Sequence::Passed) {
        qCDebug(lcUi) << "Touch guard: the touch under way clicks nothing on what just showed";
        _touch = Sequence::Stale;
    }
    Q_EMIT changed();
}

void TouchGuard::setClock(Clock *clock)
{
    _clock = clock;
    // Times taken from the old clock cannot be compared with those of the new one.
    _changes.clear();
    _mouse = Sequence::None;
    _touch = Sequence::None;
}

qint64 TouchGuard::now() const
{
    return (_clock ? _clock : Clock::system())->monotonicMs();
}

void TouchGuard::prune()
{
    const qint64 t = now();
    // An item recorded at 1000 is still guarded at 1499 and dropped at 1500. A time earlier than
    // the record drops it too, or the item would stay guarded until the clock caught up.
    _changes.removeIf([t](const Change &c) { return !c.item || t - c.at >= settleMs || t < c.at; });
}

bool TouchGuard::guards(QQuickWindow *window, QPointF scenePos)
{
    prune();
    if (!window || _changes.isEmpty())
        return false;
    const auto isChanged = [this, window](const QQuickItem *item) {
        return std::any_of(_changes.cbegin(), _changes.cend(),
                           [item, window](const Change &c) { return c.item == item && c.item->window() == window; });
    };
    // Nothing counts as unguarded, so a press on a bare part of a new page goes through.
    return hitAt(window->contentItem(), scenePos, false, isChanged) == Hit::Guarded;
}

bool TouchGuard::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: a window being destroyed still sends its last events through here,
    // when it is no longer a QQuickWindow.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (auto *window = qobject_cast<QQuickWindow *>(watched))
            return filterMouse(window, static_cast<QMouseEvent *>(event));
        return false;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        if (auto *window = qobject_cast<QQuickWindow *>(watched))
            return filterTouch(window, static_cast<QTouchEvent *>(event));
        return false;
    default:
        return false;
    }
}

bool TouchGuard::filterMouse(QQuickWindow *window, QMouseEvent *event)
{
    // buttons() tells what is still down after the release: with left and right held, letting go
    // of left leaves right, and the sequence goes on.
    const bool lastRelease = event->type() == QEvent::MouseButtonRelease && event->buttons() == Qt::NoButton;
    bool swallow = false;
    switch (_mouse) {
    case Sequence::None:
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            if (guards(window, event->scenePosition())) {
                qCDebug(lcUi) << "Touch guard: a press on what just showed is dropped";
                _mouse = Sequence::Swallowed;
                swallow = true;
            } else {
                _mouse = Sequence::Passed;
            }
        }
        break;
    case Sequence::Passed:
        break;
    case Sequence::Swallowed:
        swallow = true;
        break;
    case Sequence::Stale:
        dropMouseGrab(window);
        swallow = true;
        break;
    }
    // Reset after the switch, so the last release shares the fate of its press and the next press
    // is judged afresh.
    if (lastRelease)
        _mouse = Sequence::None;
    if (swallow)
        event->accept();
    return swallow;
}

bool TouchGuard::filterTouch(QQuickWindow *window, QTouchEvent *event)
{
    if (event->type() == QEvent::TouchCancel) {
        // The cancel sent by cancelTouches() comes through here as well; it must reach the window
        // but does not end the sequence being swallowed.
        if (!_cancelling)
            _touch = Sequence::None;
        return false;
    }
    bool swallow = false;
    if (event->type() == QEvent::TouchBegin || _touch == Sequence::None) {
        const QList<QEventPoint> &points = event->points();
        // One finger on a guarded item is enough to swallow the whole sequence, the other fingers
        // included.
        const bool guarded = std::any_of(points.begin(), points.end(), [this, window](const QEventPoint &p) {
            return p.state() == QEventPoint::Pressed && guards(window, p.scenePosition());
        });
        if (guarded)
            qCDebug(lcUi) << "Touch guard: a touch on what just showed is dropped";
        _touch = guarded ? Sequence::Swallowed : Sequence::Passed;
        swallow = guarded;
    } else if (_touch == Sequence::Swallowed) {
        swallow = true;
    } else if (_touch == Sequence::Stale) {
        cancelTouches(window, event);
        swallow = true;
    }
    // Has to follow the branches: when a stale sequence's next event is its TouchEnd,
    // cancelTouches() has just set Swallowed, which would otherwise outlast the touch.
    if (event->type() == QEvent::TouchEnd)
        _touch = Sequence::None;
    // Qt can make mouse events out of a touch left unaccepted, and those would start a mouse
    // sequence of their own.
    if (swallow)
        event->accept();
    return swallow;
}

void TouchGuard::dropMouseGrab(QQuickWindow *window)
{
    if (_grabDropped)
        return;
    _grabDropped = true;
    if (QQuickItem *grabber = window->mouseGrabberItem())
        grabber->ungrabMouse();
}

void TouchGuard::cancelTouches(QQuickWindow *window, QTouchEvent *event)
{
    // The window's items and handlers let go of their touches; the rest of the sequence
    // is swallowed.
    _cancelling = true;
    QTouchEvent cancel(QEvent::TouchCancel, event->pointingDevice(), event->modifiers());
    // Delivered before the call returns, so the event may live on the stack and _cancelling covers
    // exactly this one delivery.
    QCoreApplication::sendEvent(window, &cancel);
    _cancelling = false;
    // No longer Stale, so the events that follow are swallowed without another cancel.
    _touch = Sequence::Swallowed;
}
