// A stand-in for a flow step whose screen is not built yet: one button per outcome, each
// writing into the visit and the application state what the real screen leaves there,
// then moving as the real screen would. The registry shows it for every kind that has no
// step of its own, and tests can force it for any kind (StepRegistry::PlaceholderScope).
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

#include "flow_step.h"
#include "step_kind.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

class PlaceholderStep : public FlowStep
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A placeholder is made by the step registry")
    Q_PROPERTY(QString title READ title CONSTANT)
    // [{ id, label }] in the order shown.
    Q_PROPERTY(QVariantList outcomes READ outcomeList CONSTANT)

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

    PlaceholderStep(StepKind kind, const StepContext &context, QObject *parent = nullptr);

    StepKind kind() const { return _kind; }
    QString title() const;
    QStringList outcomeIds() const;
    QVariantList outcomeList() const;

    // Runs the outcome: its writes, then its move. False for an id the kind does not have.
    Q_INVOKABLE bool choose(const QString &outcome);
    void forward() override;

private:
    enum class Move { Continue, Found, NotFound, Stay };
    struct Outcome
    {
        QString id;
        QString label;
        Move move;
        std::function<void()> write;
        QJsonObject record; // for Found
    };

    void addOutcome(const QString &id, const QString &label, Move move, std::function<void()> write = {},
                    const QJsonObject &record = {});
    void buildOutcomes();

    // The writes, as the real screens make them.
    void setItems(const QList<EquipmentData> &items);
    void setItem0(const EquipmentData &item);
    void addChassisRecords(const QStringList &numbers);
    void fillDriverForm();
    void writeDriverHolder(const QString &lastYardMove);
    void writeOpenYardMove();

    StepKind _kind;
    QList<Outcome> _outcomes;
    int _forwardOutcome = 0;
};
