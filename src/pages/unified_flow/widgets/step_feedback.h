// What a flow step tells the driver: the busy overlay with the step's own status, the
// overlay's toasts and notices, and alerts whose pressed button the step awaits.
//
// Use one per step state, made as its child (StepFeedback _feedback{this}), and go
// through it rather than LoadingOverlay and CustomAlert directly:
// - busy("Checking container...") shows the overlay with that status and keeps it shown,
//   with that status, through the backend client's own show and dismiss around each call,
//   until dismissBusy(). Another screen's busy status takes the overlay over (the last
//   show wins); a step that goes away while busy takes its overlay with it.
// - toast(text) for missing or malformed input, success(text) for a successful lookup,
//   errorNotice(text) for a failure that needs no answer.
// - co_await alert(AlertType::error, text) for a result that stops the driver: a modal
//   CustomAlert with the buttons given ("OK" by default) that a tap beside it does not
//   close. It gives the index of the button pressed, or -1 when the dialog was closed
//   otherwise (a reset closes every layer). Check the step still exists after it.
#pragma once

#include "custom_alert.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

class StepFeedback : public QObject
{
    Q_OBJECT

public:
    explicit StepFeedback(QObject *parent = nullptr);
    ~StepFeedback() override;

    void busy(const QString &status);
    void dismissBusy();
    // True from busy() until dismissBusy() or until another status took the overlay.
    bool isBusy() const { return _busy; }
    QString status() const { return _status; }

    void toast(const QString &text);
    void success(const QString &text);
    void errorNotice(const QString &text);

    QCoro::Task<int> alert(AlertType type, QString message, QStringList buttons = okOnly());
    // The one button "OK".
    static QStringList okOnly() { return {QStringLiteral("OK")}; }

private:
    void overlayShown(const QString &status);
    void overlayDismissed();

    bool _busy = false;
    // Our own dismiss is under way: the overlay's dismissed() is not the client's.
    bool _dismissing = false;
    QString _status;
};
