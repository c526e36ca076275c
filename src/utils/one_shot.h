// A wait that ends exactly once: by finish() or its time limit. QCoro's own socket waits
// are queued per signal, so a signal that fires twice before the loop runs can resume a
// wait that has already ended; a one-shot is resumed once at most.
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <chrono>

class OneShot : public QObject
{
    Q_OBJECT
public:
    // A negative limit never runs out.
    explicit OneShot(std::chrono::milliseconds limit = std::chrono::milliseconds(-1));

    // Ends the wait with ok; later calls and the time limit change nothing.
    void finish(bool ok);
    bool finished() const { return _finished; }
    // False when the limit ran out or finish(false) came first.
    bool ok() const { return _ok; }

    // Waits until finished (returns at once when it is) and gives ok().
    QCoro::Task<bool> wait();

Q_SIGNALS:
    void done();

private:
    QTimer _timer;
    bool _finished = false;
    bool _ok = false;
};
