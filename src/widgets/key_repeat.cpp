// The repeat of a held key.
#include "key_repeat.h"

#include <QPointer>

// Emits triggered on press and then keeps a chain of single-shot timers going, each callback
// arming the next, until release or destruction cancels the pending one.
KeyRepeat::KeyRepeat(QObject *parent) : QObject(parent), _clock(Clock::system()) {}

KeyRepeat::~KeyRepeat()
{
    if (_timer)
        _clock->cancel(_timer);
}

void KeyRepeat::setClock(Clock *clock)
{
    // Cancels on the old clock, which issued the timer id, before the pointer changes.
    release();
    _clock = clock ? clock : Clock::system();
}

void KeyRepeat::press()
{
    const bool was = _held;
    if (_timer)
        _clock->cancel(_timer);
    _timer = 0;
    _held = true;
    QPointer guard(this);
    if (!was)
        emit runningChanged();
    emit triggered();
    // A handler may have released the key or deleted the panel meanwhile.
    if (!guard || !_held)
        return;
    // This delay ends without firing: triggers come at 0, 520, 590 ms and so on.
    schedule(firstDelayMs, false);
}

void KeyRepeat::release()
{
    if (_timer)
        _clock->cancel(_timer);
    _timer = 0;
    if (!_held)
        return;
    _held = false;
    emit runningChanged();
}

void KeyRepeat::schedule(int ms, bool fireWhenDue)
{
    _timer = _clock->singleShot(ms, this, [this, fireWhenDue] {
        _timer = 0;
        if (fireWhenDue) {
            QPointer guard(this);
            emit triggered();
            // A timer set here means the handler released and pressed again; arming another would
            // run two chains.
            if (!guard || !_held || _timer)
                return;
        }
        schedule(repeatMs, true);
    });
}
