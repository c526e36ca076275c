// A position provider that answers what the test says (a fixed position, none, a
// failure); installed while it lives.
#pragma once

#include "position_provider.h"

#include <cmath>
#include <limits>

// Passes itself to PositionProvider::setCurrent on construction and passes null on destruction,
// not the provider set before it, so two of them should not overlap. A test builds a reading with
// one of the static makers, hands it to set(), and every later query gets that same reading until
// set() is called again.
class FakePosition : public PositionProvider
{
public:
    FakePosition() { PositionProvider::setCurrent(this); }
    ~FakePosition() override { PositionProvider::setCurrent(nullptr); }
    FakePosition(const FakePosition &) = delete;
    FakePosition &operator=(const FakePosition &) = delete;

    static PositionReading at(double latitude, double longitude)
    {
        return PositionReading{PositionReading::Status::Position, latitude, longitude, QString()};
    }
    static PositionReading none()
    {
        return PositionReading{PositionReading::Status::Unavailable, 0, 0, QStringLiteral("switched off")};
    }
    static PositionReading failure()
    {
        return PositionReading{PositionReading::Status::Failed, 0, 0, QStringLiteral("no fix")};
    }
    static PositionReading notANumber()
    {
        // The status still says Position while both coordinates are NaN, and ordered comparisons
        // with NaN are false, so a plain "outside the range" test does not catch it.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return PositionReading{PositionReading::Status::Position, nan, nan, QString()};
    }

    void set(PositionReading reading) { _reading = reading; }
    int asked() const { return _asked; }

    QCoro::Task<PositionReading> currentPosition() override
    {
        // Counted as soon as the call is made, since a QCoro::Task starts running at once, even if
        // the caller never awaits it.
        ++_asked;
        co_return _reading;
    }

private:
    PositionReading _reading = none();
    int _asked = 0;
};
