// What the three flow controllers share.
#include "flow_controller.h"

#include "json_text_form.h"
#include "json_util.h"
#include "log.h"

#include <QJsonArray>

namespace {
// Runs a flow as a numbered sequence of steps: signals from the step host become moves, the step
// table turns each move into an action for the visit's current types, and the action changes the
// step or ends the flow. Returning from review first rebuilds the visit from AppState, because the
// table lookup for the shown step depends on its types. Once a hand-over begins, _leaving blocks
// further moves. The default clock below is shared by the controllers and read when one starts.
Clock *defaultClock = nullptr;

// Both the status given to a row without one and the value _hasEmptyContainers looks for, so such
// a container counts as empty.
const QString kEmpty = QStringLiteral("EMPTY");

// One debug line exactly as given (a stream would drop a trailing blank).
void flowLine(const QString &line)
{
    // The text is passed as an argument, not as the format, so a percent sign in it prints as it
    // stands.
    qCDebug(lcFlow, "%s", qUtf8Printable(line));
}

// The text form of a row value; "" when absent, null or a map or list.
QString textOf(const QJsonObject &row, const char *key)
{
    return Json::textForm(row.value(QLatin1String(key))).value_or(QString());
}

// The first of keys whose value has a non-empty text form; "" when none has.
QString firstText(const QJsonObject &row, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const QString t = textOf(row, key);
        if (!t.isEmpty())
            return t;
    }
    return QString();
}

bool flagOf(const QJsonObject &row, const char *key)
{
    const QJsonValue v = row.value(QLatin1String(key));
    // Only a JSON true counts; the text "true", the number 1 and an absent key all give false.
    return v.isBool() && v.toBool();
}

// An item of the visit rebuilt from one of its equipment rows, as the review page got it.
// Besides the table of each flow it keeps what the backend or the driver settled on the
// row: the turnaround and its confirmation, the release type, the driver's validation and
// the record's id, so a resumed container is sent as it was before.
EquipmentData restoredItem(FlowKind flow, const QJsonObject &row, const QString &typeCode)
{
    EquipmentData e;
    // containerNumber is used only when equipmentNumber has no text.
    e.equipmentNumber = firstText(row, {"equipmentNumber", "containerNumber"});
    e.equipmentType = typeCode;
    // A status that is present keeps its own spelling; only a missing one becomes "EMPTY".
    e.equipmentStatus = Json::isPresent(row, "equipmentStatus") ? textOf(row, "equipmentStatus") : kEmpty;
    e.referenceNumber = textOf(row, "referenceNumber");
    e.referenceNumberLabel = textOf(row, "referenceNumberLabel");
    e.customerName = textOf(row, "customerName");
    e.customerCode = textOf(row, "customerCode");
    e.licensePlate = textOf(row, "licensePlate");
    e.line = textOf(row, "line");
    e.lineLabel = textOf(row, "lineLabel");
    e.sealNumber = textOf(row, "sealNumber");
    e.equipmentSize = textOf(row, "equipmentSize");
    e.fromLocation = textOf(row, "fromLocation");
    e.maxWeight = textOf(row, "maxWeight");
    e.tare = textOf(row, "tare");
    e.equipmentId = firstText(row, {"equipmentId", "id"});
    e.releaseType = textOf(row, "releaseType");
    // Not read from the row, even if the row has a chassis number.
    e.chassisNumber = QString();
    e.isLookedUp = true;
    e.isValidatedByDriver = flagOf(row, "isValidatedByDriver");
    e.isTurnaround = flagOf(row, "isTurnaround");
    e.confirmTurnAround = flagOf(row, "confirmTurnAround");
    // An out-gate item takes only the yard flag; otherwise the scheduled and damaged flags are
    // read. The flags of the other branch keep their defaults.
    if (flow == FlowKind::outgate) {
        e.isOnYard = flagOf(row, "isOnYard");
    } else {
        e.isScheduled = flagOf(row, "isScheduled");
        e.isDamaged = flagOf(row, "isDamaged");
    }
    return e;
}

} // namespace

// The visit is made here with the controller as parent, so it exists before start() and is
// destroyed with the controller.
FlowControllerState::FlowControllerState(FlowKind flow, QObject *parent)
    : QObject(parent), _flow(flow), _visit(new IngateFlowState(this))
{
}

void FlowControllerState::setAppState(AppState *app)
{
    // start() copies the pointer into the step context, so a later change would leave the
    // controller and its steps on different states.
    if (!_started)
        _app = app;
}

void FlowControllerState::setClock(Clock *clock)
{
    if (!_started)
        _clock = clock;
}

