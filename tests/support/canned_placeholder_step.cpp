// Placeholder steps with canned outcomes, and the scope that shows them.
#include "canned_placeholder_step.h"

#include "icons.h"
#include "visit_codes.h"

#include <QJsonArray>

namespace {

// The codes these stand-ins read or write.
// The driver form also takes a yard move stored with a blank for the hyphen.
const QString kContainer = equipmentTypeCode(EquipmentType::container);
// Taken from the shared code table, so the items written here carry the same texts as the rest of
// the program.
const QString kTrailer = equipmentTypeCode(EquipmentType::trailer);
const QString kStraightTruck = equipmentTypeCode(EquipmentType::straightTruck);
const QString kLoaded = QStringLiteral("LOADED");
// Upper case matters: the damage check compares an upper-cased status with this text.
const QString kEmpty = QStringLiteral("EMPTY");

using C = CannedPlaceholderStep::Canned;

// toString() gives an empty string for any value that is not a string, so the number 42 counts as
// empty here just like null, an absent key or "". A single blank counts as text.
bool isEmptyText(const QJsonValue &v)
{
    return v.isNull() || v.isUndefined() || v.toString().isEmpty();
}

} // namespace

// The outcomes are set up once, here. What buildOutcomes() reads directly is fixed at this moment,
// while what its lambdas read is looked up when an outcome runs. The lambdas hold plain pointers
// to this step and to the visit, so both must still exist then.
CannedPlaceholderStep::CannedPlaceholderStep(StepKind kind, const StepContext &context, QObject *parent)
    : PlaceholderStep(kind, context, parent)
{
    buildOutcomes();
}

// Replaces the whole list. Clearing first means that running an outcome again, or another one
// after it, gives the same list and not a longer one.
void CannedPlaceholderStep::setItems(const QList<EquipmentData> &items)
{
    visit()->clearEquipmentList();
    for (const EquipmentData &item : items)
        visit()->addEquipmentWithData(item);
}

// Writes only the first item and leaves later ones alone: a list of two stays a list of two. An
// empty list has no index 0 to update, so there the item is added.
void CannedPlaceholderStep::setItem0(const EquipmentData &item)
{
    if (visit()->equipmentList().isEmpty())
        visit()->addEquipmentWithData(item);
    else
        visit()->updateEquipmentAtIndex(0, item);
}

// Adds a bare record for each number that has none yet; a record already there keeps its values.
// With A stored and {A, B} passed, only B is appended.
void CannedPlaceholderStep::addChassisRecords(const QStringList &numbers)
{
    // A local copy; the state changes only when the whole array is handed back at the end.
    QJsonArray records = app()->chassisDataIngate();
    for (const QString &number : numbers) {
        bool known = false;
        // The search covers records appended earlier in this loop too, so a number given twice
        // still gets one record. as_const keeps the loop on const iterators, which do not detach
        // the array.
        for (const QJsonValue &r : std::as_const(records))
            known = known || r.toObject().value("chassisNo").toString() == number;
        if (!known)
            records.append(QJsonObject{{"chassisNo", number},
                                       {"needsAutoOutgate", false},
                                       {"chassisId", QString()},
                                       {"lastCustomer", QString()}});
    }
    app()->updateChassisDataIngate(records);
}

// Fills gaps only. If the driver map has a first name but no company name, the company is inserted
// and the first name is left out of the update. When all the listed fields have text, nothing is
// written.
void CannedPlaceholderStep::fillDriverForm()
{
    // What a driver types into the form; a found driver's own values stay.
    const QJsonObject current = visit()->driverDetails();
    QJsonObject typed;
    const std::pair<const char *, QString> fields[] = {
        {"driverId", C::driverId},
        {"firstName", C::firstName},
        {"lastName", C::lastName},
        {"driverLicenseNumber", C::licence},
        {"transportationCompanyName", C::company},
        {"transportationCompanyCode", C::companyCode},
        {"transportationCompanyId", C::companyId},
    };
    for (const auto &[key, value] : fields)
        if (isEmptyText(current.value(QLatin1String(key))))
            typed.insert(QLatin1String(key), value);
    if (!typed.isEmpty())
        visit()->updateDriverDetailsMap(typed);
}

