// The system clock's timers: they follow their context and end with the clock.
#include "clock.h"

#include <QTest>
#include <QTimer>
#include <memory>

class TestClock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void timersFireFollowTheirContextAndCancel()
    {
        SystemClock clock;
        QStringList fired;
        QObject kept;
        auto gone = std::make_unique<QObject>();
        clock.singleShot(0, nullptr, [&] { fired << "free"; });
        clock.singleShot(0, &kept, [&] { fired << "with context"; });
        clock.singleShot(0, gone.get(), [&] { fired << "context gone"; });
        const Clock::TimerId cancelled = clock.singleShot(0, nullptr, [&] { fired << "cancelled"; });
        clock.cancel(cancelled);
        gone.reset();
        // Zero-delay timers fire in the order they were set: once a later one has fired,
        // the cancelled one and the one whose context went would have too.
        bool after = false;
        clock.singleShot(0, nullptr, [&] { after = true; });
        QTRY_VERIFY(after);
        fired.sort();
        QCOMPARE(fired, QStringList({"free", "with context"}));
    }

    void clockEndsWithPendingTimers()
    {
        // Timers still pending, some owned by a context that outlives the clock: ending the
        // clock frees them and leaves nothing behind that fires or points into it.
        bool fired = false;
        QObject context;
        {
            SystemClock clock;
            clock.singleShot(50, nullptr, [&] { fired = true; });
            clock.singleShot(50, &context, [&] { fired = true; });
            clock.singleShot(50, &context, [&] { fired = true; });
        }
        // A precise timer set later for a later moment: when it fires, theirs had come.
        bool after = false;
        QTimer::singleShot(60, Qt::PreciseTimer, [&] { after = true; });
        QTRY_VERIFY(after);
        QVERIFY(!fired);
        QVERIFY(context.children().isEmpty());
    }
};

QTEST_MAIN(TestClock)
#include "tst_clock.moc"
