// The loading overlay and toasts: show(status) blocks touches behind a spinner, any
// dismiss hides it, the last show wins; toasts float for a while without blocking.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <qqmlintegration.h>
#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

class LoadingOverlay : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString status READ status NOTIFY busyChanged)
    Q_PROPERTY(bool toastVisible READ toastVisible NOTIFY toastChanged)
    Q_PROPERTY(QString toastText READ toastText NOTIFY toastChanged)
    Q_PROPERTY(ToastKind toastKind READ toastKind NOTIFY toastChanged)

public:
    enum class ToastKind { Info, Success, Error };
    Q_ENUM(ToastKind)

    static constexpr int toastMs = 2000;

    explicit LoadingOverlay(QObject *parent = nullptr);
    static LoadingOverlay *instance();
    static LoadingOverlay *create(QQmlEngine *, QJSEngine *) { return instance(); }

    bool busy() const { return _busy; }
    QString status() const { return _status; }
    bool toastVisible() const { return _toastVisible; }
    QString toastText() const { return _toastText; }
    ToastKind toastKind() const { return _toastKind; }

    Q_INVOKABLE void show(const QString &status = QString());
    Q_INVOKABLE void dismiss();
    Q_INVOKABLE void toast(const QString &text);
    Q_INVOKABLE void showSuccess(const QString &text);
    Q_INVOKABLE void showError(const QString &text);

    // How long a toast stays (tests shorten it).
    void setToastDuration(int ms) { _toastTimer.setInterval(ms); }

Q_SIGNALS:
    void busyChanged();
    void toastChanged();
    // One signal per call, for observers that need the sequence.
    void shown(const QString &status);
    void dismissed();
    void toasted(LoadingOverlay::ToastKind kind, const QString &text);

private:
    void showToast(ToastKind kind, const QString &text);

    bool _busy = false;
    QString _status;
    bool _toastVisible = false;
    QString _toastText;
    ToastKind _toastKind = ToastKind::Info;
    QTimer _toastTimer;
};

// QML's LoadingOverlay is the one instance: Qt 6.4 would construct a second one itself for a
// singleton type that has a public default constructor.
struct LoadingOverlaySingleton
{
    Q_GADGET
    QML_FOREIGN(LoadingOverlay)
    QML_NAMED_ELEMENT(LoadingOverlay)
    QML_SINGLETON

public:
    static LoadingOverlay *create(QQmlEngine *, QJSEngine *) { return LoadingOverlay::instance(); }
};
