// The kinds of flow step, and the registry that makes the step of a kind with its view.
//
// A step registers its kind with one line in step_catalog.cpp:
//     registry.add<TruckNumberScreenState>(StepKind::TruckNumber,
//                                         QStringLiteral("pages/unified_flow/screens/TruckNumberScreen.qml"));
// (the view path is below the module root, qrc:/Kiosk/). A kind without a step of its own
// shows a bare placeholder (placeholder_step.h).
#pragma once

#include "flow_step.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <map>
#include <optional>

// Every step screen of the three flows.
enum class StepKind {
    VehicleType,
    PortPassLookup,
    DriverForm,
    TruckNumber,
    DriverDetails,
    EquipmentType,
    ChassisNumber,
    BobtailIngate,
    ContainerIngate,
    ContainerOutgate,
    ContainerDamageCheck,
    TrailerIngate,
    TrailerOutgate,
    StraightTruckIngate,
    StraightTruckOutgate,
    StraightTruckPlateLookup,
    PassengerVehiclePlateLookup,
    YardMoveDetails,
};

// The kinds in declaration order.
const QList<StepKind> &allStepKinds();
// The screen's name, "VehicleTypeScreen", ...: for logs, tests and the placeholder's title.
QString stepKindName(StepKind kind);

// A step just made, with the URL of its view. The caller owns the step.
struct StepInstance
{
    FlowStep *step = nullptr;
    QUrl view;
};

class StepRegistry
{
public:
    using Factory = std::function<FlowStep *(const StepContext &)>;

    // The application's registry, with the catalogue of step_catalog.cpp registered.
    static StepRegistry &instance();

    // Registers (or replaces) the kind's step. view: the QML file below qrc:/Kiosk/.
    void add(StepKind kind, Factory factory, const QString &view);
    template <typename Step> void add(StepKind kind, const QString &view)
    {
        add(
            kind, [](const StepContext &c) -> FlowStep * { return new Step(c); }, view);
    }
    bool has(StepKind kind) const { return _entries.count(kind) > 0; }

    // A new step of the kind: its own, or a bare placeholder when it has none.
    StepInstance create(StepKind kind, const StepContext &context) const;
    // The kind's bare placeholder, whatever is registered.
    static StepInstance createPlaceholder(StepKind kind, const StepContext &context);

    // Tests: while alive, the kind makes the step given instead of its registered one.
    class Override
    {
    public:
        Override(StepKind kind, Factory factory, const QString &view);
        ~Override();
        Override(const Override &) = delete;
        Override &operator=(const Override &) = delete;

    private:
        StepKind _kind;
        std::optional<std::pair<Factory, QString>> _previous;
    };

private:
    struct Entry
    {
        Factory factory;
        QString view;
    };
    std::map<StepKind, Entry> _entries;
};

// The catalogue: registers every step that has a screen of its own (step_catalog.cpp).
void registerFlowSteps(StepRegistry &registry);
