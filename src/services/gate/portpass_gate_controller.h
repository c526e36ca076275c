// Handles port-pass card taps: looks the card up, turns away unknown cards, blocked
// drivers and companies that may not open an arm by card, opens this kiosk's arm for an
// entitled driver and announces the outcome.
#pragma once

#include "barrier_config.h"
#include "portpass_lookup_api.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

class Clock;

enum class PortPassGateStatus {
    opened,
    notEntitled,
    blocked,
    notFound,
    lookupUnavailable,
    barrierFailed,
    notInService,
    noRole
};

struct PortPassGateOutcome
{
    PortPassGateStatus status = PortPassGateStatus::lookupUnavailable;
    QString message; // for the driver
};

class PortPassGateController : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 quietAfterOpenedMs = 15000;
    static constexpr qint64 quietOtherwiseMs = 7000;
    static constexpr int cacheLimit = 200;

    // The one controller of the process, made on first use.
    static PortPassGateController &instance();

    // Starts with the arm of the current identity's role and follows its changes. Tests
    // make their own with a clock they drive; null takes the system clock.
    explicit PortPassGateController(Clock *clock = nullptr, QObject *parent = nullptr);

    // Handles one tap; an empty text is ignored. Never throws: an error is logged.
    // Callers need not await it.
    QCoro::Task<> submit(QString text);

    // Called with every outcome (set while outcomes are shown; empty: nobody is told).
    void setOnResult(std::function<void(const PortPassGateOutcome &)> handler) { _onResult = std::move(handler); }

    // The arm taps open; absent on a kiosk without role.
    const std::optional<BarrierArm> &arm() const { return _arm; }
    void setArm(const std::optional<BarrierArm> &arm);

Q_SIGNALS:
    void armChanged();

private:
    enum class Phase { lookingUp, opening };

    QCoro::Task<> _handle(QString card);
    QCoro::Task<PortPassGateOutcome> _decide(QString card, PortPassLookup answer);
    void _announce(const QString &card, const PortPassGateOutcome &outcome);
    void _pruneQuietPeriods(qint64 now);
    void _followIdentity();

    Clock *_clock;
    QHash<QString, qint64> _quietUntil;
    // Cards being handled, from the lookup until their outcome is announced.
    QHash<QString, Phase> _inFlight;
    std::function<void(const PortPassGateOutcome &)> _onResult;
    std::optional<BarrierArm> _arm;
};
