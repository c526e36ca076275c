// A wait that ends exactly once.
#include "one_shot.h"

#include <QCoroSignal>

// Whichever of finish() and the timer comes first sets the result; _finished turns later calls
// away, so done() is emitted once and a wait begun afterwards returns without suspending.
OneShot::OneShot(std::chrono::milliseconds limit)
{
    if (limit.count() >= 0) {
        _timer.setSingleShot(true);
        QObject::connect(&_timer, &QTimer::timeout, this, [this] { finish(false); });
        _timer.start(limit);
    }
}

void OneShot::finish(bool ok)
{
    if (_finished)
        return;
    _finished = true;
    _ok = ok;
    _timer.stop();
    Q_EMIT done();
}

QCoro::Task<bool> OneShot::wait()
{
    if (!_finished)
        co_await qCoro(this, &OneShot::done);
    co_return _ok;
}
