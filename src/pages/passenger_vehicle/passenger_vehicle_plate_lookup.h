// The plate lookup step of a passenger vehicle's out-gate: the driver types the plate, the
// backend finds the record the vehicle got when it came in, and the flow goes to review
// with it (found) or on to the passenger details with the plate stored (not found). View:
// PassengerVehiclePlateLookup.qml.
//
// Only a refusal by the backend means "not found": a lookup that could not be made (no
// connection, an error status, an answer that cannot be read) shows an error and leaves
// the driver here, since a vehicle that is in the yard would otherwise get a second record
// while its real one stays open.
#pragma once

#include "flow_step.h"
#include "step_feedback.h"
#include "text_controller.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <qqmlintegration.h>

class PassengerVehiclePlateLookupState : public FlowStep
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A step is made by the step registry")
    Q_PROPERTY(TextController *plateController READ plateController CONSTANT)
    // A lookup runs: a second start is ignored.
    Q_PROPERTY(bool lookingUp READ lookingUp NOTIFY lookingUpChanged)

public:
    static inline const QString emptyPlateText = QStringLiteral("Please enter a license plate");
    static inline const QString lookingUpStatus = QStringLiteral("Looking up plate...");
    static inline const QString failedText = QStringLiteral("Failed to look up plate. Please try again.");

    explicit PassengerVehiclePlateLookupState(const StepContext &context, QObject *parent = nullptr);

    TextController *plateController() { return &_plate; }
    bool lookingUp() const { return _lookingUp; }

    // The bar's "Search" and Enter in the field.
    Q_INVOKABLE void _lookupPlate();
    void forward() override { _lookupPlate(); }

    // What an answer of the plate lookup says: found (success with a record); failed (the
    // call itself failed, so the step stays); every other answer of the backend is not found.
    enum class Outcome { found, notFound, failed };
    struct Answer
    {
        Outcome outcome = Outcome::failed;
        QJsonObject record; // the found record, as answered
    };
    static Answer readAnswer(const QJsonValue &answer);

Q_SIGNALS:
    void lookingUpChanged();
    // A lookup ended, whatever its outcome; for tests.
    void lookupEnded();

private:
    QCoro::Task<> lookUp(QString plate);
    void setLookingUp(bool on);

    TextController _plate;
    StepFeedback _feedback{this};
    bool _lookingUp = false;
};
