// The kinds of flow step and their registry.
#include "step_kind.h"

#include "placeholder_step.h"

namespace {

// Keeps a table of step kinds with their screen names, and a registry from kind to factory and QML
// path. The table supplies the list of kinds and their names. The registry builds a step from a
// context and pairs it with its view URL, turning to the placeholder for a kind without an entry.
// The shared registry is filled by registerFlowSteps on first use, and an Override swaps one of
// its entries for as long as it lives.
struct KindName
{
    StepKind kind;
    const char *name;
};

// The screens' own names, in declaration order.
constexpr KindName kKinds[] = {
    {StepKind::VehicleType, "VehicleTypeScreen"},
    {StepKind::PortPassLookup, "PortPassLookupScreen"},
    {StepKind::DriverForm, "DriverFormScreen"},
    {StepKind::TruckNumber, "TruckNumberScreen"},
    {StepKind::DriverDetails, "DriverDetailsScreen"},
    {StepKind::EquipmentType, "EquipmentTypeScreen"},
    {StepKind::ChassisNumber, "ChassisNumberScreen"},
    {StepKind::BobtailIngate, "BobtailIngateScreen"},
    {StepKind::ContainerIngate, "ContainerIngateScreen"},
    {StepKind::ContainerOutgate, "ContainerOutgateScreen"},
    {StepKind::ContainerDamageCheck, "ContainerDamageCheckScreen"},
    {StepKind::TrailerIngate, "TrailerIngateScreen"},
    {StepKind::TrailerOutgate, "TrailerOutgateScreen"},
    {StepKind::StraightTruckIngate, "StraightTruckIngateScreen"},
    {StepKind::StraightTruckOutgate, "StraightTruckOutgateScreen"},
    {StepKind::StraightTruckPlateLookup, "StraightTruckPlateLookupScreen"},
    {StepKind::PassengerVehiclePlateLookup, "PassengerVehiclePlateLookup"},
    {StepKind::YardMoveDetails, "YardMoveDetailsScreen"},
};

QUrl viewUrl(const QString &view)
{
    return QUrl(QStringLiteral("qrc:/Kiosk/") + view);
}

} // namespace

const QList<StepKind> &allStepKinds()
{
    static const QList<StepKind> kinds = [] {
        QList<StepKind> out;
        for (const KindName &k : kKinds)
            out.append(k.kind);
        return out;
    }();
    return kinds;
}

QString stepKindName(StepKind kind)
{
    for (const KindName &k : kKinds)
        if (k.kind == kind)
            return QLatin1String(k.name);
    // A value absent from kKinds still gets a readable name: the enumerators end at 17, so a cast
    // 18 gives "StepKind(18)".
    return QStringLiteral("StepKind(%1)").arg(int(kind));
}

StepRegistry &StepRegistry::instance()
{
    // Filled through the local r, because registerFlowSteps calling instance() here would re-enter
    // the initialisation of this static.
    static StepRegistry registry = [] {
        StepRegistry r;
        registerFlowSteps(r);
        return r;
    }();
    return registry;
}

void StepRegistry::add(StepKind kind, Factory factory, const QString &view)
{
    _entries[kind] = Entry{std::move(factory), view};
}

StepInstance StepRegistry::create(StepKind kind, const StepContext &context) const
{
    const auto it = _entries.find(kind);
    if (it == _entries.end())
        return createPlaceholder(kind, context);
    return StepInstance{it->second.factory(context), viewUrl(it->second.view)};
}

StepInstance StepRegistry::createPlaceholder(StepKind kind, const StepContext &context)
{
    return StepInstance{new PlaceholderStep(kind, context),
                        viewUrl(QStringLiteral("pages/unified_flow/PlaceholderScreen.qml"))};
}

StepRegistry::Override::Override(StepKind kind, Factory factory, const QString &view) : _kind(kind)
{
    StepRegistry &r = instance();
    // The entry is copied before add replaces it. Overrides of one kind must end in reverse order:
    // with B made over A, B holds A's factory, so ending A first and B second would leave A's
    // factory registered.
    const auto it = r._entries.find(kind);
    if (it != r._entries.end())
        _previous = std::make_pair(it->second.factory, it->second.view);
    r.add(kind, std::move(factory), view);
}

StepRegistry::Override::~Override()
{
    StepRegistry &r = instance();
    // Without an earlier entry the kind is erased, so create gives its placeholder again.
    if (_previous)
        r.add(_kind, _previous->first, _previous->second);
    else
        r._entries.erase(_kind);
}
