// The native window host of the kiosk.
#include "window_host.h"

#include "gate_log.h"

#include <QEvent>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

WindowHost *WindowHost::instance()
{
    static QuickWindowHost host;
    return &host;
}

QCoro::Task<WindowHostReply> QuickWindowHost::invokeMethod(QString channel, QString method)
{
    if (channel != channelName || method != enterKioskModeMethod)
        co_return WindowHostReply{WindowHostReply::Outcome::noHandler, {}};
    if (QGuiApplication::platformName() == QLatin1String("offscreen") ||
        QGuiApplication::platformName() == QLatin1String("minimal")) {
        // Nothing to make full screen: still a kiosk, the window is simply not shown.
        _kioskMode = true;
        co_return WindowHostReply{};
    }
    _kioskMode = true;
    applyKioskMode();
    co_return WindowHostReply{};
}

void QuickWindowHost::attach(QQuickWindow *window)
{
    if (_window)
        _window->removeEventFilter(this);
    _window = window;
    if (_window)
        _window->installEventFilter(this);
    applyKioskMode();
}

bool QuickWindowHost::eventFilter(QObject *watched, QEvent *event)
{
    // The window system asks a window to close (a close button, a compositor's close key);
    // a gate PC must not fall back to its desktop that way.
    if (event->type() == QEvent::Close && _kioskMode && watched == _window.data()) {
        event->ignore();
        GateLog::log(QStringLiteral("Kiosk window: refused a close request"));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void QuickWindowHost::applyKioskMode()
{
    if (!_window || !_kioskMode)
        return;
    _window->setFlags(_window->flags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
}

void QuickWindowHost::show()
{
    if (!_window)
        return;
    if (!_kioskMode) {
        _window->show();
        return;
    }
    // Full screen is a request to the window manager; where none runs (a bare X server)
    // nobody grants it, so the window takes the screen's geometry itself, follows it, and
    // takes the keyboard instead of waiting for the pointer to give it.
    fitToScreen();
    QObject::disconnect(_screenConnection);
    if (QScreen *screen = _window->screen())
        _screenConnection = QObject::connect(screen, &QScreen::geometryChanged, this, [this] { fitToScreen(); });
    _window->showFullScreen();
    _window->requestActivate();
}

void QuickWindowHost::fitToScreen()
{
    if (!_window || !_window->screen())
        return;
    _window->setGeometry(_window->screen()->geometry());
}
