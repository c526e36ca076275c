// Waits until nothing is in flight between the kiosk and its fakes.
#include "fake_idle.h"

#include "barrier_controller.h"
#include "event_wait.h"
#include "fake_backend.h"
#include "fake_exchange.h"

#include <QDeadlineTimer>

namespace FakeIdle {

namespace {
// A request handed to the network stack reaches the server a few turns later: idle
// counts only when it holds this many turns in a row.
constexpr int quietTurns = 4;
constexpr int turnMs = 5;
} // namespace

bool wait(const FakeBackend *backend, const FakeExchange *exchange, int timeoutMs)
{
    const auto idle = [&] {
        return (!backend || backend->pendingRequests() == 0) && (!exchange || exchange->pendingSessions() == 0) &&
               !BarrierController::instance().isBusy();
    };
    QDeadlineTimer deadline(timeoutMs);
    int quiet = 0;
    while (!deadline.hasExpired()) {
        EventWait::run(turnMs);
        quiet = idle() ? quiet + 1 : 0;
        if (quiet >= quietTurns)
            return true;
    }
    return false;
}

} // namespace FakeIdle
