// Handles scanned QR gate passes: decides locally whether this kiosk may act on a pass,
// asks the backend, opens this kiosk's arm for a valid pass and announces every answer.
#pragma once

#include "barrier_controller.h"
#include "gate_validation_api.h"
#include "qr_payload.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <utility>

class Clock;

// What the controller announces: the scanned text (trimmed) and the answer about it.
struct GatePassOutcome
{
    QString raw;
    GateValidationResult result;
};

class GatePassController : public QObject
{
    Q_OBJECT
public:
    // A pass that was answered is ignored for a while: longer after it opened the arm.
    static constexpr qint64 quietAfterValidMs = 15000;
    static constexpr qint64 quietOtherwiseMs = 7000;
    // A rejection is given again without asking the backend for this long.
    static constexpr qint64 rejectionWindowMs = 20000;
    // The caches are bounded above this many entries.
    static constexpr int cacheLimit = 200;

    // The one controller of the process, made on first use.
    static GatePassController &instance();

    // Tests make their own, with a clock they drive; null takes the system clock.
    explicit GatePassController(Clock *clock = nullptr, QObject *parent = nullptr);

    // Handles one scanned text; an empty one is ignored. Never throws: an error is logged.
    // Callers need not await it.
    QCoro::Task<> submit(QString text);

    // Called with every answer (set while the answers are shown; empty: nobody is told).
    void setOnResult(std::function<void(const GatePassOutcome &)> handler) { _onResult = std::move(handler); }
    // Called when the arm did not open after a valid pass.
    void setOnBarrierFailure(std::function<void(const BarrierResult &)> handler)
    {
        _onBarrierFailure = std::move(handler);
    }

    // The kiosk's current terminal, sent as the yard when not empty; kept as given.
    const QString &terminal() const { return _terminal; }
    void setTerminal(const QString &terminal) { _terminal = terminal; }

private:
    struct CachedRejection
    {
        qint64 at;
        GateValidationResult result;
    };

    QCoro::Task<> _handle(QString raw);
    QCoro::Task<> _raiseBarrier(BarrierArm arm);
    void _announce(const QString &raw, const QrPayload &payload, const GateValidationResult &result);
    void _rememberConsumed(const QString &tokenId, qint64 now);
    void _pruneFailures(qint64 now);
    void _pruneQuietPeriods(qint64 now);
    qint64 _now() const;

    Clock *_clock;
    QHash<QString, qint64> _quietUntil;
    QSet<QString> _inFlight;
    QList<std::pair<QString, qint64>> _consumed; // in insertion order
    QHash<QString, CachedRejection> _rejections;
    std::function<void(const GatePassOutcome &)> _onResult;
    std::function<void(const BarrierResult &)> _onBarrierFailure;
    QString _terminal;
};
