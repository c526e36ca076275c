// Opens a barrier arm through the exchange: one call at a time, a fresh client per call,
// every outcome reported as a result, never as an error.
#pragma once

#include "barrier_config.h"
#include "barrier_credentials.h"

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <optional>

enum class BarrierOutcome {
    commandSent,  // the exchange placed the tone call
    failed,       // anything went wrong, or another call was running
    notConfigured // the exchange settings are unset or example values; no call was tried
};

// "commandSent", "failed" or "notConfigured", for log lines.
QString barrierOutcomeName(BarrierOutcome outcome);

struct BarrierResult
{
    BarrierOutcome outcome = BarrierOutcome::failed;
    std::optional<QString> armLabel; // absent only for the refused second call
    std::optional<QString> message;  // why it failed or was not made; absent when sent
};

class BarrierController
{
public:
    static BarrierController &instance();

    // Calls the arm's station. A call while another runs is refused at once with failed.
    QCoro::Task<BarrierResult> open(BarrierArm arm);

    bool isBusy() const { return _busy; }

    // The exchange client's waits (5 s to connect and log in, 30 s for the call), for tests.
    void setClientWaits(std::chrono::milliseconds timeout, std::chrono::milliseconds originateWait);

private:
    BarrierController() = default;
    QCoro::Task<BarrierResult> _call(BarrierArm arm, BarrierCredentials credentials);

    bool _busy = false;
    std::chrono::milliseconds _timeout{5000};
    std::chrono::milliseconds _originateWait{30000};
};
