// The native window host of the kiosk, reached through a named method channel.
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

class QQuickWindow;

struct WindowHostReply
{
    enum class Outcome { done, noHandler, platformError, otherError };
    Outcome outcome = Outcome::done;
    QString text; // the error's text for platformError and otherError
};

class WindowHost
{
public:
    virtual ~WindowHost() = default;
    virtual QCoro::Task<WindowHostReply> invokeMethod(QString channel, QString method) = 0;

    // The host of the running kiosk.
    static WindowHost *instance();
};

// Our own host: the "kiosk_window" channel with "enterKioskMode", which makes the kiosk
// window full screen, frameless and always on top, and makes it refuse close requests (the
// kiosk then ends only through its kiosk controls or a restart for an update). A call that
// comes before the window exists is applied when the window is attached.
class QuickWindowHost : public QObject, public WindowHost
{
    Q_OBJECT
public:
    static inline const QString channelName = QStringLiteral("kiosk_window");
    static inline const QString enterKioskModeMethod = QStringLiteral("enterKioskMode");

    QCoro::Task<WindowHostReply> invokeMethod(QString channel, QString method) override;

    // The window the host shows; the one attached before is let go, and closes again.
    void attach(QQuickWindow *window);
    bool kioskMode() const { return _kioskMode; }

    // Shows the attached window: in kiosk mode full screen with the keyboard focus, its
    // geometry the screen's also where no window manager grants full screen; else normally.
    void show();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyKioskMode();
    void fitToScreen();

    QMetaObject::Connection _screenConnection;

    QPointer<QQuickWindow> _window;
    bool _kioskMode = false;
};
