// The waits before the launcher starts a kiosk again: growing with the starts within the
// last ten minutes, none once ten of them fall within that span.
#include "clock.h"
#include "kiosk_restart_policy.h"

#include <QTest>

using Waits = QList<std::optional<int>>;
Q_DECLARE_METATYPE(Waits)

class TestKioskRestartPolicy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void waits_data()
    {
        QTest::addColumn<QList<qint64>>("gapsMs"); // time before each end
        QTest::addColumn<Waits>("waits");
        const qint64 minute = 60 * 1000;
        QTest::newRow("growing") << QList<qint64>{0, 0, 0, 0, 0} << Waits{1000, 5000, 30000, 60000, 60000};
        QTest::newRow("up ten minutes: back to the first")
            << QList<qint64>{0, 0, 10 * minute} << Waits{1000, 5000, 1000};
        QTest::newRow("just under ten minutes still counts") << QList<qint64>{0, 10 * minute - 1} << Waits{1000, 5000};
        QTest::newRow("the eleventh end within ten minutes")
            << QList<qint64>(11, minute / 2)
            << Waits{1000, 5000, 30000, 60000, 60000, 60000, 60000, 60000, 60000, 60000, std::nullopt};
        // Once the oldest start falls out of the span, one start again is allowed.
        QTest::newRow("the span slides") << (QList<qint64>(11, minute / 2) << 5 * minute)
                                         << Waits{1000,  5000,  30000, 60000, 60000,        60000,
                                                  60000, 60000, 60000, 60000, std::nullopt, 60000};
    }

    void waits()
    {
        QFETCH(QList<qint64>, gapsMs);
        QFETCH(Waits, waits);
        ManualClock clock;
        KioskRestartPolicy policy(&clock);
        Waits got;
        for (const qint64 gap : gapsMs) {
            clock.advance(gap);
            got << policy.nextDelayMs();
        }
        QCOMPARE(got, waits);
    }
};

QTEST_GUILESS_MAIN(TestKioskRestartPolicy)
#include "tst_kiosk_restart_policy.moc"
