// Runs a function after the window's next frame. A frame may never come when nothing
// changed, so a fallback timer runs it anyway.
#pragma once

#include <QObject>
#include <functional>

class QQuickWindow;

namespace AfterFrame {

inline constexpr int fallbackMs = 100;

// Runs fn once, after the next frame of window (or after fallbackMs), unless context
// is gone by then. Without a window it runs on the next turn of the event loop.
void run(QQuickWindow *window, QObject *context, std::function<void()> fn);

// Same, finding the window of a Qt Quick item (context must be a QQuickItem or have one
// as an ancestor); without a window it falls back to the event loop.
void runFor(QObject *context, std::function<void()> fn);

} // namespace AfterFrame
