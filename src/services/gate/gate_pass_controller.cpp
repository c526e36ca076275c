// Handles scanned QR gate passes.
#include "gate_pass_controller.h"

#include "clock.h"
#include "detached_task.h"
#include "gate_arm_policy.h"
#include "gate_log.h"
#include "kiosk_identity.h"
#include "log.h"

#include <QPointer>
#include <exception>

namespace {
const QString prefix = QStringLiteral("Gate pass: ");

// The status words for passes this kiosk refuses by itself. The allowed verdict has no word and
// falls through to the null string.
QString statusOf(ArmVerdict verdict)
{
    switch (verdict) {
    case ArmVerdict::wrongKiosk:
        return QStringLiteral("WrongKiosk");
    case ArmVerdict::notSupported:
        return QStringLiteral("NotSupportedHere");
    case ArmVerdict::noRole:
        return QStringLiteral("KioskNotCommissioned");
    case ArmVerdict::notInService:
        return QStringLiteral("BarrierNotInService");
    case ArmVerdict::allowed:
        break;
    }
    return QString();
}
} // namespace

GatePassController &GatePassController::instance()
{
    // Made with new and never deleted, so no destructor of it runs during process exit.
    static GatePassController *controller = new GatePassController;
    return *controller;
}

GatePassController::GatePassController(Clock *clock, QObject *parent)
    : QObject(parent), _clock(clock ? clock : Clock::system())
{
}

qint64 GatePassController::_now() const
{
    return _clock->monotonicMs();
}

