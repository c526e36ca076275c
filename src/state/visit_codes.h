// The codes of a visit in one place: the movement types, the vehicle kinds and the
// equipment kinds, each with its one text form as AppState, the router, the flows and the
// backend know it. Compare codes through these, never through repeated literals.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <qqmlintegration.h>

namespace VisitCodes {
Q_NAMESPACE

// The services of the chooser, in tile order: "IN-GATE", "OUT-GATE", "YARD-MOVE".
enum class MovementType { inGate, outGate, yardMove };
Q_ENUM_NS(MovementType)

// The vehicle kinds, in index order: "SEMI_TRUCK", "STRAIGHT_TRUCK", "PASSENGER_VEHICLE".
enum class VehicleType { semiTruck, straightTruck, passengerVehicle };
Q_ENUM_NS(VehicleType)

// The equipment kinds, in index order: "CONTAINER", "TRAILER", "BOBTAIL",
// "STRAIGHT_TRUCK", "PASSENGER_VEHICLE".
enum class EquipmentType { container, trailer, bobtail, straightTruck, passengerVehicle };
Q_ENUM_NS(EquipmentType)

} // namespace VisitCodes

// The yard move as the backend, the dispatches and the review pages spell it, beside the
// flow's own "YARD-MOVE".
inline const QString yardMoveSpaced = QStringLiteral("YARD MOVE");

using MovementType = VisitCodes::MovementType;
using VehicleType = VisitCodes::VehicleType;
using EquipmentType = VisitCodes::EquipmentType;

// The text code of a kind, chosen by its index.
QString movementTypeCode(MovementType type);
QString vehicleTypeCode(VehicleType type);
QString equipmentTypeCode(EquipmentType type);

// Every code of a kind, in index order.
QStringList movementTypeCodes();
QStringList vehicleTypeCodes();
QStringList equipmentTypeCodes();

// "VehicleType.semiTruck", "EquipmentType.container", ...: for debug lines only.
QString vehicleTypeName(VehicleType type);
QString equipmentTypeName(EquipmentType type);

// Either spelling of the yard move.
bool isYardMove(const QString &movementType);

// The kind of an index or of an exact code; nullopt when there is none.
std::optional<MovementType> movementTypeFromCode(const QString &code);
std::optional<VehicleType> vehicleTypeFromIndex(int index);
std::optional<EquipmentType> equipmentTypeFromIndex(int index);
std::optional<VehicleType> vehicleTypeFromCode(const QString &code);
std::optional<EquipmentType> equipmentTypeFromCode(const QString &code);

// The same codes for QML views: VisitCodes.inGate, VisitCodes.container,
// VisitCodes.movementTypes[i], ... Stateless, so the engine may make its own instance.
class VisitCodesForQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(VisitCodes)
    QML_SINGLETON
    Q_PROPERTY(QStringList movementTypes READ movementTypes CONSTANT)
    Q_PROPERTY(QStringList vehicleTypes READ vehicleTypes CONSTANT)
    Q_PROPERTY(QStringList equipmentTypes READ equipmentTypes CONSTANT)
    Q_PROPERTY(QString inGate READ inGate CONSTANT)
    Q_PROPERTY(QString outGate READ outGate CONSTANT)
    Q_PROPERTY(QString yardMove READ yardMove CONSTANT)
    Q_PROPERTY(QString semiTruck READ semiTruck CONSTANT)
    Q_PROPERTY(QString container READ container CONSTANT)
    Q_PROPERTY(QString trailer READ trailer CONSTANT)
    Q_PROPERTY(QString bobtail READ bobtail CONSTANT)
    // The vehicle and the equipment kind of these two share their code.
    Q_PROPERTY(QString straightTruck READ straightTruck CONSTANT)
    Q_PROPERTY(QString passengerVehicle READ passengerVehicle CONSTANT)

public:
    using QObject::QObject;

    QStringList movementTypes() const { return movementTypeCodes(); }
    QStringList vehicleTypes() const { return vehicleTypeCodes(); }
    QStringList equipmentTypes() const { return equipmentTypeCodes(); }
    QString inGate() const { return movementTypeCode(MovementType::inGate); }
    QString outGate() const { return movementTypeCode(MovementType::outGate); }
    QString yardMove() const { return movementTypeCode(MovementType::yardMove); }
    QString semiTruck() const { return vehicleTypeCode(VehicleType::semiTruck); }
    QString container() const { return equipmentTypeCode(EquipmentType::container); }
    QString trailer() const { return equipmentTypeCode(EquipmentType::trailer); }
    QString bobtail() const { return equipmentTypeCode(EquipmentType::bobtail); }
    QString straightTruck() const { return equipmentTypeCode(EquipmentType::straightTruck); }
    QString passengerVehicle() const { return equipmentTypeCode(EquipmentType::passengerVehicle); }
};
