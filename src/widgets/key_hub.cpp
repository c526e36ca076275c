// The one hook on a window's hardware keys.
#include "key_hub.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickWindow>
#include <algorithm>

// Offers a window's key presses and releases to the registered handlers before the window handles
// them. forWindow finds or makes the hub as a direct child of the window, which thereby owns it.
// add and remove edit the entry list that eventFilter walks, and sendUnhooked raises a flag during
// its synchronous delivery so that eventFilter lets that key by.
KeyHub::KeyHub(QQuickWindow *window) : QObject(window), _window(window)
{
    window->installEventFilter(this);
}

KeyHub *KeyHub::forWindow(QQuickWindow *window)
{
    if (!window)
        return nullptr;
    if (auto *hub = window->findChild<KeyHub *>(QString(), Qt::FindDirectChildrenOnly))
        return hub;
    return new KeyHub(window);
}

void KeyHub::add(QObject *owner, Handler handler)
{
    if (!owner || !handler)
        return;
    // Checked before the push, so an owner with several handlers gets one destroyed connection; a
    // single remove drops all its entries.
    const bool known =
        std::any_of(_entries.begin(), _entries.end(), [owner](const Entry &e) { return e.owner == owner; });
    _entries.push_back(Entry{_nextId++, owner, std::move(handler)});
    if (!known)
        connect(owner, &QObject::destroyed, this, [this, owner] { remove(owner); });
}

void KeyHub::remove(QObject *owner)
{
    // By the time destroyed is emitted the QPointer is already null, so comparing owners alone
    // would miss the entry.
    std::erase_if(_entries, [owner](const Entry &e) { return e.owner.isNull() || e.owner == owner; });
    disconnect(owner, &QObject::destroyed, this, nullptr);
}

void KeyHub::sendUnhooked(QKeyEvent *event)
{
    // Restoring the old value keeps the flag up when one sendUnhooked runs inside another.
    const bool was = _unhooked;
    _unhooked = true;
    QCoreApplication::sendEvent(_window, event);
    _unhooked = was;
}

bool KeyHub::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) || _unhooked ||
        watched != static_cast<QObject *>(_window))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // A handler may add or remove handlers while it runs: walk a snapshot of the ids and
    // skip the ones removed meanwhile.
    std::vector<quint64> ids;
    ids.reserve(_entries.size());
    for (const Entry &e : _entries)
        ids.push_back(e.id);
    bool consume = false;
    for (quint64 id : ids) {
        // Ids are not reused, so a handler added during the walk waits for the next key.
        const auto it = std::find_if(_entries.begin(), _entries.end(), [id](const Entry &e) { return e.id == id; });
        if (it == _entries.end() || it->owner.isNull())
            continue;
        const Handler handler = it->handler; // the entry may go away during the call
        if (handler(key) == Verdict::Consume)
            consume = true;
    }
    return consume;
}
