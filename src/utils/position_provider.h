// The PC's position on the Earth: the platform's positioning service behind a small port
// that tests replace with a fixed position, no position or a failing one.
#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QGeoPositionInfoSource;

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

// Qt Positioning's default source, made once: the platform's plugin warns each time a
// source is made on a PC without a location service. An unavailable answer (no service,
// switched off, not allowed) stays the answer, without asking again; a failed one is
// asked again next time.
class SystemPositionProvider : public PositionProvider
{
public:
    using SourceFactory = std::function<QGeoPositionInfoSource *()>;

    // A source that never answers (no location daemon running) is given up after this.
    static constexpr int answerLimitMs = 30000;

    // makeSource: the platform's default source unless given (tests).
    explicit SystemPositionProvider(SourceFactory makeSource = {});
    ~SystemPositionProvider() override;

    QCoro::Task<PositionReading> currentPosition() override;

    void setAnswerLimitMs(int ms) { _answerLimitMs = ms; }

private:
    SourceFactory _makeSource;
    std::unique_ptr<QGeoPositionInfoSource> _source;
    bool _sourceMade = false;
    std::optional<PositionReading> _unavailable;
    int _answerLimitMs = answerLimitMs;
};
