// When the launcher starts a kiosk again that ended without being asked to: a growing
// wait between starts, and a limit on starts within a span, after which it gives up.
#pragma once

#include "clock.h"

#include <QList>
#include <optional>

class KioskRestartPolicy
{
public:
    // The waits before the first, second, third and every later start again.
    static constexpr int delaysMs[] = {1000, 5000, 30000, 60000};
    static constexpr int maxRestarts = 10;
    static constexpr qint64 spanMs = 10 * 60 * 1000;

    explicit KioskRestartPolicy(Clock *clock = Clock::system()) : _clock(clock) {}

    // The kiosk ended unasked now: how long to wait before starting it again, or none when
    // it was already started again maxRestarts times within the last spanMs. The wait grows
    // with the starts within that span: a kiosk that stayed up that long is back to the first.
    std::optional<int> nextDelayMs();

private:
    Clock *_clock;
    QList<qint64> _restarts; // monotonic times of the starts again, oldest first
};
