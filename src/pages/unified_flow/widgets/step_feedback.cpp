// What a flow step tells the driver.
#include "step_feedback.h"

#include "loading_overlay.h"

#include <QScopedValueRollback>

StepFeedback::StepFeedback(QObject *parent) : QObject(parent)
{
    LoadingOverlay *overlay = LoadingOverlay::instance();
    connect(overlay, &LoadingOverlay::shown, this, &StepFeedback::overlayShown);
    connect(overlay, &LoadingOverlay::dismissed, this, &StepFeedback::overlayDismissed);
}

StepFeedback::~StepFeedback()
{
    // A step that goes away mid-lookup must not leave the driver behind a busy overlay.
    if (_busy)
        dismissBusy();
}

void StepFeedback::busy(const QString &status)
{
    _status = status;
    _busy = true;
    LoadingOverlay::instance()->show(status);
}

void StepFeedback::dismissBusy()
{
    const bool was = _busy;
    _busy = false;
    if (!was)
        return;
    QScopedValueRollback<bool> own(_dismissing, true);
    LoadingOverlay::instance()->dismiss();
}

void StepFeedback::toast(const QString &text)
{
    LoadingOverlay::instance()->toast(text);
}

void StepFeedback::success(const QString &text)
{
    LoadingOverlay::instance()->showSuccess(text);
}

void StepFeedback::errorNotice(const QString &text)
{
    LoadingOverlay::instance()->showError(text);
}

QCoro::Task<int> StepFeedback::alert(AlertType type, QString message, QStringList buttons)
{
    // One empty action per button: the answer is the index, the caller acts on it.
    QList<CustomAlert::Action> actions(buttons.size());
    co_return co_await CustomAlert::show(type, std::move(message), std::move(buttons), std::move(actions), false);
}

void StepFeedback::overlayShown(const QString &status)
{
    if (!_busy || status == _status)
        return;
    // The backend client shows the overlay without a status around each call: keep ours.
    if (status.isEmpty()) {
        LoadingOverlay::instance()->show(_status);
        return;
    }
    // Someone else's status: the overlay is theirs now.
    _busy = false;
}

void StepFeedback::overlayDismissed()
{
    // The client dismisses after each call; the step's wait goes on until dismissBusy().
    if (_busy && !_dismissing)
        LoadingOverlay::instance()->show(_status);
}
