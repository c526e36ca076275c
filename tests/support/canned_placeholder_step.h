// Placeholder steps with canned outcomes, for walking a flow in a test: one button per
// outcome, each writing into the visit and the application state what the real screen
// leaves there, then moving as the real screen would; and PlaceholderScope, which shows
// them in place of the kinds' own steps.
//
// The outcomes of each kind (ids as passed to choose()):
//   VehicleType              semiTruck, straightTruck, passengerVehicle
//   EquipmentType            container, trailer, bobtail
//   PortPassLookup           found, notFound, skip (the bar's "Skip")
//   DriverForm               continue; in a yard move noOpenMove ("NO"), openMove ("YES")
//   TruckNumber, DriverDetails, YardMoveDetails, TrailerIngate, TrailerOutgate,
//   StraightTruckIngate, StraightTruckOutgate, ContainerOutgate   continue
//   ContainerIngate          allLoaded, oneEmpty
//   ContainerDamageCheck     undamaged, damaged
//   ChassisNumber            oneChassis, twoChassis
//   BobtailIngate            withChassis, noChassis
//   StraightTruckPlateLookup found (found({})), notFound, failed (both stay)
//   PassengerVehiclePlateLookup found (found(record)), notFound, failed (stays)
// The bar's forward button runs the first outcome (the port-pass lookup's: skip).
#pragma once

#include "placeholder_step.h"
#include "step_kind.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class CannedPlaceholderStep : public PlaceholderStep
{
    Q_OBJECT

public:
    // The canned values the placeholders write.
    struct Canned
    {
        static inline const QString driverId = QStringLiteral("1001");
        static inline const QString portPass = QStringLiteral("PP1001");
        static inline const QString unknownPortPass = QStringLiteral("PP9999");
        static inline const QString firstName = QStringLiteral("ALEX");
        static inline const QString lastName = QStringLiteral("DRIVER");
        static inline const QString licence = QStringLiteral("08123456");
        static inline const QString company = QStringLiteral("PLACEHOLDER DRAYAGE");
        static inline const QString companyCode = QStringLiteral("PHD");
        static inline const QString companyId = QStringLiteral("7");
        static inline const QString truckNumber = QStringLiteral("TRK4821");
        static inline const QString container1 = QStringLiteral("MSCU1234566");
        static inline const QString container2 = QStringLiteral("TGHU7654320");
        static inline const QString chassis1 = QStringLiteral("CHS1001");
        static inline const QString chassis2 = QStringLiteral("CHS1002");
        static inline const QString trailer = QStringLiteral("TRLU5002003");
        static inline const QString straightTruck = QStringLiteral("ST3001");
        static inline const QString plate = QStringLiteral("PLT3001");
        static inline const QString passengerPlate = QStringLiteral("PV2024");
        static inline const QString customer = QStringLiteral("PLACEHOLDER CUSTOMER");
        static inline const QString customerCode = QStringLiteral("PHC");
        static inline const QString reference = QStringLiteral("REF3001");
        static inline const QString seal = QStringLiteral("SEAL3001");
        static inline const QString destination = QStringLiteral("TERMINAL B");
        static inline const QString openMoveFrom = QStringLiteral("TERMINAL A");
    };

    CannedPlaceholderStep(StepKind kind, const StepContext &context, QObject *parent = nullptr);

private:
    void buildOutcomes();

    // The writes, as the real screens make them.
    void setItems(const QList<EquipmentData> &items);
    void setItem0(const EquipmentData &item);
    void addChassisRecords(const QStringList &numbers);
    void fillDriverForm();
    void writeDriverHolder(const QString &lastYardMove);
    void writeOpenYardMove();
};

// While alive, the kinds given (every kind when none is given) show canned placeholders
// in place of their own steps.
class PlaceholderScope
{
public:
    explicit PlaceholderScope(QList<StepKind> kinds = {});
    ~PlaceholderScope();
    PlaceholderScope(const PlaceholderScope &) = delete;
    PlaceholderScope &operator=(const PlaceholderScope &) = delete;

private:
    std::vector<std::unique_ptr<StepRegistry::Override>> _overrides;
};