// Copies the visit's driver map into the application state as it stands now, so every change to
// that map has to come before this call. An empty argument leaves the isLastYardMove key out
// altogether, which is different from storing "NO".
void CannedPlaceholderStep::writeDriverHolder(const QString &lastYardMove)
{
    QJsonObject holder{{"isDriverFound", visit()->isDriverFound()}, {"driverDetails", visit()->driverDetails()}};
    if (!lastYardMove.isEmpty())
        holder.insert("isLastYardMove", lastYardMove);
    app()->updateDriverDetails(holder);
}

// Merges into what is already stored. Keys of the first row that the record below does not name
// survive, and so do further rows and the other keys of the equipment object.
void CannedPlaceholderStep::writeOpenYardMove()
{
    // As the driver form leaves a driver's open yard move: truck, origin and destination in
    // the driver map, the chassis list and the container row in the application state.
    visit()->updateDriverDetailsMap(QJsonObject{
        {"transportationNumberId", C::companyId},
        {"transportationNumber", C::truckNumber},
        {"fromLocation", C::openMoveFrom},
        {"toLocation", app()->terminal()},
    });
    app()->updateChassisNumbers({C::chassis1});
    // Qt's JSON types are values, so each level here is a copy. The row has to go back into the
    // array, the array into the object and the object into the state, or the change is lost.
    QJsonObject equipment = app()->visitEquipment();
    // Without a "data" key this is an empty array, and the row then starts out empty and is
    // appended.
    QJsonArray rows = equipment.value("data").toArray();
    QJsonObject row = rows.isEmpty() ? QJsonObject{} : rows.at(0).toObject();
    // The container number and the id each stand under two keys with the same value, so both
    // spellings read alike.
    const QJsonObject record{
        {"equipmentType", kContainer},
        {"id", 5001},
        {"equipmentId", 5001},
        {"equipmentNumber", C::container1},
        {"containerNumber", C::container1},
        {"customerName", C::customer},
        {"referenceNumber", C::reference},
        {"sealNumber", C::seal},
        {"isValidatedByDriver", false},
        {"isScheduled", true},
    };
    for (auto it = record.begin(); it != record.end(); ++it)
        row.insert(it.key(), it.value());
    if (rows.isEmpty())
        rows.append(row);
    else
        rows.replace(0, row);
    equipment.insert("data", rows);
    // An index already stored is kept; only a missing one is set, to the row just written.
    if (!equipment.contains("currentIndex"))
        equipment.insert("currentIndex", 0);
    app()->updateEquipmentDetails(equipment);
}

