// The one hook on a window's hardware keys, shared by everything that watches the keyboard
// (the on-screen keyboard's hiding, the scanner input). It filters the QQuickWindow itself:
// an application-wide filter would see one key once per item on its delivery path.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QKeyEvent;
class QQuickWindow;

class KeyHub : public QObject
{
    Q_OBJECT

public:
    enum class Verdict { Pass, Consume };
    // Called for every key press and key release that reaches the window.
    using Handler = std::function<Verdict(QKeyEvent *event)>;

    // The hub of a window, made on first use; it lives as long as the window.
    static KeyHub *forWindow(QQuickWindow *window);

    // Handlers are called in the order they were added, every one of them for every key;
    // the key goes no further when at least one returns Consume. A handler goes away with
    // its owner, or with remove(owner).
    void add(QObject *owner, Handler handler);
    void remove(QObject *owner);

    // Delivers a key made by the kiosk itself (an on-screen key) to the window's focused
    // item as if typed, without showing it to the handlers: they watch hardware keys only.
    void sendUnhooked(QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KeyHub(QQuickWindow *window);

    struct Entry
    {
        quint64 id;
        QPointer<QObject> owner;
        Handler handler;
    };
    QQuickWindow *_window;
    std::vector<Entry> _entries;
    quint64 _nextId = 1;
    bool _unhooked = false;
};
