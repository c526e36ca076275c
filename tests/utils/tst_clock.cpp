// The system clock's timers: they follow their context and end with the clock.
#include "clock.h"

#include <QTest>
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
        QTRY_COMPARE(fired.size(), 2);
        QTest::qWait(20);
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
        QTest::qWait(100);
        QVERIFY(!fired);
        QVERIFY(context.children().isEmpty());
    }
};

QTEST_MAIN(TestClock)
#include "tst_clock.moc"
