// Clock and timer port.
#include "clock.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QTimeZone>
#include <QTimer>

// Supplies the time and one-shot timers in two forms: one over QDateTime and QTimer, the other
// over a counter that advance() moves. Both give out increasing ids and forget a timer before its
// callback runs, so a callback may cancel its own id or start new timers. The system clock keeps
// weak pointers, because a timer given a context is that object's child and may be deleted with
// it.
struct SystemClock::Impl
{
    QElapsedTimer elapsed;
    Clock::TimerId next = 1;
    std::map<Clock::TimerId, QPointer<QTimer>> timers;
    // Context of the clock's own connections: they end with the clock.
    QObject context;
};

SystemClock::SystemClock() : d(new Impl)
{
    d->elapsed.start();
}

SystemClock::~SystemClock()
{
    const auto timers = std::move(d->timers);
    // The book-keeping connections go first, so deleting a timer below touches nothing freed.
    delete d;
    for (const auto &[id, t] : timers)
        delete t.data();
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

qint64 SystemClock::monotonicMs() const
{
    return d->elapsed.elapsed();
}

Clock::TimerId SystemClock::singleShot(int ms, QObject *context, std::function<void()> fn)
{
    const TimerId id = d->next++;
    auto *timer = new QTimer(context);
    timer->setSingleShot(true);
    // A coarse timer may fire up to 5% early; a fixed wait must never be cut short.
    timer->setTimerType(Qt::PreciseTimer);
    // The timer is deleted later, not at once, because it is still emitting its signal here.
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, fn = std::move(fn)] {
        d->timers.erase(id);
        timer->deleteLater();
        fn();
    });
    // Covers a timer that dies with its context before it fires; without this its entry would stay
    // in the map.
    QObject::connect(timer, &QObject::destroyed, &d->context, [this, id] { d->timers.erase(id); });
    d->timers.emplace(id, timer);
    timer->start(ms);
    return id;
}

void SystemClock::cancel(TimerId id)
{
    const auto it = d->timers.find(id);
    if (it == d->timers.end())
        return;
    QPointer<QTimer> timer = it->second;
    d->timers.erase(it);
    if (timer) {
        timer->stop();
        timer->deleteLater();
    }
}

Clock *Clock::system()
{
    static SystemClock clock;
    return &clock;
}

ManualClock::ManualClock(QDateTime start) : _start(std::move(start)) {}

QDateTime ManualClock::now() const
{
    return _start.addMSecs(_elapsed);
}

qint64 ManualClock::monotonicMs() const
{
    return _elapsed;
}

Clock::TimerId ManualClock::singleShot(int ms, QObject *context, std::function<void()> fn)
{
    const TimerId id = _next++;
    // Whether a context was given is stored separately, since a QPointer cleared by deletion looks
    // the same as one that never had an object.
    _timers.emplace(id, Pending{_elapsed + qMax(0, ms), QPointer<QObject>(context), context != nullptr, std::move(fn)});
    return id;
}

void ManualClock::cancel(TimerId id)
{
    _timers.erase(id);
}

void ManualClock::advance(qint64 ms)
{
    const qint64 target = _elapsed + ms;
    for (;;) {
        // The earliest due timer, first-started first on a tie.
        auto best = _timers.end();
        for (auto it = _timers.begin(); it != _timers.end(); ++it) {
            if (it->second.due <= target && (best == _timers.end() || it->second.due < best->second.due))
                best = it;
        }
        if (best == _timers.end())
            break;
        Pending p = std::move(best->second);
        _timers.erase(best);
        // Time stops at the due moment, so the callback reads it as now. With advance(100) from 0,
        // a timer due at 30 that starts another of 50 ms has that one fire at 80 in the same run.
        _elapsed = qMax(_elapsed, p.due);
        if (p.hadContext && !p.context)
            continue;
        p.fn();
    }
    _elapsed = target;
}

int ManualClock::pendingTimers() const
{
    int n = 0;
    for (const auto &[id, p] : _timers)
        if (!p.hadContext || p.context)
            ++n;
    return n;
}

QCoro::Task<> yieldOnce()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}
