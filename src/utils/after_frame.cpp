// Runs a function after the window's next frame, with a fallback timer.
#include "after_frame.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <memory>

namespace AfterFrame {

void run(QQuickWindow *window, QObject *context, std::function<void()> fn)
{
    struct Once
    {
        QPointer<QObject> context;
        std::function<void()> fn;
        bool done = false;
        QMetaObject::Connection frame;
    };
    auto once = std::make_shared<Once>();
    once->context = context;
    once->fn = std::move(fn);
    auto fire = [once] {
        if (once->done)
            return;
        once->done = true;
        QObject::disconnect(once->frame);
        if (once->context)
            once->fn();
    };
    if (window) {
        once->frame = QObject::connect(window, &QQuickWindow::frameSwapped, context, fire, Qt::QueuedConnection);
        // A window not yet on screen draws its first frame anyway once it is: asking for
        // one now would only start a second frame right after it.
        if (window->isExposed())
            window->update();
        QTimer::singleShot(fallbackMs, context, fire);
    } else {
        QTimer::singleShot(0, context, fire);
    }
}

void runFor(QObject *context, std::function<void()> fn)
{
    QQuickWindow *window = nullptr;
    for (QObject *o = context; o && !window; o = o->parent()) {
        if (auto *item = qobject_cast<QQuickItem *>(o))
            window = item->window();
        else if (auto *w = qobject_cast<QQuickWindow *>(o))
            window = w;
    }
    run(window, context, std::move(fn));
}

} // namespace AfterFrame
