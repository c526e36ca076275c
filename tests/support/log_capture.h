// Captures every log line written while it lives, to check what was (and was not) logged.
#pragma once

#include <QString>
#include <QStringList>

class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    // Lines of one category ("kiosk.gate").
    QStringList lines(const QString &category) const;
    // Lines logged at warning or above.
    QStringList warnings() const;
    bool contains(const QString &text) const;
    void clear();

    // The first canary found in any line, or empty when none appears.
    QString leaked(const QStringList &canaries) const;
};
