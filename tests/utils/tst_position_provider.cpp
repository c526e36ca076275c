// The platform's position source: made once, an unavailable service asked once.
#include "position_provider.h"

#include <QCoroTask>
#include <QGeoPositionInfoSource>
#include <QTest>
#include <QTimer>

namespace {
// A source that answers every request with one scripted error, or with a position.
class ScriptedSource : public QGeoPositionInfoSource
{
public:
    // No answer means that requests succeed with a position. The counter belongs to the test,
    // which can still read it whatever becomes of the source, and it must outlive the source.
    ScriptedSource(std::optional<Error> answer, int *requests)
        : QGeoPositionInfoSource(nullptr), _answer(answer), _requests(requests)
    {
    }
    void setUpdateInterval(int) override {}
    // Returns an invalid position, so a reading cannot be served from an earlier fix and has to
    // make a request.
    QGeoPositionInfo lastKnownPosition(bool) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override { return AllPositioningMethods; }
    int minimumUpdateInterval() const override { return 0; }
    // The scripted error is reported from the start, even before a request has been made.
    Error error() const override { return _answer.value_or(NoError); }
    void startUpdates() override {}
    void stopUpdates() override {}
    void requestUpdate(int) override
    {
        ++*_requests;
        // The signal goes out from the event loop, after requestUpdate has returned, as with a
        // real source. With this as context, the timer is dropped if the source is destroyed
        // first.
        QTimer::singleShot(0, this, [this] {
            if (_answer)
                Q_EMIT errorOccurred(*_answer);
            else
                Q_EMIT positionUpdated(
                    QGeoPositionInfo(QGeoCoordinate(49.29, -123.02), QDateTime::currentDateTimeUtc()));
        });
    }

private:
    std::optional<Error> _answer;
    int *_requests;
};
} // namespace

// Test columns are stored as QVariant, so the type has to be known to Qt's meta-type system.
Q_DECLARE_METATYPE(std::optional<QGeoPositionInfoSource::Error>)

class TestPositionProvider : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sourceIsMadeOnceAndAnUnavailableServiceAskedOnce_data()
    {
        QTest::addColumn<std::optional<QGeoPositionInfoSource::Error>>("answer");
        // Kept as an int, so the status enum needs no such declaration.
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("requests"); // of three readings
        using E = QGeoPositionInfoSource::Error;
        using S = PositionReading::Status;
        // A denied or closed service is final: the first reading asks, and the other two are
        // answered without a request.
        QTest::newRow("not allowed") << std::optional(E::AccessError) << int(S::Unavailable) << 1;
        QTest::newRow("switched off") << std::optional(E::ClosedError) << int(S::Unavailable) << 1;
        // Other errors may pass, so all three readings reach the source.
        QTest::newRow("failing: asked again") << std::optional(E::UnknownSourceError) << int(S::Failed) << 3;
        QTest::newRow("time-out: asked again") << std::optional(E::UpdateTimeoutError) << int(S::Failed) << 3;
        QTest::newRow("position") << std::optional<E>() << int(S::Position) << 3;
    }

    void sourceIsMadeOnceAndAnUnavailableServiceAskedOnce()
    {
        QFETCH(std::optional<QGeoPositionInfoSource::Error>, answer);
        QFETCH(int, status);
        QFETCH(int, requests);
        int made = 0;
        int asked = 0;
        // The factory counts its calls, which separates making a source from asking it.
        SystemPositionProvider provider([&]() -> QGeoPositionInfoSource * {
            ++made;
            return new ScriptedSource(answer, &asked);
        });
        for (int i = 0; i < 3; ++i) {
            const PositionReading reading = QCoro::waitFor(provider.currentPosition());
            QCOMPARE(int(reading.status), status);
            // The error text is empty exactly when there is a position, so each failure carries a
            // reason.
            QCOMPARE(reading.error.isEmpty(), reading.hasPosition());
        }
        // One source serves all three readings, even after errors.
        QCOMPARE(made, 1);
        QCOMPARE(asked, requests);
    }

    void noServiceIsLookedForOnce()
    {
        // A null from the factory is remembered too: the second reading gives the same result
        // without calling it again.
        int made = 0;
        SystemPositionProvider provider([&]() -> QGeoPositionInfoSource * {
            ++made;
            return nullptr;
        });
        for (int i = 0; i < 2; ++i) {
            const PositionReading reading = QCoro::waitFor(provider.currentPosition());
            QCOMPARE(reading.status, PositionReading::Status::Unavailable);
            QCOMPARE(reading.error, QStringLiteral("this PC has no location service"));
        }
        QCOMPARE(made, 1);
    }
};

QTEST_GUILESS_MAIN(TestPositionProvider)
#include "tst_position_provider.moc"
