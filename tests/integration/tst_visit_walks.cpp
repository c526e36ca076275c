// Whole visits, one per kind, walked in the kiosk's real window from the tile to the
// printed receipt or the success alert's OK: the bodies the backend received, the arm of
// this kiosk's gate called once when the movement is its own and never otherwise, and the
// kiosk back on the tiles with its state reset and the lists fetched again.
#include "app_state.h"
#include "cups_server.h"
#include "fonts.h"
#include "loading_overlay.h"
#include "pdf_service.h"
#include "screen_rig.h"
#include "test_pdf.h"
#include "translations.h"
#include "visit_walk.h"

#include <QFile>
#include <QTest>
#include <ctime>

Q_DECLARE_METATYPE(KioskRole)

class TestVisitWalks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The driver form sends the kiosk's local time: the walks' fixtures are in UTC.
        qputenv("TZ", "UTC");
        tzset();
        Fonts::install();
        QVERIFY(QCoro::waitFor(Translations::loadTranslations()).isEmpty());
    }

    void cleanup() { ScreenRig::resetSingletons(); }

    void walks_data()
    {
        QTest::addColumn<QString>("visit");
        QTest::addColumn<KioskRole>("role");
        // Each walk at one gate; the table sees both the owning gate and the other one.
        QTest::newRow("passenger in, at the in-gate") << "passenger_in" << KioskRole::ingate;
        QTest::newRow("passenger in, at the out-gate") << "passenger_in" << KioskRole::outgate;
        QTest::newRow("passenger out, at the out-gate") << "passenger_out" << KioskRole::outgate;
        QTest::newRow("passenger out, at a kiosk without a gate") << "passenger_out" << KioskRole::none;
        QTest::newRow("container in, loaded, at the in-gate") << "container_in_loaded" << KioskRole::ingate;
        QTest::newRow("container in, empty, at the out-gate") << "container_in_empty" << KioskRole::outgate;
        QTest::newRow("container out, at the out-gate") << "container_out" << KioskRole::outgate;
        QTest::newRow("yard move, new leg, at the out-gate") << "yard_move_new_leg" << KioskRole::outgate;
        QTest::newRow("yard move, last leg, at the in-gate") << "yard_move_last_leg" << KioskRole::ingate;
        QTest::newRow("yard move, last leg, at the out-gate") << "yard_move_last_leg" << KioskRole::outgate;
        QTest::newRow("trailer in, at the in-gate") << "trailer_in" << KioskRole::ingate;
        QTest::newRow("trailer out, at the in-gate") << "trailer_out" << KioskRole::ingate;
        QTest::newRow("straight truck in, at the out-gate") << "straight_truck_in" << KioskRole::outgate;
        QTest::newRow("straight truck out, at the out-gate") << "straight_truck_out" << KioskRole::outgate;
        QTest::newRow("bobtail in, at the in-gate") << "bobtail_in" << KioskRole::ingate;
    }

    void walks()
    {
        QFETCH(QString, visit);
        QFETCH(KioskRole, role);
        VisitWalk walk(role);
        walkAndCheck(walk, visit);
    }

    // A container visit whose receipt goes through the print command to a CUPS queue of
    // the test's own, as at the kiosk; here at the gate that does not own the movement.
    void containerOutPrintsThroughCups()
    {
        TestCupsServer cups;
        if (cups.state() == TestCupsServer::State::Unavailable)
            QSKIP(qPrintable(cups.why()));
        QVERIFY2(cups.state() == TestCupsServer::State::Ready, qPrintable(cups.why()));
        VisitWalk walk(KioskRole::ingate, true);
        walkAndCheck(walk, QStringLiteral("container_out"));
        if (QTest::currentTestFailed())
            return;
        const std::optional<TestCupsServer::Job> job = cups.waitForNextJob();
        QVERIFY2(job, qPrintable(cups.diagnostics()));
        QCOMPARE(job->title, PdfService::singleJobName);
        QCOMPARE(job->media, QStringLiteral("A4"));
        QFile printed(job->pdfPath);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        QCOMPARE(TestPdf::pageSizes(printed.readAll()).size(), 1);
    }

private:
    static void walkAndCheck(VisitWalk &walk, const QString &visit)
    {
        QVERIFY2(walk.load(visit), qPrintable(walk.error()));
        QVERIFY2(walk.start(), qPrintable(walk.error()));
        QVERIFY2(walk.walk(), qPrintable(walk.error()));
        const QString requests = walk.checkRequests();
        QVERIFY2(requests.isEmpty(), qPrintable(requests));
        const QString arm = walk.checkArm();
        QVERIFY2(arm.isEmpty(), qPrintable(arm));
        const QString printed = walk.checkPrinted();
        QVERIFY2(printed.isEmpty(), qPrintable(printed));
        const QString end = walk.checkEndState();
        QVERIFY2(end.isEmpty(), qPrintable(end));
        const QString leaked = walk.gate.finish();
        QVERIFY2(leaked.isEmpty(), qPrintable(leaked));
    }
};

QTEST_MAIN(TestVisitWalks)
#include "tst_visit_walks.moc"
