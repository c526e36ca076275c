// The step line under the service tiles.
#include "progress_bar.h"

#include <algorithm>

ProgressIndicatorState::ProgressIndicatorState(QObject *parent) : QObject(parent)
{
    setAppState(AppState::instance());
}

void ProgressIndicatorState::setAppState(AppState *state)
{
    if (state == _appState)
        return;
    if (_appState)
        disconnect(_appState, nullptr, this, nullptr);
    _appState = state;
    if (state)
        connect(state, &AppState::changed, this, &ProgressIndicatorState::take);
    take();
}

void ProgressIndicatorState::take()
{
    _currentStep = _appState ? _appState->page() : 0;
    _numberOfSteps = _appState ? _appState->totalSteps() : 0;
    Q_EMIT changed();
}

double ProgressIndicatorState::fraction() const
{
    // The router's pages beyond the steps (999 for receipts) and a negative count do
    // not overfill or empty the bar past its ends.
    if (_numberOfSteps + 1 <= 0)
        return 0;
    return std::clamp(double(_currentStep + 1) / double(_numberOfSteps + 1), 0.0, 1.0);
}

QString ProgressIndicatorState::stepText() const
{
    return QStringLiteral("Step %1 of %2").arg(_currentStep + 1).arg(_numberOfSteps + 1);
}