void FlowControllerState::setDefaultClock(Clock *clock)
{
    // Reaches only controllers that start afterwards; a running one has already handed its clock
    // to the host.
    defaultClock = clock;
}

void FlowControllerState::setReturningFromReview(bool returning)
{
    // Read once: the router clears its mark at the next build, which must not restart us.
    if (_started || _returningFromReview == returning)
        return;
    _returningFromReview = returning;
    Q_EMIT returningFromReviewChanged();
}

void FlowControllerState::start()
{
    if (_started)
        return;
    // Set first, so a second call returns at once and the setters above are closed.
    _started = true;
    // The controller's own clock wins over the default. When both are null the context carries
    // null, and FlowStep::clock() falls back to the system clock.
    _host = new FlowStepHost(StepContext{_visit, _app.data(), _clock ? _clock : defaultClock}, this);
    connect(_host, &FlowStepHost::continueRequested, this, [this] { onMove(Move::forward); });
    connect(_host, &FlowStepHost::backRequested, this, [this] { onMove(Move::back); });
    connect(_host, &FlowStepHost::found, this, [this](const QJsonObject &record) { onMove(Move::found, record); });
    connect(_host, &FlowStepHost::notFound, this, [this] { onMove(Move::notFound); });
    Q_EMIT hostChanged();

    // Defaults go in before the rebuild so that restored values can replace them, and both come
    // before showCurrent(), which needs the visit's types to find the step.
    _initializeDefaults();
    _currentStep = _returningFromReview ? _restoreStateFromAppState() : 0;
    // Shown before the signal, because stepName is read from the host and is announced by
    // currentStepChanged.
    showCurrent();
    Q_EMIT currentStepChanged();
}

void FlowControllerState::_previousStep()
{
    // Step 2 goes to step 1; step 0 has nothing before it and leaves the flow.
    if (_currentStep <= 0)
        leave();
    else
        setStep(_currentStep - 1);
}

void FlowControllerState::setStep(int step)
{
    if (_leaving)
        return;
    // The number is not range-checked here; if the table has no row for it, showCurrent() clears
    // the host.
    _currentStep = step;
    showCurrent();
    Q_EMIT currentStepChanged();
}

void FlowControllerState::_goToStep(int step)
{
    // Before start() the host is still null and showCurrent() would dereference it. With a last
    // step of 7, steps 0 to 7 pass while -1 and 8 are ignored.
    if (!_started || step < 0 || step > lastStep())
        return;
    setStep(step);
}

bool FlowControllerState::_hasEmptyContainers() const
{
    if (_visit->equipmentType() != EquipmentType::container)
        return false;
    for (const EquipmentData &e : _visit->equipmentList())
        if (e.equipmentStatus.trimmed().toUpper() == kEmpty)
            return true;
    return false;
}

void FlowControllerState::runAction(const FlowAction &action, const QJsonObject &record)
{
    Q_UNUSED(record);
    using K = FlowAction::Kind;
    switch (action.kind) {
    case K::next:
        _nextStep();
        break;
    case K::previous:
        _previousStep();
        break;
    case K::goTo:
        setStep(action.step);
        break;
    case K::straightTruckThenNext:
        // Setting the type starts a blank item: a driver who jumped back here and kept the
        // straight truck keeps the one already entered.
        if (_visit->equipmentType() != EquipmentType::straightTruck)
            _visit->updateEquipmentType(EquipmentType::straightTruck);
        _nextStep();
        break;
    case K::submit:
        _submitToReview();
        break;
    case K::leave:
        leave();
        break;
    case K::none:
    case K::submitPassenger:
    case K::submitPassengerFound:
    case K::submitPassengerNotFound:
        qCDebug(lcFlow).noquote() << "Flow" << flowMovementType(_flow) << "has no move" << action.text();
        break;
    }
}

void FlowControllerState::onMove(Move move, const QJsonObject &record)
{
    if (_leaving)
        return;
    // The row as the visit stands now: a choice made on this very step counts.
    const std::optional<StepRow> row = stepRow(_flow, _currentStep, _visit->vehicleType(), _visit->equipmentType());
    // No row for this step and these types means the move is dropped.
    if (!row)
        return;
    const FlowAction action = move == Move::forward ? row->forward
                              : move == Move::back  ? row->back
                              : move == Move::found ? row->found
                                                    : row->notFound;
    if (action.kind == FlowAction::Kind::none) {
        qCDebug(lcFlow).noquote() << "Ignored a move that" << stepKindName(row->kind) << "does not have";
        return;
    }
    runAction(action, record);
}