// Gives each step kind its buttons: a key, a label, the move to make and, where needed, a function
// that writes the state the real step would leave. The order of the calls is the order of the
// outcomes, which matters where one is picked by index. With no default label, a compiler that
// checks enumeration switches can report a kind that has no case.
void CannedPlaceholderStep::buildOutcomes()
{
    IngateFlowState *v = visit();
    switch (kind()) {
    case StepKind::VehicleType:
        addOutcome("semiTruck", "Semi Truck", Move::Continue, [v] { v->updateVehicleType(VehicleType::semiTruck); });
        addOutcome("straightTruck", "Straight Truck", Move::Continue,
                   [v] { v->updateVehicleType(VehicleType::straightTruck); });
        addOutcome("passengerVehicle", "Passenger Vehicle", Move::Continue,
                   [v] { v->updateVehicleType(VehicleType::passengerVehicle); });
        break;
    case StepKind::EquipmentType:
        addOutcome("container", "Container", Move::Continue, [v] { v->updateEquipmentType(EquipmentType::container); });
        addOutcome("trailer", "Trailer", Move::Continue, [v] { v->updateEquipmentType(EquipmentType::trailer); });
        addOutcome("bobtail", "Bobtail", Move::Continue, [v] { v->updateEquipmentType(EquipmentType::bobtail); });
        break;
    case StepKind::PortPassLookup:
        // The pass number stands under both portPass and portPassNumber. The truck number stays
        // empty here; the truck number step writes it.
        addOutcome("found", "Driver found", Move::Continue, [v] {
            v->updatePortPassLookupResult(
                QJsonObject{
                    {"driverId", C::driverId},
                    {"portPass", C::portPass},
                    {"portPassNumber", C::portPass},
                    {"driverLicenseNumber", C::licence},
                    {"transportationType", QStringLiteral("TRUCK")},
                    {"transportationCompanyName", C::company},
                    {"transportationCompanyCode", C::companyCode},
                    {"transportationCompanyId", C::companyId},
                    {"transportationNumber", QString()},
                    {"driverPhoneNumber", QStringLiteral("6045550100")},
                    {"email", QStringLiteral("driver@example.com")},
                    {"firstName", C::firstName},
                    {"lastName", C::lastName},
                },
                true, C::driverId);
        });
        // Hands over the unknown pass alone, marked as not found and without a driver id.
        addOutcome("notFound", "Driver not found", Move::Continue, [v] {
            v->updatePortPassLookupResult(QJsonObject{{"portPass", C::unknownPortPass}}, false);
        });
        // Also not found, but with an empty object, so unlike the outcome above it passes on no
        // port pass.
        addOutcome("skip", "Skip", Move::Continue, [v] { v->updatePortPassLookupResult(QJsonObject{}, false); });
        // Counted from zero: 0 is found, 1 is notFound, 2 is skip. Putting an outcome in front of
        // skip means changing this number; the label and icon below belong to the same choice.
        setForwardOutcome(2);
        setContinueLabel(QStringLiteral("Skip"));
        setContinueIcon(Icons::skipNext());
        break;
    case StepKind::DriverForm: {
        // Read while the step is being built, so the movement type has to be in the application
        // state before that. A later change does not alter which outcomes this step offers.
        const QString movement = app()->movementType();
        // Accepts both "YARD-MOVE" and "YARD MOVE".
        if (isYardMove(movement)) {
            addOutcome("noOpenMove", "No open yard move", Move::Continue, [this] {
                fillDriverForm();
                writeDriverHolder(QStringLiteral("NO"));
            });
            // The order matters: the form fills the driver map, the open move adds truck, origin
            // and destination to it, and only then does the holder copy the map. With the holder
            // written earlier, the application state would miss those fields.
            addOutcome("openMove", "Open yard move", Move::Continue, [this] {
                fillDriverForm();
                writeOpenYardMove();
                writeDriverHolder(QStringLiteral("YES"));
            });
        } else {
            // Other movements pass an empty text, so the holder gets no isLastYardMove key.
            addOutcome("continue", "Details confirmed", Move::Continue, [this] {
                fillDriverForm();
                writeDriverHolder(QString());
            });
        }
        break;
    }
    case StepKind::TruckNumber:
        // The truck number goes to two places, the visit's own field and the driver map. The id is
        // blanked in the same update, so no id from an earlier truck stays beside the new number.
        addOutcome("continue", "Truck number entered", Move::Continue, [v] {
            v->updateTruckNumber(C::truckNumber);
            v->updateDriverDetailsMap(QJsonObject{
                {"needsAutoIngate", false},
                {"needsAutoOutgate", false},
                {"customerName", QString()},
                {"transportationNumberId", QString()},
                {"transportationNumber", C::truckNumber},
            });
        });
        break;
    case StepKind::DriverDetails:
        addOutcome("continue", "Details entered", Move::Continue, [v] {
            // The plate a failed plate lookup left stays, as the real form shows it.
            const QString plate = v->licensePlate().isEmpty() ? C::passengerPlate : v->licensePlate();
            // The details are built whole; a field not named here gets its default value.
            v->updatePassengerDetails(PassengerDetails{
                .licensePlate = plate,
                .driverLicense = C::licence,
                .firstName = C::firstName,
                .lastName = C::lastName,
                .company = C::company,
                .companyCode = C::companyCode,
                .companyId = C::companyId,
                .note = QStringLiteral("DELIVERY"),
            });
        });
        break;
    case StepKind::ChassisNumber: {
        // Shared by both outcomes, which capture it by value because this local is gone once
        // buildOutcomes() returns. The list must not be empty, since first() is called on it.
        auto write = [this, v](const QStringList &numbers) {
            // Records first, so that whoever reads the new numbers can already find a record for
            // each.
            addChassisRecords(numbers);
            app()->updateChassisNumbers(numbers);
            // Checked when the outcome runs, not when the step is built. A bobtail keeps a single
            // chassis number, so after two chassis it holds the first while the application state
            // holds both.
            if (v->equipmentType() == EquipmentType::bobtail) {
                BobtailData bobtail = v->bobtailData();
                bobtail.chassisNumber = numbers.first();
                v->updateBobtailData(bobtail);
            }
        };
        addOutcome("oneChassis", "One chassis", Move::Continue, [write] { write({C::chassis1}); });
        addOutcome("twoChassis", "Two chassis", Move::Continue, [write] { write({C::chassis1, C::chassis2}); });
        break;
    }
    case StepKind::BobtailIngate: {
        // An empty number means no chassis: it blanks the bobtail's number and empties the
        // application's list, so an earlier choice of a chassis does not linger there. Chassis
        // records added by that choice stay.
        auto write = [this, v](const QString &number) {
            // Changing a copy and writing it back keeps the bobtail's other fields.
            BobtailData bobtail = v->bobtailData();
            bobtail.chassisNumber = number;
            v->updateBobtailData(bobtail);
            // An empty text must become an empty list, not a list with one empty text in it.
            const QStringList numbers = number.isEmpty() ? QStringList() : QStringList{number};
            if (!numbers.isEmpty())
                addChassisRecords(numbers);
            app()->updateChassisNumbers(numbers);
        };
        addOutcome("withChassis", "With a chassis", Move::Continue, [write] { write(C::chassis1); });
        addOutcome("noChassis", "Truck only", Move::Continue, [write] { write(QString()); });
        break;
    }
    case StepKind::ContainerIngate: {
        // Builds a container that counts as looked up; the two outcomes differ only in the second
        // one's status.
        auto container = [](const QString &number, const QString &status) {
            return EquipmentData{.equipmentNumber = number,
                                 .equipmentType = kContainer,
                                 .equipmentStatus = status,
                                 .line = QStringLiteral("MSC"),
                                 .equipmentSize = QStringLiteral("40HC"),
                                 .isLookedUp = true};
        };
        // With nothing empty in the list, the damage check has no item to mark.
        addOutcome("allLoaded", "All loaded", Move::Continue, [this, container] {
            setItems({container(C::container1, kLoaded), container(C::container2, kLoaded)});
        });
        // Leaves LOADED at index 0 and EMPTY at index 1; the second is the one the damage check
        // then marks.
        addOutcome("oneEmpty", "One empty", Move::Continue, [this, container] {
            setItems({container(C::container1, kLoaded), container(C::container2, kEmpty)});
        });
        break;
    }
    case StepKind::ContainerOutgate:
        addOutcome("continue", "Container on yard", Move::Continue, [this] {
            setItems({EquipmentData{.equipmentNumber = C::container1,
                                    .equipmentType = kContainer,
                                    .equipmentStatus = kLoaded,
                                    .isLookedUp = true,
                                    .isOnYard = true}});
        });
        break;
    case StepKind::ContainerDamageCheck: {
        // Marks the empty containers only. After the "One empty" outcome, index 0 is passed over
        // and index 1 gets the flag. "No damage" writes false explicitly, so it overrides an
        // earlier "Damaged".
        auto write = [v](bool damaged) {
            // A snapshot of the list, so the updates made in the loop do not disturb the items
            // being read. The status is trimmed and upper-cased first: " empty " counts as well.
            const QList<EquipmentData> items = v->equipmentList();
            for (int i = 0; i < items.size(); ++i)
                if (items.at(i).equipmentStatus.trimmed().toUpper() == kEmpty)
                    v->updateEquipmentAtIndex(i, items.at(i).copyWith({.isDamaged = damaged}));
        };
        addOutcome("undamaged", "No damage", Move::Continue, [write] { write(false); });
        addOutcome("damaged", "Damaged", Move::Continue, [write] { write(true); });
        break;
    }
    case StepKind::TrailerIngate:
        // Uses setItem0(), so unlike the container steps it keeps any items after the first.
        addOutcome("continue", "Trailer entered", Move::Continue, [this] {
            setItem0(EquipmentData{.equipmentNumber = C::trailer,
                                   .equipmentType = kTrailer,
                                   .equipmentStatus = kEmpty,
                                   .customerName = C::customer,
                                   .customerCode = C::customerCode,
                                   .licensePlate = C::plate,
                                   .isLookedUp = true});
        });
        break;
    case StepKind::TrailerOutgate:
        // The way out differs from the way in: the trailer is loaded, sealed and marked as on the
        // yard, and carries no customer.
        addOutcome("continue", "Trailer on yard", Move::Continue, [this] {
            setItem0(EquipmentData{.equipmentNumber = C::trailer,
                                   .equipmentType = kTrailer,
                                   .equipmentStatus = kLoaded,
                                   .sealNumber = C::seal,
                                   .licensePlate = C::plate,
                                   .isLookedUp = true,
                                   .isOnYard = true});
        });
        break;
    case StepKind::StraightTruckIngate:
    case StepKind::StraightTruckOutgate: {
        // One body serves both directions. Going in gives EMPTY without a seal, going out gives
        // LOADED with one.
        const bool out = kind() == StepKind::StraightTruckOutgate;
        addOutcome("continue", "Straight truck entered", Move::Continue, [this, out] {
            setItem0(EquipmentData{.equipmentNumber = C::straightTruck,
                                   .equipmentType = kStraightTruck,
                                   .equipmentStatus = out ? kLoaded : kEmpty,
                                   .referenceNumber = C::reference,
                                   .customerName = C::customer,
                                   .customerCode = C::customerCode,
                                   .sealNumber = out ? C::seal : QString(),
                                   .licensePlate = C::plate,
                                   .isLookedUp = true});
        });
        break;
    }
    case StepKind::StraightTruckPlateLookup:
        // The plate also goes into the driver map as transportationNumber, where the truck number
        // step puts its own number.
        addOutcome("found", "Plate found", Move::Found, [this, v] {
            setItem0(EquipmentData{.equipmentNumber = C::straightTruck,
                                   .equipmentType = kStraightTruck,
                                   .equipmentStatus = kLoaded,
                                   .licensePlate = C::plate,
                                   .isLookedUp = true,
                                   .isOnYard = true});
            v->updateDriverDetailsMap(QJsonObject{
                {"needsAutoIngate", false}, {"needsAutoOutgate", false}, {"transportationNumber", C::plate}});
        });
        // No function is given here or for the failed lookup, so neither outcome writes anything
        // to the visit.
        addOutcome("notFound", "Plate not found", Move::Stay);
        addOutcome("failed", "Lookup failed", Move::Stay);
        break;
    case StepKind::PassengerVehiclePlateLookup:
        // Unlike the straight truck lookup, this writes nothing itself: the function is empty and
        // the driver's data travels with the move as its result.
        addOutcome("found", "Plate found", Move::Found, {},
                   QJsonObject{
                       {"equipmentNumber", C::passengerPlate},
                       {"driverLicenseNumber", C::licence},
                       {"driverFirstName", C::firstName},
                       {"driverLastName", C::lastName},
                       {"transportationCompany", C::company},
                   });
        // Leaves details with nothing but the plate, which the driver details step reads back and
        // keeps in place of its own canned one.
        addOutcome("notFound", "Plate not found", Move::NotFound,
                   [v] { v->updatePassengerDetails(PassengerDetails{.licensePlate = C::passengerPlate}); });
        addOutcome("failed", "Lookup failed", Move::Stay);
        setContinueLabel(QStringLiteral("Search"));
        setContinueIcon(Icons::search());
        break;
    case StepKind::YardMoveDetails:
        // Sets truck, destination and container but no origin. The chassis number goes on the
        // container item itself, not into the application's chassis list.
        addOutcome("continue", "Yard move entered", Move::Continue, [this, v] {
            v->updateTruckNumber(C::truckNumber);
            v->updateToLocation(C::destination);
            setItems({EquipmentData{.equipmentNumber = C::container1,
                                    .equipmentType = kContainer,
                                    .equipmentStatus = kLoaded,
                                    .chassisNumber = C::chassis1,
                                    .isLookedUp = true,
                                    .isOnYard = true}});
        });
        break;
    }
}

// While the scope lives, the registry makes canned steps for the given kinds; an empty list means
// every kind.
PlaceholderScope::PlaceholderScope(QList<StepKind> kinds)
{
    // The lambda captures the kind by value, as the loop variable is gone when a step is made.
    // Each step is created without a parent, so whoever receives it has to take ownership.
    for (StepKind kind : kinds.isEmpty() ? allStepKinds() : kinds)
        _overrides.push_back(std::make_unique<StepRegistry::Override>(
            kind, [kind](const StepContext &c) -> FlowStep * { return new CannedPlaceholderStep(kind, c); },
            QStringLiteral("pages/unified_flow/PlaceholderScreen.qml")));
}

// The explicit loop is needed because std::vector does not promise to destroy its elements from
// the back. It matters when a kind is listed twice: the second override found the first in place,
// so it has to be undone before the first.
PlaceholderScope::~PlaceholderScope()
{
    // The newest override goes first, so each puts back what it found.
    while (!_overrides.empty())
        _overrides.pop_back();
}
