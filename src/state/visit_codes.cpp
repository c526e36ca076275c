// The codes of a visit.
#include "visit_codes.h"

#include <QMetaEnum>
#include <array>

namespace {

// One text per kind, in the enumerations' order.
constexpr std::array<const char *, 3> kMovementCodes{"IN-GATE", "OUT-GATE", "YARD-MOVE"};
constexpr std::array<const char *, 3> kVehicleCodes{"SEMI_TRUCK", "STRAIGHT_TRUCK", "PASSENGER_VEHICLE"};
// The position of a text is the value of its enumerator, so a new kind needs its text at the same
// place and a larger array size. STRAIGHT_TRUCK is 1 among the vehicles but 3 here, so an index
// must not be carried from one kind to the other.
constexpr std::array<const char *, 5> kEquipmentCodes{"CONTAINER", "TRAILER", "BOBTAIL", "STRAIGHT_TRUCK",
                                                      "PASSENGER_VEHICLE"};

// Keeps the array's order, so a position in the list is also a valid argument for the matching
// fromIndex lookup.
template <typename Codes> QStringList listOf(const Codes &codes)
{
    QStringList out;
    for (const char *code : codes)
        out << QLatin1String(code);
    return out;
}

// The match is exact and case-sensitive: "BOBTAIL" stops at i = 2 and gives
// EquipmentType::bobtail, while "bobtail" or an empty text gives nullopt.
template <typename Kind, typename Codes> std::optional<Kind> fromCode(const Codes &codes, const QString &code)
{
    for (size_t i = 0; i < codes.size(); ++i)
        if (code == QLatin1String(codes[i]))
            return Kind(i);
    return std::nullopt;
}

template <typename Kind, typename Codes> std::optional<Kind> fromIndex(const Codes &codes, int index)
{
    // The bound comes from the table passed in: index 3 is nullopt for vehicles but straightTruck
    // for equipment.
    if (index < 0 || size_t(index) >= codes.size())
        return std::nullopt;
    return Kind(index);
}

// "EnumName.member", from the enumeration itself.
template <typename Kind> QString nameOf(Kind kind)
{
    // fromType works only for enumerations registered with Q_ENUM_NS.
    const QMetaEnum meta = QMetaEnum::fromType<Kind>();
    return QLatin1String(meta.enumName()) + QLatin1Char('.') + QLatin1String(meta.valueToKey(int(kind)));
}

} // namespace

QString movementTypeCode(MovementType type)
{
    // The index is not checked here, so the value must be a declared enumerator, not a cast from
    // an arbitrary number.
    return QLatin1String(kMovementCodes[size_t(type)]);
}
QString vehicleTypeCode(VehicleType type)
{
    return QLatin1String(kVehicleCodes[size_t(type)]);
}
QString equipmentTypeCode(EquipmentType type)
{
    return QLatin1String(kEquipmentCodes[size_t(type)]);
}

QStringList movementTypeCodes()
{
    return listOf(kMovementCodes);
}
QStringList vehicleTypeCodes()
{
    return listOf(kVehicleCodes);
}
QStringList equipmentTypeCodes()
{
    return listOf(kEquipmentCodes);
}

QString vehicleTypeName(VehicleType type)
{
    return nameOf(type);
}
QString equipmentTypeName(EquipmentType type)
{
    return nameOf(type);
}

std::optional<MovementType> movementTypeFromCode(const QString &code)
{
    return fromCode<MovementType>(kMovementCodes, code);
}
std::optional<VehicleType> vehicleTypeFromIndex(int index)
{
    return fromIndex<VehicleType>(kVehicleCodes, index);
}
std::optional<EquipmentType> equipmentTypeFromIndex(int index)
{
    return fromIndex<EquipmentType>(kEquipmentCodes, index);
}
std::optional<VehicleType> vehicleTypeFromCode(const QString &code)
{
    return fromCode<VehicleType>(kVehicleCodes, code);
}
std::optional<EquipmentType> equipmentTypeFromCode(const QString &code)
{
    return fromCode<EquipmentType>(kEquipmentCodes, code);
}

// movementTypeFromCode knows only the hyphenated spelling and answers nullopt for "YARD MOVE", so
// text that may carry either spelling is tested here.
bool isYardMove(const QString &movementType)
{
    return movementType == yardMoveSpaced || movementType == movementTypeCode(MovementType::yardMove);
}
