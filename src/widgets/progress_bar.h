// The step line under the service tiles: the current step and the number of steps,
// taken from the application state whenever it notifies.
#pragma once

#include "app_state.h"

#include <QObject>
#include <QPointer>
#include <qqmlintegration.h>

class ProgressIndicatorState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The state read; the application's own unless a test gives another.
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY changed)
    Q_PROPERTY(int currentStep READ currentStep NOTIFY changed)
    Q_PROPERTY(int numberOfSteps READ numberOfSteps NOTIFY changed)
    // The filled share of the bar: (current step + 1) / (number of steps + 1).
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    // "Step 1 of 7" on page 0.
    Q_PROPERTY(QString stepText READ stepText NOTIFY changed)

public:
    explicit ProgressIndicatorState(QObject *parent = nullptr);

    AppState *appState() const { return _appState; }
    void setAppState(AppState *state);
    int currentStep() const { return _currentStep; }
    int numberOfSteps() const { return _numberOfSteps; }
    double fraction() const;
    QString stepText() const;

Q_SIGNALS:
    void changed();

private:
    void take();

    QPointer<AppState> _appState;
    int _currentStep = 0;
    int _numberOfSteps = 0;
};
