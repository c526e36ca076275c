// Tells scanner bursts from typing and hands scanner reads on whole.
#include "scanner_wedge.h"

#include "gate_log.h"
#include "key_hub.h"

#include <QKeyEvent>
#include <QQuickWindow>

namespace {
const QString prefix = QStringLiteral("Scanner wedge: ");
// One pointer for all wedges, read in rebuild(): a wedge already made keeps its clock until its
// next rebuild. While null, the state takes the system clock.
Clock *wedgeClock = nullptr;
} // namespace

ScannerWedgeState::ScannerWedgeState(OnScan onScan, Limits limits, Clock *clock)
    : _onScan(std::move(onScan)), _limits(limits), _clock(clock ? clock : Clock::system())
{
}

ScannerWedgeState::~ScannerWedgeState()
{
    // The pending shot captures this, so it is withdrawn before the state goes.
    if (_idleTimer)
        _clock->cancel(_idleTimer);
}

bool ScannerWedgeState::isEnterKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

bool ScannerWedgeState::isPrintableKey(const QKeyEvent *event)
{
    if (isEnterKey(event))
        return false;
    const QString text = event->text();
    // Keys without text, such as Shift, and control characters below 0x20, such as Tab or Escape,
    // are no part of a read.
    return !text.isEmpty() && text.at(0).unicode() >= 0x20;
}

bool ScannerWedgeState::onKey(const QKeyEvent *event)
{
    if (event->type() != QEvent::KeyPress || event->isAutoRepeat())
        return false;
    const bool enter = isEnterKey(event);
    if (!enter && !isPrintableKey(event))
        return false;

    const qint64 now = _clock->monotonicMs();
    // Does not wait for the idle timer: with a timeout of 1500 ms, a key 1501 ms after the last
    // character finds the old read dropped even if the timer is late. This comes before the Enter
    // test, so an overdue Enter has nothing left to submit.
    if (_lastKeyAt && now - *_lastKeyAt > _limits.idleTimeoutMs)
        abandon();

    if (enter)
        return submit();

    if (!_buffer.isEmpty()) {
        // A filled buffer implies that _lastKeyAt is set: both are set together below and cleared
        // together in reset().
        _widestGapMs = std::max(_widestGapMs, now - *_lastKeyAt);
    } else {
        _firstKeyAt = now;
        startIdleTimer(_limits.idleTimeoutMs);
    }
    _lastKeyAt = now;
    _buffer += event->text();
    // The character goes on to the focused field even while it is being collected here.
    return false;
}

bool ScannerWedgeState::submit()
{
    // The read is copied out and the state emptied before the outcome is decided, so each path
    // below leaves a fresh start for the next read.
    const QString text = _buffer;
    const qsizetype n = text.size();
    // Runs from the first to the last character; the delay before Enter does not count.
    const qint64 totalMs = n > 0 && _firstKeyAt && _lastKeyAt ? *_lastKeyAt - *_firstKeyAt : 0;
    const qint64 widestMs = _widestGapMs;
    reset();

    if (n == 0)
        return false;
    if (n < _limits.minLength) {
        // Only the count: the text may be anything a person typed.
        GateLog::log(prefix + QStringLiteral("dropped a read of %1 characters on Enter - shorter than %2 characters")
                                  .arg(n)
                                  .arg(_limits.minLength));
        return false;
    }
    // Compared in microseconds, so a mean just over the limit is not rounded into it.
    const qint64 averageUs = n < 2 ? 0 : totalMs * 1000 / (n - 1);
    // n characters have n - 1 gaps. With a limit of 80 ms, 10 characters in 720 ms average exactly
    // 80000 us and pass; in 725 ms they average 80555 us and fail, though whole milliseconds would
    // show 80 for both.
    if (averageUs <= qint64(_limits.maxAverageGapMs) * 1000) {
        GateLog::log(prefix + QStringLiteral("read %1 characters in %2ms (%3ms average, widest gap %4ms)")
                                  .arg(n)
                                  .arg(totalMs)
                                  .arg(averageUs / 1000)
                                  .arg(widestMs));
        if (_onScan)
            _onScan(text);
        return true;
    }
    // Too slow for a scanner: the Enter is passed on, so it still works for the person typing.
    GateLog::log(prefix + QStringLiteral("ignored %1 characters averaging %2ms per character, slower than the %3ms "
                                         "limit - that is someone typing, not a scanner")
                              .arg(n)
                              .arg(averageUs / 1000)
                              .arg(_limits.maxAverageGapMs));
    return false;
}

