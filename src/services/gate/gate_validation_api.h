// Asks the backend whether a QR gate pass is valid, and the answer as the kiosk reads it.
#pragma once

#include "backend_http.h"
#include "qr_payload.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

struct GateValidationResult
{
    bool valid = false;
    QString status;  // the backend's status word, or one of the kiosk's own below
    QString message; // for the driver
    QStringList mismatches;

    // The status is "used" in any case.
    bool alreadyUsed() const;

    // The kiosk's own answers.
    static GateValidationResult used();         // validated at this kiosk before
    static GateValidationResult unavailable();  // an error status, or JSON that is no object
    static GateValidationResult networkError(); // no answer in time, or no JSON
    static GateValidationResult refused(QString status, QString message);
};

// Reads the backend's answer about payload (sent with yard), writing the gate-log line of a
// refusal or failure. Never throws.
GateValidationResult readGateValidationAnswer(const BackendReply &reply, const QrPayload &payload, const QString &yard);

// POSTs the pass to "QrCodeGate/Validate" with yard as the yard. Never throws: every
// failure is a result that is not valid.
QCoro::Task<GateValidationResult> validateGatePass(QrPayload payload, QString yard);
