// The PC's position on the Earth: the platform's positioning service behind a small port
// that tests replace with a fixed position, no position or a failing one.
#pragma once

#include <QCoroTask>
#include <QString>

struct PositionReading
{
    enum class Status {
        Position,    // latitude and longitude hold the position
        Unavailable, // no location service, switched off, or reading it is not allowed
        Failed,      // the service was asked and answered with an error
    };
    Status status = Status::Unavailable;
    double latitude = 0;  // decimal degrees
    double longitude = 0; // decimal degrees
    QString error;        // why it failed or is unavailable, for the debug log

    bool hasPosition() const { return status == Status::Position; }
};

class PositionProvider
{
public:
    virtual ~PositionProvider() = default;

    // One reading of the current position with the platform's default settings.
    virtual QCoro::Task<PositionReading> currentPosition() = 0;

    // The provider the kiosk asks: the platform's unless one was installed.
    static PositionProvider *current();
    // Installs a provider (not owned); nullptr restores the platform's.
    static void setCurrent(PositionProvider *provider);
};

// Qt Positioning's default source.
class SystemPositionProvider : public PositionProvider
{
public:
    // A source that never answers (no location daemon running) is given up after this.
    static constexpr int answerLimitMs = 30000;

    QCoro::Task<PositionReading> currentPosition() override;
};