void ScannerWedgeState::startIdleTimer(qint64 ms)
{
    if (_idleTimer)
        _clock->cancel(_idleTimer);
    _idleTimer = _clock->singleShot(int(ms), &_timerContext, [this] {
        // The shot has fired, so its id is forgotten first; otherwise a later restart or reset
        // would cancel a timer that is gone.
        _idleTimer = 0;
        onIdleTimer();
    });
}

void ScannerWedgeState::onIdleTimer()
{
    if (!_lastKeyAt)
        return;
    // Started at the first character: later characters only push the deadline on.
    const qint64 elapsed = _clock->monotonicMs() - *_lastKeyAt;
    // With a 1500 ms timeout, a first character at 0 and the last at 400, the timer fires at 1500,
    // sees 1100 ms of silence and starts again for the remaining 400, ending the read at 1900.
    if (elapsed < _limits.idleTimeoutMs)
        startIdleTimer(_limits.idleTimeoutMs - elapsed);
    else
        abandon();
}

void ScannerWedgeState::abandon()
{
    // Shorter leftovers are dropped without a log line, since they would not have been passed on
    // with an Enter either.
    if (_buffer.size() >= _limits.minLength)
        GateLog::log(prefix + QStringLiteral("abandoned %1 characters after %2ms of silence - no Enter arrived. Is "
                                             "the scanner configured to send a suffix?")
                                  .arg(_buffer.size())
                                  .arg(_limits.idleTimeoutMs));
    reset();
}

void ScannerWedgeState::reset()
{
    _buffer.clear();
    _firstKeyAt.reset();
    _lastKeyAt.reset();
    _widestGapMs = 0;
    if (_idleTimer)
        _clock->cancel(_idleTimer);
    _idleTimer = 0;
}

ScannerWedge::ScannerWedge(QQuickItem *parent) : QQuickItem(parent)
{
    rebuild();
}

ScannerWedge::~ScannerWedge()
{
    // The hub's callback captures this, so it must be taken off. The QPointer is null if the
    // window went first.
    if (_window)
        if (KeyHub *hub = KeyHub::forWindow(_window))
            hub->remove(this);
}

void ScannerWedge::setClock(Clock *clock)
{
    wedgeClock = clock;
}

void ScannerWedge::setMaxAverageGap(int ms)
{
    if (ms == _limits.maxAverageGapMs)
        return;
    _limits.maxAverageGapMs = ms;
    rebuild();
    Q_EMIT limitsChanged();
}

void ScannerWedge::setIdleTimeout(int ms)
{
    if (ms == _limits.idleTimeoutMs)
        return;
    _limits.idleTimeoutMs = ms;
    rebuild();
    Q_EMIT limitsChanged();
}

void ScannerWedge::setMinLength(int length)
{
    if (length == _limits.minLength)
        return;
    _limits.minLength = length;
    rebuild();
    Q_EMIT limitsChanged();
}

void ScannerWedge::rebuild()
{
    QPointer<ScannerWedge> self(this);
    // The state copies its limits, so a changed limit needs a new state. The old one takes its
    // half-collected read and its idle timer with it.
    _state = std::make_unique<ScannerWedgeState>(
        [self](const QString &text) {
            if (self)
                Q_EMIT self->scan(text);
        },
        _limits, wedgeClock);
}

void ScannerWedge::itemChange(ItemChange change, const ItemChangeData &value)
{
    // The window is null when the item leaves its scene, which unhooks it.
    if (change == ItemSceneChange)
        hook(value.window);
    QQuickItem::itemChange(change, value);
}

void ScannerWedge::hook(QQuickWindow *window)
{
    if (window == _window)
        return;
    // Must run before _window is overwritten, or the old window's hub would keep calling this
    // item.
    if (_window)
        if (KeyHub *hub = KeyHub::forWindow(_window))
            hub->remove(this);
    // A read half collected in another window is no read.
    rebuild();
    _window = window;
    if (!window)
        return;
    KeyHub::forWindow(window)->add(this, [this](QKeyEvent *event) {
        // _state is looked up at each key, so rebuild() can replace it without registering with
        // the hub again.
        return _state && _state->onKey(event) ? KeyHub::Verdict::Consume : KeyHub::Verdict::Pass;
    });
}
