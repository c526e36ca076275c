// Opens a barrier arm through the exchange.
#include "barrier_controller.h"

#include "ami_client.h"
#include "gate_log.h"

#include <memory>

// Runs one barrier call from the settings check to the closed connection and turns its ending into
// a BarrierResult. open guards the call with the busy flag and stops early when the exchange is
// not configured. Otherwise it awaits _call, which connects, logs in and originates in that order
// on a client of its own, then closes it.
QString barrierOutcomeName(BarrierOutcome outcome)
{
    switch (outcome) {
    case BarrierOutcome::commandSent:
        return QStringLiteral("commandSent");
    case BarrierOutcome::failed:
        return QStringLiteral("failed");
    case BarrierOutcome::notConfigured:
        return QStringLiteral("notConfigured");
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return QStringLiteral("failed");
}

BarrierController &BarrierController::instance()
{
    static BarrierController controller;
    return controller;
}

void BarrierController::setClientWaits(std::chrono::milliseconds timeout, std::chrono::milliseconds originateWait)
{
    // A call hands these to its client as it starts, so a change reaches later calls, not one
    // already waiting.
    _timeout = timeout;
    _originateWait = originateWait;
}

QCoro::Task<BarrierResult> BarrierController::open(BarrierArm arm)
{
    if (_busy) {
        GateLog::log(QStringLiteral("Barrier: a call is already in flight, ignoring"));
        co_return BarrierResult{BarrierOutcome::failed, std::nullopt,
                                QStringLiteral("A barrier call is already in progress.")};
    }
    // Set before the first co_await, so a second open on the same thread finds it true while this
    // one is suspended. The paths below must clear it before returning, or later calls would be
    // refused.
    _busy = true;
    // One copy serves both the check and the call, so settings replaced while the call is
    // suspended do not affect it.
    const BarrierCredentials credentials = BarrierCredentials::current();
    if (!credentials.isConfigured()) {
        _busy = false;
        GateLog::log(QStringLiteral("Barrier: no PBX configured, so ") + arm.label() +
                     QStringLiteral(" was not called. Still unset or left at example values: ") +
                     credentials.missing().join(QStringLiteral(", ")) + QStringLiteral(". Set them in ") +
                     credentials.source + QStringLiteral("."));
        co_return BarrierResult{BarrierOutcome::notConfigured, arm.label(), QStringLiteral("No PBX configured.")};
    }
    BarrierResult result{BarrierOutcome::failed, arm.label(), QStringLiteral("unexpected error")};
    try {
        result = co_await _call(arm, credentials);
    } catch (...) {
        // _call reports every failure itself; this only keeps the controller usable.
    }
    _busy = false;
    co_return result;
}

QCoro::Task<BarrierResult> BarrierController::_call(BarrierArm arm, BarrierCredentials credentials)
{
    GateLog::log(QStringLiteral("Barrier: calling ") + arm.label() + QStringLiteral(" (") + arm.extension() +
                 QStringLiteral(") via ") + credentials.host + QLatin1Char(':') + QString::number(credentials.port) +
                 QStringLiteral(" as ") + credentials.user + QStringLiteral(" [") + credentials.source +
                 QStringLiteral("]"));
    auto client = std::make_unique<AmiClient>(credentials);
    client->setTimeout(_timeout);
    client->setOriginateWait(_originateWait);

    // Starts as failed, so only a completed originate changes the outcome; the handlers just fill
    // in the message.
    BarrierResult result{BarrierOutcome::failed, arm.label(), std::nullopt};
    try {
        co_await client->connect();
        co_await client->login();
        const QString channel = co_await client->originate(arm.endpoint());
        GateLog::log(QStringLiteral("Barrier: ") + arm.label() + QStringLiteral(" (") + arm.extension() +
                     QStringLiteral(") open command sent on ") + channel);
        result.outcome = BarrierOutcome::commandSent;
    } catch (const AmiException &e) {
        // AmiException derives from std::exception, so this handler must stay ahead of the general
        // one, which takes SocketError.
        GateLog::log(QStringLiteral("Barrier: ") + arm.label() + QStringLiteral(" failed - ") + e.message());
        result.message = e.message();
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        GateLog::log(QStringLiteral("Barrier: ") + arm.label() + QStringLiteral(" failed - ") + text);
        result.message = text;
    } catch (...) {
        const QString text = QStringLiteral("unexpected error");
        GateLog::log(QStringLiteral("Barrier: ") + arm.label() + QStringLiteral(" failed - ") + text);
        result.message = text;
    }
    // Stands after the handlers because co_await is not allowed inside a catch block; here it runs
    // after success and failure alike, while the client still exists.
    co_await client->close();
    co_return result;
}
