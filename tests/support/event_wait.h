// Waits that keep the event loop running the whole time. QTest::qWaitFor and qWait sleep
// up to 10 ms between passes, so a chain of loopback round trips between the kiosk and a
// fake in this process stalls for a sleep at each hop; these wake at the next event.
#pragma once

#include <functional>

namespace EventWait {

// True as soon as predicate holds (checked between passes of the event loop, and at
// least every millisecond), false when it does not within timeoutMs. Deferred deletes
// run between passes, as with QTest::qWaitFor.
bool until(const std::function<bool()> &predicate, int timeoutMs = 5000);

// Runs the event loop for ms.
void run(int ms);

} // namespace EventWait
