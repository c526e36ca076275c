// The repeat of a held key (the on-screen backspace): fires once on press, again after a
// first delay, then at a steady rate until released. Timing goes through the Clock port.
#pragma once

#include "clock.h"

#include <QObject>
#include <qqmlintegration.h>

class KeyRepeat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)

public:
    static constexpr int firstDelayMs = 450;
    static constexpr int repeatMs = 70;

    explicit KeyRepeat(QObject *parent = nullptr);
    ~KeyRepeat() override;

    // Tests step time by hand.
    void setClock(Clock *clock);

    bool isRunning() const { return _held; }

    // Stops a repeat still running, fires at once and starts the first delay.
    Q_INVOKABLE void press();
    // Stops the delay or the repeat, whichever runs.
    Q_INVOKABLE void release();

Q_SIGNALS:
    void triggered();
    void runningChanged();

private:
    void schedule(int ms, bool fireWhenDue);

    Clock *_clock;
    Clock::TimerId _timer = 0;
    bool _held = false;
};
