// Helpers for walking flow controllers in tests.
#include "flow_walk.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QMetaProperty>
#include <QTest>

// The spies listen from construction, so a request the controller emitted earlier goes unseen.
// They are never cleared: once completed() or left() is true, it stays true for the rest of the
// walk.
FlowWalk::FlowWalk(FlowControllerState &controller)
    : _controller(controller), _complete(&controller, &FlowControllerState::completeRequested),
      _leave(&controller, &FlowControllerState::leaveRequested)
{
}

PlaceholderStep *FlowWalk::placeholder() const
{
    // The cast gives null in two cases, no step showing and a step showing its own screen, so
    // choose() refuses both with the same message; the step name in it tells them apart.
    return qobject_cast<PlaceholderStep *>(shown());
}

bool FlowWalk::choose(const QString &outcome)
{
    if (!_controller.started())
        _controller.start();
    PlaceholderStep *step = placeholder();
    if (!step) {
        _error = QStringLiteral("no placeholder shows at step %1 (%2) for \"%3\"")
                     .arg(_controller.currentStep())
                     .arg(stepName().isEmpty() ? QStringLiteral("nothing") : stepName(), outcome);
        return false;
    }
    // A refused outcome leaves the reason in _error. A later success does not clear it, so error()
    // means something only after a call that returned false.
    if (!step->choose(outcome)) {
        _error = QStringLiteral("%1 at step %2 has no outcome \"%3\" (it has %4)")
                     .arg(step->title())
                     .arg(_controller.currentStep())
                     .arg(outcome, step->outcomeIds().join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

bool FlowWalk::back()
{
    if (!_controller.started())
        _controller.start();
    FlowStep *step = shown();
    if (!step) {
        _error = QStringLiteral("no step shows at step %1 to go back from").arg(_controller.currentStep());
        return false;
    }
    // True says that a step was there to be told, not that the flow moved; compare step() before
    // and after to learn that.
    step->back();
    return true;
}

QList<int> FlowWalk::walk(const QStringList &outcomes)
{
    QList<int> path;
    // A failure shortens the list instead of raising an error: with three outcomes of which the
    // second fails, the path has one entry. Callers compare its size with the number of outcomes.
    for (const QString &outcome : outcomes) {
        if (!choose(outcome))
            break;
        path.append(_controller.currentStep());
    }
    return path;
}

bool FlowWalk::completed()
{
    // The request is emitted from the event loop, so without this turn the spy could still be
    // empty right after the last choose().
    QCoreApplication::processEvents();
    return !_complete.isEmpty();
}

bool FlowWalk::left()
{
    QCoreApplication::processEvents();
    return !_leave.isEmpty();
}

AppStateRecorder::AppStateRecorder(AppState &app) : _app(app), _last(snapshot(app))
{
    // The context object is the state, not the recorder, and the lambda captures this. The state
    // may outlive the recorder, so the destructor has to cut the connection.
    _connection = QObject::connect(&app, &AppState::changed, &app, [this] {
        const QJsonObject now = snapshot(_app);
        QStringList changed;
        // QJsonObject iterates its keys in sorted order, so one notification that changed
        // vehicleType and movementType always reads "movementType+vehicleType", whichever was set
        // first.
        for (auto it = now.begin(); it != now.end(); ++it)
            if (_last.value(it.key()) != it.value())
                changed.append(it.key());
        _writes.append(changed.isEmpty() ? QStringLiteral("unchanged") : changed.join(QLatin1Char('+')));
        // Moving the baseline on makes each entry the difference from the notification before it,
        // not from the start.
        _last = now;
    });
}

AppStateRecorder::~AppStateRecorder()
{
    QObject::disconnect(_connection);
}

QJsonObject AppStateRecorder::snapshot(const AppState &app)
{
    return QJsonObject{
        {"page", app.page()},
        {"language", app.language()},
        {"vehicleType", app.vehicleType()},
        {"movementType", app.movementType()},
        {"equipmentType", app.equipmentType()},
        {"driverDetails", app.driverDetails()},
        {"equipmentDetails", app.visitEquipment()},
        {"terminal", app.terminal()},
        {"chassisNumbers", QJsonArray::fromStringList(app.chassisNumbers())},
        {"chassisDataIngate", app.chassisDataIngate()},
        {"receiptPdfUrls", QJsonArray::fromStringList(app.receiptPdfUrls())},
    };
}

QJsonObject itemFields(const EquipmentData &item)
{
    // The blank shares the item's type, so the loop never sees the type as a difference; it is put
    // in by hand. An untouched straight truck gives just {"equipmentType": "STRAIGHT_TRUCK"}.
    EquipmentData blank;
    blank.equipmentType = item.equipmentType;
    QJsonObject out{{"equipmentType", item.equipmentType}};
    const QMetaObject &meta = EquipmentData::staticMetaObject;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty p = meta.property(i);
        // Read-only properties are left out, so only fields that can be set count as a difference.
        if (!p.isWritable())
            continue;
        const QVariant value = p.readOnGadget(&item);
        if (value != p.readOnGadget(&blank))
            out.insert(QString::fromLatin1(p.name()), QJsonValue::fromVariant(value));
    }
    return out;
}

QJsonArray itemsOf(const IngateFlowState &visit)
{
    QJsonArray out;
    for (const EquipmentData &e : visit.equipmentList())
        out.append(itemFields(e));
    return out;
}

QList<StepKind> placeholdersBut(const QList<StepKind> &own)
{
    QList<StepKind> out;
    for (StepKind kind : allStepKinds())
        if (!own.contains(kind))
            out.append(kind);
    return out;
}

void checkVehicleJump(FlowControllerState &controller, FlowWalk &walk, const QStringList &outcomes, bool kept)
{
    // A failed QCOMPARE returns from this function only, and the calling test runs on unless it
    // checks for the failure itself.
    QCOMPARE(walk.walk(outcomes).size(), outcomes.size());
    QCOMPARE(controller.currentStep(), 6);
    IngateFlowState *visit = controller.visit();
    // value(0) is a copy, and a default item when the list is empty, so the typed fields reach the
    // visit only through updateEquipmentAtIndex().
    EquipmentData typed = visit->equipmentList().value(0);
    typed.licensePlate = QStringLiteral("BC4471");
    typed.customerName = QStringLiteral("QORB DRAYAGE");
    typed.referenceNumber = QStringLiteral("REF-8812");
    visit->updateEquipmentAtIndex(0, typed);
    // Read back from the visit rather than built from typed, so the last check compares with what
    // the visit really held before the jump.
    const QJsonArray entered = itemsOf(*visit);

    controller._goToStep(0);
    QVERIFY2(walk.choose(QStringLiteral("straightTruck")), qPrintable(walk.error()));
    QCOMPARE(controller.currentStep(), 1);
    QCOMPARE(visit->equipmentType(), EquipmentType::straightTruck);
    const QJsonArray blank{QJsonObject{{"equipmentType", "STRAIGHT_TRUCK"}}};
    QCOMPARE(itemsOf(*visit), kept ? entered : blank);
}
