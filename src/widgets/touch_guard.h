// Keeps a tap from carrying over to what the screen shows next: a control of a newly shown
// step, page or dialog takes no tap whose press began before it was shown, nor one pressed
// within a short settle time after it appeared.
//
// The step host, the router and the dialog host tell the guard what they have just shown
// (shown(item)); the guard filters the mouse and touch events of the windows it watches.
// A press that lands on an item of something shown less than settleMs ago is swallowed
// with the rest of its sequence. A press under way when something new shows loses its
// grab, and its moves and release are swallowed, so it clicks nothing. Keys (the scanner
// included) and wheel events pass untouched; so do taps on what did not change (the
// on-screen keyboard, the top bar, the page under a dialog that just opened).
#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QtQml/qqml.h>
#include <qqmlintegration.h>

class Clock;
class QMouseEvent;
class QQmlEngine;
class QJSEngine;
class QQuickItem;
class QQuickWindow;
class QTouchEvent;

class TouchGuard : public QObject
{
    Q_OBJECT

public:
    // Long enough to catch a quick second tap (a double tap's is some 80 to 450 ms after
    // the first), short enough that a deliberate tap is not missed.
    static constexpr qint64 settleMs = 500;

    explicit TouchGuard(QObject *parent = nullptr);
    static TouchGuard *instance();

    // Filters the taps of this window (once per window; the guard forgets it when it goes).
    Q_INVOKABLE void watch(QQuickWindow *window);
    // Something new shows in item (a step's box, the page's place, a dialog's layer).
    Q_INVOKABLE void shown(QQuickItem *item);

    // The clock of the settle time (tests give a ManualClock; nullptr is the system clock).
    // Forgets what showed and any press under way.
    void setClock(Clock *clock);

    // Whether a press at this point of the window would be swallowed now.
    bool guards(QQuickWindow *window, QPointF scenePos);

Q_SIGNALS:
    // Something new showed: taps on it wait for the settle time.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // How the pointer sequence under way fares: no sequence, passed to the window,
    // swallowed from its press on, or stale (something new showed while it was down).
    enum class Sequence { None, Passed, Swallowed, Stale };

    struct Change
    {
        QPointer<QQuickItem> item;
        qint64 at;
    };

    bool filterMouse(QQuickWindow *window, QMouseEvent *event);
    bool filterTouch(QQuickWindow *window, QTouchEvent *event);
    // Ends the stale sequence's grab once, so the control it pressed lets go unclicked.
    void dropMouseGrab(QQuickWindow *window);
    void cancelTouches(QQuickWindow *window, QTouchEvent *event);
    qint64 now() const;
    void prune();

    Clock *_clock = nullptr;
    QList<QPointer<QQuickWindow>> _windows;
    QList<Change> _changes;
    Sequence _mouse = Sequence::None;
    Sequence _touch = Sequence::None;
    bool _grabDropped = false;
    bool _cancelling = false;
};

// QML's TouchGuard is the one instance.
struct TouchGuardSingleton
{
    Q_GADGET
    QML_FOREIGN(TouchGuard)
    QML_NAMED_ELEMENT(TouchGuard)
    QML_SINGLETON

public:
    static TouchGuard *create(QQmlEngine *, QJSEngine *) { return TouchGuard::instance(); }
};
