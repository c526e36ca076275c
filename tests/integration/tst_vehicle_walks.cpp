// Whole visits without containers walked in the kiosk's real window, from the tile to the
// success alert's OK: passenger vehicles in and out, trailers in and out, straight trucks
// in and out, a bobtail in. Each checks the bodies the backend received, the arm (one
// Originate at this gate's station when the movement is its own, none otherwise), that
// nothing printed, and the kiosk back on the tiles with its state reset and the lists
// fetched once again.
#include "screen_rig.h"
#include "visit_walk.h"

#include <QTest>

class TestVehicleWalks : public QObject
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
        QTest::newRow("passenger in, at the in-gate") << "passenger_in" << KioskRole::ingate;
        QTest::newRow("passenger in, at the out-gate") << "passenger_in" << KioskRole::outgate;
        QTest::newRow("passenger out, at the out-gate") << "passenger_out" << KioskRole::outgate;
        QTest::newRow("passenger out, at a kiosk without a gate") << "passenger_out" << KioskRole::none;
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
        VisitWalk::walkAndCheck(walk, visit);
    }

    // A driver who taps twice at every move on (the tile, the type cards, each forward,
    // the bobtail's chassis to its review, confirm, the success alert's OK back to the
    // tiles): the second taps, 80, 200 and 450 ms after the first, act on nothing the next
    // screen shows, and the visit goes in as walked.
    void quickSecondTaps_data()
    {
        QTest::addColumn<QString>("visit");
        QTest::newRow("trailer in") << "trailer_in";
        QTest::newRow("bobtail in") << "bobtail_in";
    }

    void quickSecondTaps()
    {
        QFETCH(QString, visit);
        VisitWalk walk(KioskRole::ingate);
        walk.setQuickRepeats({80, 200, 450});
        VisitWalk::walkAndCheck(walk, visit);
    }
};

QTEST_MAIN(TestVehicleWalks)
#include "tst_vehicle_walks.moc"
