// The one log writer of the gate subsystem: one event, one line.
#pragma once

#include <QString>

class GateLog
{
public:
    // Writes line to the gate log category as one line. Line breaks and other control
    // characters inside it are escaped, so no outside text can forge a line.
    static void log(const QString &line);

    // The escaped form that log() writes.
    static QString escape(const QString &line);
};
