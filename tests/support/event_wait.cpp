// Waits that keep the event loop running.
#include "event_wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace EventWait {

bool until(const std::function<bool()> &predicate, int timeoutMs)
{
    // Spinning now could post events that undo a predicate that already holds.
    if (predicate())
        return true;
    const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    // Wakes the blocking pass below when no other event comes.
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    beat.setInterval(1);
    beat.callOnTimeout([] {});
    beat.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (predicate())
            return true;
    } while (!deadline.hasExpired());
    return predicate();
}

void run(int ms)
{
    (void)until([] { return false; }, ms);
}

} // namespace EventWait
