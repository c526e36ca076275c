// Whether a movement or a pass belongs to this kiosk's gate, and whether its arm can open:
// a verdict, the arm, a sentence for the driver and a reason for the log.
#pragma once

#include "barrier_config.h"
#include "kiosk_identity.h"

#include <QString>
#include <optional>

enum class ArmVerdict { allowed, wrongKiosk, notSupported, noRole, notInService };

struct ArmDecision
{
    ArmVerdict verdict = ArmVerdict::notSupported;
    std::optional<BarrierArm> arm; // present for allowed and notInService
    QString driverMessage;
    QString logReason;
};

// A movement the backend has just accepted.
class CompletedMovement
{
public:
    CompletedMovement(QString movementType, QString fromLocation = QString(), QString toLocation = QString(),
                      bool isInTransit = false);

    const QString &movementType() const { return _movementType; }
    const QString &fromLocation() const { return _fromLocation; }
    const QString &toLocation() const { return _toLocation; }
    // For a yard move: the truck is leaving (true) or has arrived (false).
    bool isInTransit() const { return _isInTransit; }

    bool isYardMove() const;
    bool isTurnAround() const;

    // The gate that lets this movement pass at yard; none at an unknown (empty) yard.
    std::optional<KioskRole> ownerAt(const QString &yard) const;
    // "YARD-MOVE from A to B [in transit]", for log lines.
    QString describe() const;

    // Trimmed and upper-cased, as types, locations and yards are compared.
    static QString norm(const QString &text);

private:
    QString _movementType;
    QString _fromLocation;
    QString _toLocation;
    bool _isInTransit;
};

class GateArmPolicy
{
public:
    // For a QR gate pass, whose movement type alone names the gate.
    static ArmDecision forQr(const QString &movementType, KioskRole role);
    static ArmDecision forCompletedMovement(const CompletedMovement &movement, KioskRole role, const QString &yard);

    // In-gate or out-gate by the type's words; none for a yard move, a turn-around or anything else.
    static std::optional<KioskRole> ownerOfMovement(const QString &movementType);

private:
    static ArmDecision _decide(std::optional<KioskRole> owner, KioskRole role, const QString &subject);
};
