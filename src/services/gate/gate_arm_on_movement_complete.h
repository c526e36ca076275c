// After the backend accepts a movement: opens this kiosk's arm when the movement is its
// own, without making the review page wait, and publishes an arm that did not open.
#pragma once

#include "barrier_config.h"
#include "gate_messages.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

// An arm that did not open after a recorded movement.
struct MovementArmFailure
{
    GateDirection direction = GateDirection::unknown;
};

// Observable holder of the latest failure; notifies for every failure set (a second one
// too) and when it is cleared.
class MovementArmFailureListenable : public QObject
{
    Q_OBJECT
public:
    std::optional<MovementArmFailure> value() const { return _value; }
    void setValue(std::optional<MovementArmFailure> failure);

Q_SIGNALS:
    void changed();

private:
    std::optional<MovementArmFailure> _value;
};

// Where an accepted movement goes: what a yard move and a turn-around are decided by.
struct MovementPlaces
{
    QString fromLocation;
    QString toLocation;
    bool isInTransit = false; // a yard move whose truck is leaving (true) or has arrived
};

class GateArmOnMovementComplete
{
public:
    // Called by a review page right after the backend accepted the movement. Returns at
    // once and never throws: every decision and failure goes to the gate log, and an arm
    // that does not open ends in lastFailure.
    static void notify(const QString &movementType, const QString &yard, const MovementPlaces &places = {});

    // Absent at start; set by an arm that did not open; cleared only by the driver.
    static MovementArmFailureListenable *lastFailure();
    static void clearFailure();

private:
    static QCoro::Task<> _raise(BarrierArm arm);
};
