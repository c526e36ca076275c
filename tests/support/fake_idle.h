// Waits until nothing is in flight between the kiosk and its fakes, so a check that a
// call did NOT happen also catches one that was started late or runs slowly.
#pragma once

class FakeBackend;
class FakeExchange;

namespace FakeIdle {

// True once, for several turns of the event loop in a row, the backend has no request
// pending (none arriving, none being answered), the exchange no session open or waiting,
// and the barrier controller no arm call running; false when that does not come within
// timeoutMs. Either fake may be null.
bool wait(const FakeBackend *backend, const FakeExchange *exchange = nullptr, int timeoutMs = 5000);

} // namespace FakeIdle
