// Whole visits, one per kind, walked in the kiosk's real window from the tile to the
// printed receipt or the success alert's OK: the bodies the backend received, the arm of
// this kiosk's gate called once when the movement is its own and never otherwise, and the
// kiosk back on the tiles with its state reset and the lists fetched again.
#include "app_state.h"
#include "fonts.h"
#include "loading_overlay.h"
#include "screen_rig.h"
#include "translations.h"
#include "visit_walk.h"

#include <QTest>

Q_DECLARE_METATYPE(KioskRole)

class TestVisitWalks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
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
        QTest::newRow("container out, at the out-gate") << "container_out" << KioskRole::outgate;
        QTest::newRow("yard move, new leg, at the out-gate") << "yard_move_new_leg" << KioskRole::outgate;
        QTest::newRow("yard move, last leg, at the in-gate") << "yard_move_last_leg" << KioskRole::ingate;
        QTest::newRow("yard move, last leg, at the out-gate") << "yard_move_last_leg" << KioskRole::outgate;
    }

    void walks()
    {
        QFETCH(QString, visit);
        QFETCH(KioskRole, role);
        VisitWalk walk(role);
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
