// When the launcher starts a kiosk again that ended without being asked to.
#include "kiosk_restart_policy.h"

#include <iterator>

std::optional<int> KioskRestartPolicy::nextDelayMs()
{
    const qint64 now = _clock->monotonicMs();
    while (!_restarts.isEmpty() && now - _restarts.first() >= spanMs)
        _restarts.removeFirst();
    if (_restarts.size() >= maxRestarts)
        return std::nullopt;
    const qsizetype step = qMin(_restarts.size(), qsizetype(std::size(delaysMs)) - 1);
    _restarts.append(now);
    return delaysMs[step];
}
