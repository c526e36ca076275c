// Which gate a movement or pass belongs to, and the decision about this kiosk's arm.
#include "gate_arm_policy.h"

#include "gate_messages.h"
#include "visit_codes.h"

#include <QRegularExpression>

namespace {
// Compares the role that owns a movement with the role of this kiosk and turns the result into a
// verdict, an arm and two texts. forQr() finds the owner from the type alone;
// forCompletedMovement() goes through ownerAt(), which also weighs the yard, the places and the
// in-transit flag. Both end in _decide(). The two patterns are in upper case and must be given
// text that has been through norm().
const QRegularExpression &yardMovePattern()
{
    static const QRegularExpression re(QStringLiteral("YARD[\\s_-]*MOVE"));
    return re;
}

// Not anchored, so it matches inside longer text as well: "TURN AROUND", "TURN_AROUND",
// "TURNAROUND" and "X TURN-AROUND" all count.
const QRegularExpression &turnAroundPattern()
{
    static const QRegularExpression re(QStringLiteral("TURN[\\s_-]*AROUND"));
    return re;
}
} // namespace

CompletedMovement::CompletedMovement(QString movementType, QString fromLocation, QString toLocation, bool isInTransit)
    : _movementType(std::move(movementType)), _fromLocation(std::move(fromLocation)),
      _toLocation(std::move(toLocation)), _isInTransit(isInTransit)
{
}

QString CompletedMovement::norm(const QString &text)
{
    return text.trimmed().toUpper();
}

bool CompletedMovement::isYardMove() const
{
    return yardMovePattern().match(norm(_movementType)).hasMatch();
}

bool CompletedMovement::isTurnAround() const
{
    return turnAroundPattern().match(norm(_movementType)).hasMatch();
}

// A yard move has one owner per phase. From A to B in transit, the out-gate owns it at A and
// nobody at B; once arrived, the in-gate owns it at B and nobody at A.
std::optional<KioskRole> CompletedMovement::ownerAt(const QString &yard) const
{
    const QString y = norm(yard);
    // Without this an empty yard would equal an empty location and give the movement an owner. It
    // also leaves a plain in-gate or out-gate movement without one.
    if (y.isEmpty())
        return std::nullopt;
    if (isYardMove()) {
        if (_isInTransit)
            return norm(_fromLocation) == y ? std::optional(KioskRole::outgate) : std::nullopt;
        return norm(_toLocation) == y ? std::optional(KioskRole::ingate) : std::nullopt;
    }
    // Only the destination counts here; the in-transit flag plays no part in a turn-around.
    if (isTurnAround())
        return norm(_toLocation) == y ? std::optional(KioskRole::ingate) : std::nullopt;
    // Other types are not compared with the yard: it only has to be non-empty.
    return GateArmPolicy::ownerOfMovement(_movementType);
}

QString CompletedMovement::describe() const
{
    // Places are shown as given, not normalised, and blank ones are left out.
    QStringList places;
    if (!_fromLocation.trimmed().isEmpty())
        places << QStringLiteral("from ") + _fromLocation;
    if (!_toLocation.trimmed().isEmpty())
        places << QStringLiteral("to ") + _toLocation;
    QString text = _movementType;
    if (!places.isEmpty())
        text += QLatin1Char(' ') + places.join(QLatin1Char(' '));
    if (isYardMove())
        text += _isInTransit ? QStringLiteral(" [in transit]") : QStringLiteral(" [arrived]");
    return text;
}

std::optional<KioskRole> GateArmPolicy::ownerOfMovement(const QString &movementType)
{
    const QString type = CompletedMovement::norm(movementType);
    // These types need places to name a gate, and only ownerAt() has them. A QR pass of such a
    // type therefore ends as notSupported.
    if (yardMovePattern().match(type).hasMatch() || turnAroundPattern().match(type).hasMatch())
        return std::nullopt;
    // The whole normalised text must equal the word or the code, so "ingate" matches and "INGATE
    // 2" does not.
    if (type == QLatin1String("INGATE") || type == movementTypeCode(MovementType::inGate))
        return KioskRole::ingate;
    if (type == QLatin1String("OUTGATE") || type == movementTypeCode(MovementType::outGate))
        return KioskRole::outgate;
    return std::nullopt;
}

ArmDecision GateArmPolicy::forQr(const QString &movementType, KioskRole role)
{
    return _decide(ownerOfMovement(movementType), role, QStringLiteral("movement ") + movementType);
}

ArmDecision GateArmPolicy::forCompletedMovement(const CompletedMovement &movement, KioskRole role, const QString &yard)
{
    return _decide(movement.ownerAt(yard), role, QStringLiteral("completed ") + movement.describe());
}

// The order of the checks decides which answer wins. A kiosk without a role says so for any
// subject, the owner is known to exist before it is dereferenced, and a driver at the wrong kiosk
// is sent to the right one even when this kiosk's arm has no station.
ArmDecision GateArmPolicy::_decide(std::optional<KioskRole> owner, KioskRole role, const QString &subject)
{
    const QString attendant = QStringLiteral("Please see the gate attendant.");
    if (role == KioskRole::none)
        return {ArmVerdict::noRole, std::nullopt, QStringLiteral("This kiosk cannot open the gate. ") + attendant,
                QStringLiteral("no kiosk role: ") + KioskIdentity::currentListenable()->value().reason};
    if (!owner)
        return {ArmVerdict::notSupported, std::nullopt,
                QStringLiteral("This pass cannot open the gate here. ") + attendant,
                QStringLiteral("no kiosk opens for ") + subject};
    if (*owner != role)
        return {ArmVerdict::wrongKiosk, std::nullopt, GateMessages::wrongKiosk(*owner),
                subject + QStringLiteral(" belongs to ") + KioskRoleArm::label(*owner) + QStringLiteral(", this is ") +
                    KioskRoleArm::label(role)};
    // A kiosk with a role always has an arm.
    const BarrierArm arm = *KioskRoleArm::arm(role);
    const GateDirection direction = GateMessages::directionFor(arm);
    const QString armText = arm.label() + QStringLiteral(" (") + arm.endpoint() + QLatin1Char(')');
    // Both remaining verdicts return the arm, so a caller must look at the verdict before opening
    // it.
    if (arm.hasStation())
        return {ArmVerdict::allowed, arm, GateMessages::verified(direction),
                subject + QStringLiteral(" opens ") + armText};
    return {ArmVerdict::notInService, arm, GateMessages::notInService(direction),
            armText + QStringLiteral(" has no working station - see BarrierConfig.knownMissingEndpoints")};
}
