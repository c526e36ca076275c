// Whole container visits walked in the kiosk's real window, from the tile to the printed
// receipt: the in-gate of a loaded and of an empty container (through the condition
// check), the out-gate, and the two legs of a yard move. Each checks the bodies the
// backend received, the arm (one Originate at this gate's station when the movement is
// its own, none otherwise), the print job, and the kiosk back on the tiles with its state
// reset and the lists fetched once again. One out-gate prints through a CUPS queue.
#include "cups_server.h"
#include "pdf_service.h"
#include "screen_rig.h"
#include "test_pdf.h"
#include "visit_walk.h"

#include <QFile>
#include <QTest>

class TestContainerWalks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { VisitWalk::prepareProcess(); }
    void cleanup() { ScreenRig::resetSingletons(); }

    void walks_data()
    {
        QTest::addColumn<QString>("visit");
        QTest::addColumn<KioskRole>("role");
        // Each walk at one gate or two; the table sees the owning gate and the other one.
        QTest::newRow("in, loaded, at the in-gate") << "container_in_loaded" << KioskRole::ingate;
        QTest::newRow("in, empty, at the out-gate") << "container_in_empty" << KioskRole::outgate;
        QTest::newRow("out, at the out-gate") << "container_out" << KioskRole::outgate;
        QTest::newRow("yard move, new leg, at the out-gate") << "yard_move_new_leg" << KioskRole::outgate;
        QTest::newRow("yard move, last leg, at the in-gate") << "yard_move_last_leg" << KioskRole::ingate;
        QTest::newRow("yard move, last leg, at the out-gate") << "yard_move_last_leg" << KioskRole::outgate;
    }

    void walks()
    {
        QFETCH(QString, visit);
        QFETCH(KioskRole, role);
        VisitWalk walk(role);
        VisitWalk::walkAndCheck(walk, visit);
    }

    // A driver who taps twice at every move on: the second taps, 80, 200 and 450 ms after
    // the first, act on nothing the next screen shows. So a double tap on "Continue to
    // Review" still leads to the condition check of the empty container, its damage goes
    // in, and a double tap on confirm leaves the receipt page as it came.
    void quickSecondTaps()
    {
        VisitWalk walk(KioskRole::ingate);
        walk.setQuickRepeats({80, 200, 450});
        VisitWalk::walkAndCheck(walk, QStringLiteral("container_in_empty"));
    }

    // The receipt goes through the print command to a CUPS queue of the test's own, as at
    // the kiosk; here at the gate that does not own the movement.
    void outPrintsThroughCups()
    {
        TestCupsServer cups;
        if (cups.state() == TestCupsServer::State::Unavailable)
            QSKIP(qPrintable(cups.why()));
        QVERIFY2(cups.state() == TestCupsServer::State::Ready, qPrintable(cups.why()));
        VisitWalk walk(KioskRole::ingate, true);
        VisitWalk::walkAndCheck(walk, QStringLiteral("container_out"));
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
};

QTEST_MAIN(TestContainerWalks)
#include "tst_container_walks.moc"
