// Clock and timer port: timing logic asks this instead of the system, so tests can
// step time by hand.
#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <functional>
#include <map>

class Clock
{
public:
    using TimerId = quint64;

    virtual ~Clock() = default;

    // Wall-clock time (UTC) and a monotonic reading in milliseconds.
    virtual QDateTime now() const = 0;
    virtual qint64 monotonicMs() const = 0;

    // Runs fn once after ms, unless cancelled or context is gone first.
    virtual TimerId singleShot(int ms, QObject *context, std::function<void()> fn) = 0;
    virtual void cancel(TimerId id) = 0;

    // The process-wide system clock.
    static Clock *system();
};

// The clock of the running kiosk: QDateTime and QTimer.
class SystemClock : public Clock
{
public:
    SystemClock();
    ~SystemClock() override;
    QDateTime now() const override;
    qint64 monotonicMs() const override;
    TimerId singleShot(int ms, QObject *context, std::function<void()> fn) override;
    void cancel(TimerId id) override;

private:
    struct Impl;
    Impl *d;
};

// A clock that moves only when told: advance() fires the timers that fall due, in order.
class ManualClock : public Clock
{
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC));
    QDateTime now() const override;
    qint64 monotonicMs() const override;
    TimerId singleShot(int ms, QObject *context, std::function<void()> fn) override;
    void cancel(TimerId id) override;

    void advance(qint64 ms);
    int pendingTimers() const;

private:
    struct Pending
    {
        qint64 due;
        QPointer<QObject> context;
        bool hadContext;
        std::function<void()> fn;
    };
    QDateTime _start;
    qint64 _elapsed = 0;
    TimerId _next = 1;
    std::map<TimerId, Pending> _timers;
};

// One turn of the event loop (not a wait on any clock): lets what was just stored be drawn
// before what follows it.
QCoro::Task<> yieldOnce();
