// Asks the backend who holds a port-pass card, and whether the holder's company may open
// an arm by tapping.
#pragma once

#include "backend_http.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

struct PortPassLookup
{
    bool found = false;
    bool blocked = false;
    QString company;
    QString companyCode;
    QString driverName;       // first and last name, trimmed
    bool unavailable = false; // the backend was not reachable or gave no usable answer

    static PortPassLookup unavailableAnswer();
    static PortPassLookup notFoundAnswer();

    // The holder's company is entitled: by its code; by a whole word of its name only
    // when the record carries no code.
    bool worksFor() const;
    bool worksFor(const QStringList &entitledCodes) const;

    // The company codes entitled when the kiosk was built.
    static QStringList entitledCodes();
};

// Reads the backend's answer about a card, logging an error status or failure. Never throws.
PortPassLookup readPortPassAnswer(const BackendReply &reply);

// POSTs the card to "Auth/TerminalAccess". Never throws: a failure is the unavailable answer.
QCoro::Task<PortPassLookup> lookupPortPass(QString card);

// A card id for log lines: its length and framing, and its last few characters only.
QString maskedCard(const QString &card);