// The text is taken by value because a coroutine may outlive its caller's string. Whatever _handle
// throws ends here as a log line.
QCoro::Task<> GatePassController::submit(QString text)
{
    const QString raw = text.trimmed();
    if (raw.isEmpty())
        co_return;
    std::exception_ptr error;
    try {
        co_await _handle(raw);
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        GateLog::log(prefix + QStringLiteral("unhandled error while processing a scan: ") + errorText(error));
}

QCoro::Task<> GatePassController::_handle(QString raw)
{
    const std::optional<QrPayload> parsed = QrPayload::tryParse(raw);
    if (!parsed) {
        GateLog::log(prefix + QStringLiteral("scanned text is not a gate pass, ignoring"));
        co_return;
    }
    const QrPayload payload = *parsed;
    const QString token = payload.tokenId();

    const qint64 now = _now();
    // A valid answer at 100000 ms sets the end to 115000: a read at 103500 logs 11 s and stops,
    // one at 115000 goes on. An ignored read does not extend the period.
    const auto quiet = _quietUntil.constFind(token);
    if (quiet != _quietUntil.constEnd() && now < quiet.value()) {
        GateLog::log(prefix + QStringLiteral("already answered, quiet for another ") +
                     QString::number((quiet.value() - now) / 1000) + QStringLiteral("s - ignoring this read"));
        co_return;
    }

    const ArmDecision decision =
        GateArmPolicy::forQr(payload.movementType(), KioskIdentity::currentListenable()->value().role);
    // This refusal is not cached, so a read after the quiet period is decided afresh with the role
    // of that moment.
    if (decision.verdict != ArmVerdict::allowed || !decision.arm) {
        GateLog::log(prefix + QStringLiteral("not sent for validation - ") + decision.logReason);
        _announce(raw, payload, GateValidationResult::refused(statusOf(decision.verdict), decision.driverMessage));
        co_return;
    }

    for (const auto &[consumed, at] : std::as_const(_consumed)) {
        if (consumed == token) {
            _announce(raw, payload, GateValidationResult::used());
            co_return;
        }
    }

    // Replaying does not renew the stored time. Rejected at 0 and read continuously, a pass is
    // replayed at 7000 and 14000 ms, and at 21000 the backend is asked again.
    const auto rejection = _rejections.constFind(token);
    if (rejection != _rejections.constEnd() && now - rejection->at < rejectionWindowMs) {
        _announce(raw, payload, rejection->result);
        co_return;
    }

    // No co_await lies between this check and the insert, so a second read on the same thread
    // cannot slip in and send the pass twice.
    if (_inFlight.contains(token)) {
        GateLog::log(prefix + QStringLiteral("this pass is being validated right now - ignoring this read"));
        co_return;
    }
    _inFlight.insert(token);

    const QString yard = _terminal.isEmpty() ? payload.yard() : _terminal;
    // The controller may be destroyed during the wait; the guard is then null and no member may be
    // touched.
    QPointer guard(this);
    GateValidationResult result;
    std::exception_ptr failure;
    try {
        result = co_await validateGatePass(payload, yard);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard)
        co_return;
    // Removed before the rethrow, or a failed validation would leave the pass ignored as in flight
    // for good.
    _inFlight.remove(token);
    if (failure)
        std::rethrow_exception(failure);

    // Read again because the wait may take seconds: the windows run from the answer, not from the
    // scan.
    const qint64 answeredAt = _now();
    if (result.valid) {
        // Recorded before the arm is called, so a later read is answered as used whether or not
        // the arm opened.
        _rememberConsumed(token, answeredAt);
        _rejections.remove(token);
        // Not awaited: the green notice shows at once; a failure is reported on its own.
        runDetached("Gate pass barrier", _raiseBarrier(*decision.arm), lcGate());
    } else {
        _rejections.insert(token, CachedRejection{answeredAt, result});
        _pruneFailures(answeredAt);
    }
    _announce(raw, payload, result);
}

QCoro::Task<> GatePassController::_raiseBarrier(BarrierArm arm)
{
    QPointer guard(this);
    const BarrierResult result = co_await BarrierController::instance().open(arm);
    // The guard comes first because the handler is a member. Both failed and notConfigured reach
    // the handler.
    if (!guard || result.outcome == BarrierOutcome::commandSent || !_onBarrierFailure)
        co_return;
    try {
        _onBarrierFailure(result);
    } catch (...) {
        GateLog::log(prefix + QStringLiteral("barrier failure handler threw: ") + errorText(std::current_exception()));
    }
}

void GatePassController::_announce(const QString &raw, const QrPayload &payload, const GateValidationResult &result)
{
    const qint64 now = _now();
    // Set before the handler runs, so the quiet period holds even when no handler is set or it
    // throws.
    _quietUntil.insert(payload.tokenId(), now + (result.valid ? quietAfterValidMs : quietOtherwiseMs));
    _pruneQuietPeriods(now);
    if (!_onResult)
        return;
    try {
        _onResult(GatePassOutcome{raw, result});
    } catch (...) {
        GateLog::log(prefix + QStringLiteral("result handler threw: ") + errorText(std::current_exception()));
    }
}

void GatePassController::_rememberConsumed(const QString &tokenId, qint64 now)
{
    bool present = false;
    for (auto &entry : _consumed) {
        if (entry.first == tokenId) {
            entry.second = now;
            present = true;
        }
    }
    if (!present)
        _consumed.append({tokenId, now});
    while (_consumed.size() > cacheLimit) {
        // The earliest goes; of equal earliest times, the one inserted later.
        qsizetype victim = 0;
        // Times 5, 3, 3 move the victim from 0 to 1 to 2.
        for (qsizetype i = 1; i < _consumed.size(); ++i)
            if (_consumed.at(i).second <= _consumed.at(victim).second)
                victim = i;
        _consumed.removeAt(victim);
    }
}

void GatePassController::_pruneFailures(qint64 now)
{
    if (_rejections.size() <= cacheLimit)
        return;
    // Only expired entries go, so fresh rejections stay even above the limit. Below it, expired
    // ones may linger, as _handle checks the age itself.
    _rejections.removeIf(
        [&](QHash<QString, CachedRejection>::iterator it) { return it.value().at < now - rejectionWindowMs; });
}

void GatePassController::_pruneQuietPeriods(qint64 now)
{
    if (_quietUntil.size() <= cacheLimit)
        return;
    // The complement of the test in _handle: no period still running is dropped.
    _quietUntil.removeIf([&](QHash<QString, qint64>::iterator it) { return it.value() <= now; });
}
