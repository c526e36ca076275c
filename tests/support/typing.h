// Types into the focused item of a window as a hardware keyboard would.
#pragma once

#include <QGuiApplication>
#include <QKeyEvent>
#include <QString>
#include <QWindow>

namespace Typing {

inline void type(QWindow *window, const QString &text)
{
    for (QChar c : text) {
        const QChar upper = c.toUpper();
        const int key = (upper.unicode() < 0x80 && upper.isPrint()) ? upper.unicode() : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QGuiApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QGuiApplication::sendEvent(window, &release);
    }
}

} // namespace Typing