void FlowControllerState::showCurrent()
{
    // The same lookup as in onMove, so the screen shown and the moves allowed come from one row as
    // long as the types stay the same.
    const std::optional<StepRow> row = stepRow(_flow, _currentStep, _visit->vehicleType(), _visit->equipmentType());
    if (row)
        _host->show(row->kind);
    else
        _host->clear();
}

int FlowControllerState::restoreTruckVisit(const QString &logPrefix)
{
    AppState *a = app();

    const QString vehicleCode = a->vehicleType().toUpper();
    flowLine(logPrefix + QStringLiteral("Restoring vehicleCode: ") + vehicleCode);
    // A code with no matching type leaves the visit's type as it was.
    if (const std::optional<VehicleType> vehicle = restoredVehicleType(vehicleCode))
        _visit->updateVehicleType(*vehicle);

    const QString equipmentCode = a->equipmentType().toUpper();
    flowLine(logPrefix + QStringLiteral("Restoring equipmentCode: ") + equipmentCode);
    if (const std::optional<EquipmentType> equipment = restoredEquipmentType(_flow, equipmentCode)) {
        _visit->updateEquipmentType(*equipment);
        const QStringList chassis = a->chassisNumbers();
        // A bobtail holds a single chassis number, so from a list "A", "B" only "A" is restored.
        // The data is copied, changed and written back to keep its other fields.
        if (*equipment == EquipmentType::bobtail && !chassis.isEmpty()) {
            BobtailData bobtail = _visit->bobtailData();
            bobtail.chassisNumber = chassis.first();
            _visit->updateBobtailData(bobtail);
        }
    }

    // A missing or non-object entry becomes an empty map; the truck number is then read back from
    // the visit, and an empty one does not overwrite it.
    _visit->updateDriverDetailsMap(a->driverDetails().value("driverDetails").toObject());
    const QString truckNumber = textOf(_visit->driverDetails(), "transportationNumber");
    if (!truckNumber.isEmpty())
        _visit->updateTruckNumber(truckNumber);

    // Cleared first so the restored rows are the only items. Entries that are not objects are
    // skipped, and if none remain one blank item is added, so the list does not end up empty.
    _visit->clearEquipmentList();
    for (const QJsonValue &row : a->visitEquipment().value("data").toArray())
        if (row.isObject())
            _visit->addEquipmentWithData(restoredItem(_flow, row.toObject(), equipmentCode));
    if (_visit->equipmentList().isEmpty())
        _visit->addEquipment();

    // The order decides: a passenger vehicle resumes at 1 whatever its equipment, and a bobtail at
    // 5. An in-gate container visit with one "EMPTY" item resumes at 7; the same visit in an
    // out-gate resumes at 6.
    if (_visit->vehicleType() == VehicleType::passengerVehicle)
        return 1;
    if (_visit->equipmentType() == EquipmentType::bobtail)
        return 5;
    if (_flow == FlowKind::ingate && _hasEmptyContainers())
        return 7;
    return 6;
}

bool FlowControllerState::typesPresent(const QString &logPrefix) const
{
    const std::optional<VehicleType> vehicle = _visit->vehicleType();
    const std::optional<EquipmentType> equipment = _visit->equipmentType();
    // Both types are needed; with only one set, the lines below log its name beside "null" for the
    // other.
    if (vehicle && equipment)
        return true;
    const QString null = QStringLiteral("null");
    flowLine(logPrefix + QStringLiteral("Error: vehicleType or equipmentType is null"));
    flowLine(logPrefix + QStringLiteral("vehicleType: ") + (vehicle ? vehicleTypeName(*vehicle) : null));
    flowLine(logPrefix + QStringLiteral("equipmentType: ") + (equipment ? equipmentTypeName(*equipment) : null));
    return false;
}

QString FlowControllerState::upperTerminal() const
{
    return app()->terminal().toUpper();
}

void FlowControllerState::beginHandOver()
{
    // Set before the host is cleared, so a move raised during the clearing is already ignored by
    // onMove.
    _leaving = true;
    _host->clear();
    // The visit is written (or left): a dispatch answer still on its way belongs to it and
    // must not touch the rows the review reads.
    app()->advanceVisitGeneration();
}

void FlowControllerState::finishHandOver()
{
    // With this as the context object, the queued call is dropped if the controller is destroyed
    // first.
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT completeRequested(); }, Qt::QueuedConnection);
}

void FlowControllerState::leave()
{
    // Blocks moves and advances the visit generation just as a hand-over to review does, but
    // writes nothing of the visit.
    beginHandOver();
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT leaveRequested(); }, Qt::QueuedConnection);
}
