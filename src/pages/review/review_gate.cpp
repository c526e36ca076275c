// The gate hook of the review pages.
#include "review_gate.h"

#include "log.h"

#include <exception>

namespace {
ReviewGate::Hook &hook()
{
    static ReviewGate::Hook h;
    return h;
}
} // namespace

void ReviewGate::notify(const GateCall &call)
{
    if (!hook()) {
        GateArmOnMovementComplete::notify(call.movementType, call.yard, call.places);
        return;
    }
    // A replaced hook must not fail the page either.
    try {
        hook()(call);
    } catch (const std::exception &e) {
        qCWarning(lcGate).noquote() << "Review gate hook failed:" << QString::fromUtf8(e.what());
    } catch (...) {
        qCWarning(lcGate) << "Review gate hook failed";
    }
}

void ReviewGate::setHook(Hook hook_)
{
    hook() = std::move(hook_);
}
