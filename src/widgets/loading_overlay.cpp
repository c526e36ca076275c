// The loading overlay and toasts.
#include "loading_overlay.h"

#include <QQmlEngine>

// Keeps two independent states for QML, the busy overlay with its status and a single current
// toast. The toast methods all go through showToast, which starts the timer whose timeout hides
// the toast again.
LoadingOverlay::LoadingOverlay(QObject *parent) : QObject(parent)
{
    _toastTimer.setSingleShot(true);
    _toastTimer.setInterval(toastMs);
    connect(&_toastTimer, &QTimer::timeout, this, [this] {
        _toastVisible = false;
        Q_EMIT toastChanged();
    });
}

LoadingOverlay *LoadingOverlay::instance()
{
    // Made once, on the first call; C++ ownership keeps the QML engine from garbage-collecting it.
    static LoadingOverlay *o = [] {
        auto *overlay = new LoadingOverlay;
        QQmlEngine::setObjectOwnership(overlay, QQmlEngine::CppOwnership);
        return overlay;
    }();
    return o;
}

void LoadingOverlay::show(const QString &status)
{
    _busy = true;
    _status = status;
    // Emitted even when already busy, because status shares this notify signal.
    Q_EMIT busyChanged();
    Q_EMIT shown(status);
}

void LoadingOverlay::dismiss()
{
    const bool was = _busy;
    _busy = false;
    _status.clear();
    if (was)
        Q_EMIT busyChanged();
    Q_EMIT dismissed();
}

void LoadingOverlay::toast(const QString &text) { showToast(ToastKind::Info, text); }

void LoadingOverlay::showSuccess(const QString &text) { showToast(ToastKind::Success, text); }

void LoadingOverlay::showError(const QString &text) { showToast(ToastKind::Error, text); }

void LoadingOverlay::showToast(ToastKind kind, const QString &text)
{
    _toastKind = kind;
    _toastText = text;
    _toastVisible = true;
    // Restarts a running timer, so a newer toast gets its full time.
    _toastTimer.start();
    Q_EMIT toastChanged();
    Q_EMIT toasted(kind, text);
}
