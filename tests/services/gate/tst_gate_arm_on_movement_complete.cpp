// Arm on a completed movement, against a real manager-interface server on loopback: this
// kiosk's own movements open its arm without making the caller wait, other movements
// make no call, and an arm that does not open is published as a failure.
#include "barrier_controller.h"
#include "gate_arm_on_movement_complete.h"
#include "gate_fixture.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>
#include <functional>

using Setup = std::function<void(FakeExchange &, BarrierCredentials &)>;
// Drives GateArmOnMovementComplete::notify() end to end and judges it by its log lines, the
// published failure and what reaches the FakeExchange. A test builds a GateFixture, prepares the
// exchange or the credentials where the case needs it, attaches a signal spy and only then calls
// notify(). What must happen inside that call is checked straight away, while later results are
// awaited with the QTRY macros, which run the event loop. The barrier controller and the failure
// notice are shared by the whole process, so init() and cleanup() reset them around each row.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(KioskRole)
Q_DECLARE_METATYPE(GateDirection)

namespace {
const QString secret = QStringLiteral("arm-secret-canary-5521");
const QString toneCode = QStringLiteral("w7#w");
// The rows also write this name as "dunmarsh " and "Dunmarsh", so a match must ignore case and
// surrounding blanks.
const QString terminal = QStringLiteral("DUNMARSH");
} // namespace

class TestGateArmOnMovementComplete : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init() and cleanup() around every data row, not once per test function, so no
    // row starts with the state of the one before.
    void init();
    void cleanup();

    void ownMovementOpensTheArm_data();
    void ownMovementOpensTheArm();
    void otherMovementsMakeNoCall_data();
    void otherMovementsMakeNoCall();
    void armThatDoesNotOpenIsPublished_data();
    void armThatDoesNotOpenIsPublished();
    void secondMovementWhileTheFirstCallRuns();
};

void TestGateArmOnMovementComplete::init()
{
    // Short waits keep a call that gets no answer well within the five seconds the QTRY macros
    // allow by default.
    BarrierController::instance().setClientWaits(std::chrono::milliseconds(300), std::chrono::milliseconds(600));
    // Cleared here as well because a failed QTRY_VERIFY in cleanup() returns before the clear that
    // follows it.
    GateArmOnMovementComplete::clearFailure();
}

void TestGateArmOnMovementComplete::cleanup()
{
    // The next test needs the controller free and no failure left over.
    QTRY_VERIFY(!BarrierController::instance().isBusy());
    GateArmOnMovementComplete::clearFailure();
}

// Each row holds the arguments of notify(), the kiosk's role, the channel that must be called and
// the log lines in order. The first line is due inside notify(), the second only after the
// exchange has answered.
void TestGateArmOnMovementComplete::ownMovementOpensTheArm_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("inTransit");
    QTest::addColumn<KioskRole>("role");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("in-gate at the in-gate kiosk")
        << "IN-GATE"
        << ""
        << "" << false << KioskRole::ingate << "PJSIP/KELM_507"
        << QStringList{"Movement arm: completed IN-GATE opens Entrance ZUN Arm (KELM_507) - raising it",
                       "Movement arm: Entrance ZUN Arm open command sent"};
    QTest::newRow("out-gate at the out-gate kiosk")
        << "OUTGATE"
        << ""
        << "" << false << KioskRole::outgate << "PJSIP/KELM_508"
        << QStringList{"Movement arm: completed OUTGATE opens Exit Arm ZUN (KELM_508) - raising it",
                       "Movement arm: Exit Arm ZUN open command sent"};
    // A yard move in transit belongs to the exit of the terminal it leaves. The blank after
    // "dunmarsh" is ignored in the match but kept in the log, which is why the expected line has
    // two blanks before "to".
    QTest::newRow("yard move leaving this terminal, at the out-gate kiosk")
        << "YARD-MOVE"
        << "dunmarsh "
        << "PELLORY" << true << KioskRole::outgate << "PJSIP/KELM_508"
        << QStringList{"Movement arm: completed YARD-MOVE from dunmarsh  to PELLORY [in transit] opens Exit Arm ZUN "
                       "(KELM_508) - raising it",
                       "Movement arm: Exit Arm ZUN open command sent"};
    // Once a yard move has arrived, the destination decides: "Dunmarsh" is this terminal, so the
    // entrance arm opens although the move began at PELLORY.
    QTest::newRow("yard move arrived at this terminal, at the in-gate kiosk")
        << "YARD MOVE"
        << "PELLORY"
        << "Dunmarsh" << false << KioskRole::ingate << "PJSIP/KELM_507"
        << QStringList{"Movement arm: completed YARD MOVE from PELLORY to Dunmarsh [arrived] opens Entrance ZUN Arm "
                       "(KELM_507) - raising it",
                       "Movement arm: Entrance ZUN Arm open command sent"};
}

void TestGateArmOnMovementComplete::ownMovementOpensTheArm()
{
    QFETCH(QString, type);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, inTransit);
    QFETCH(KioskRole, role);
    QFETCH(QString, channel);
    QFETCH(QStringList, lines);
    GateFixture gate(secret, toneCode, role);
    // The account must be in place before notify(), since the login happens later, when the event
    // loop runs.
    gate.exchange.setAccount(QStringLiteral("arm_controller"), secret);
    QSignalSpy failures(GateArmOnMovementComplete::lastFailure(), &MovementArmFailureListenable::changed);

    GateArmOnMovementComplete::notify(type, terminal, {from, to, inTransit});
    // Back before the exchange has even seen the connection: the caller never waits.
    QVERIFY(BarrierController::instance().isBusy());
    QCOMPARE(gate.exchange.connectionCount(), 0);
    QCOMPARE(gate.gateLines(QStringLiteral("Movement arm: ")), lines.mid(0, 1));

    // Comparing the whole list also catches a surplus or repeated line, which a search for the
    // success line would miss.
    QTRY_COMPARE(gate.gateLines(QStringLiteral("Movement arm: ")), lines);
    QCOMPARE(gate.originatedChannel(), channel);
    QCOMPARE(failures.count(), 0);
    QVERIFY(!GateArmOnMovementComplete::lastFailure()->value());
    QCOMPARE(gate.finish(), QString());
}

// Rows differ in why nothing opens: another kiosk owns the movement, no kiosk does, or this kiosk
// has no role. The yard is a column here because one row leaves it empty.
void TestGateArmOnMovementComplete::otherMovementsMakeNoCall_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("yard");
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("inTransit");
    QTest::addColumn<KioskRole>("role");
    QTest::addColumn<QString>("line");

    QTest::newRow("in-gate at the out-gate kiosk")
        << "IN-GATE" << terminal << "" << false << KioskRole::outgate
        << "Movement arm: not opening - completed IN-GATE belongs to Ingate (red box), this is Outgate (white box)";
    // An in-gate movement needs no locations, but it still needs a known terminal: with an empty
    // yard no kiosk owns it, not even the in-gate kiosk.
    QTest::newRow("terminal unknown") << "IN-GATE"
                                      << ""
                                      << "" << false << KioskRole::ingate
                                      << "Movement arm: not opening - no kiosk opens for completed IN-GATE";
    QTest::newRow("kiosk without role") << "OUTGATE" << terminal << "" << false << KioskRole::none
                                        << "Movement arm: not opening - no kiosk role: no kiosk addresses configured";
    // In transit from PELLORY means leaving PELLORY, so the exit arm at DUNMARSH stays down. The
    // destination is empty and therefore absent from the log line.
    QTest::newRow("yard move leaving another terminal")
        << "YARD-MOVE" << terminal << "PELLORY" << true << KioskRole::outgate
        << "Movement arm: not opening - no kiosk opens for completed YARD-MOVE from PELLORY [in transit]";
    QTest::newRow("unknown movement type") << "CHASSIS SWAP" << terminal << "" << false << KioskRole::ingate
                                           << "Movement arm: not opening - no kiosk opens for completed CHASSIS SWAP";
}

void TestGateArmOnMovementComplete::otherMovementsMakeNoCall()
{
    QFETCH(QString, type);
    QFETCH(QString, yard);
    QFETCH(QString, from);
    QFETCH(bool, inTransit);
    QFETCH(KioskRole, role);
    QFETCH(QString, line);
    GateFixture gate(secret, toneCode, role);
    QSignalSpy failures(GateArmOnMovementComplete::lastFailure(), &MovementArmFailureListenable::changed);

    GateArmOnMovementComplete::notify(type, yard, {.fromLocation = from, .isInTransit = inTransit});
    // The refusal is decided inside notify(), so there is nothing to wait for and the controller
    // must never have been taken.
    QVERIFY(!BarrierController::instance().isBusy());
    QVERIFY(gate.idle());
    QCOMPARE(gate.exchange.connectionCount(), 0);
    // Exactly one line is expected: the reason stands alone, with no "raising it" before it and no
    // result after it.
    QCOMPARE(gate.gateLines(QStringLiteral("Movement arm: ")), QStringList{line});
    QVERIFY(!gate.log.contains(QStringLiteral("Barrier: ")));
    // The driver is told nothing.
    QCOMPARE(failures.count(), 0);
}

void TestGateArmOnMovementComplete::armThatDoesNotOpenIsPublished_data()
{
    // A function column lets a row change either side of the call: the exchange's behaviour or the
    // credentials used to reach it.
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<KioskRole>("role");
    QTest::addColumn<GateDirection>("direction");
    QTest::addColumn<QString>("line");

    QTest::newRow("exchange not configured")
        << Setup([](FakeExchange &, BarrierCredentials &c) { c.host.clear(); }) << KioskRole::ingate
        << GateDirection::entering << "Movement arm: Entrance ZUN Arm: notConfigured - No PBX configured.";
    QTest::newRow("login rejected")
        << Setup([](FakeExchange &f, BarrierCredentials &) { f.rejectLogins(); }) << KioskRole::outgate
        << GateDirection::leaving
        << "Movement arm: Exit Arm ZUN: failed - AMI login rejected: Authentication failed. Check the username, "
           "secret, and that this host is in the AMI permit list.";
    QTest::newRow("station does not answer")
        << Setup([](FakeExchange &f, BarrierCredentials &) {
               f.setOriginateOutcome(FakeExchange::OriginateOutcome::failure, QStringLiteral("0"));
           })
        << KioskRole::ingate << GateDirection::entering
        << "Movement arm: Entrance ZUN Arm: failed - The call to PJSIP/KELM_507 did not complete; Reason=0. Reason=0 "
           "usually means that endpoint does not exist (wrong name, or wrong channel technology for it).";
    // Listening without a port number makes the system pick a free one. The server is destroyed
    // when the lambda returns, so the port stored in the credentials has no listener and the
    // connection is refused.
    QTest::newRow("exchange unreachable") << Setup([](FakeExchange &, BarrierCredentials &c) {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        c.port = closed.serverPort();
    }) << KioskRole::outgate << GateDirection::leaving
                                          << "Movement arm: Exit Arm ZUN: failed - Connection refused";
}

void TestGateArmOnMovementComplete::armThatDoesNotOpenIsPublished()
{
    QFETCH(Setup, setup);
    QFETCH(KioskRole, role);
    QFETCH(GateDirection, direction);
    QFETCH(QString, line);
    GateFixture gate(secret, toneCode, role);
    BarrierCredentials credentials = gate.exchange.credentials(secret, toneCode);
    setup(gate.exchange, credentials);
    // Must follow setup(), which edits this local object, and precede notify(), or the call would
    // run without the row's changes.
    BarrierCredentials::setCurrent(credentials);
    QSignalSpy failures(GateArmOnMovementComplete::lastFailure(), &MovementArmFailureListenable::changed);

    // In-gate and out-gate movements are assigned by type and terminal alone, so the location
    // argument can be left out.
    GateArmOnMovementComplete::notify(role == KioskRole::ingate ? "IN-GATE" : "OUT-GATE", terminal);
    QTRY_VERIFY(GateArmOnMovementComplete::lastFailure()->value().has_value());
    QCOMPARE(GateArmOnMovementComplete::lastFailure()->value()->direction, direction);
    // One failed call gives one change signal, so a listener shows the notice once.
    QCOMPARE(failures.count(), 1);
    // Index 0 is the "raising it" line and index 1 the result. value() gives an empty string if
    // the second line is absent, so the comparison fails instead of reading past the list.
    QCOMPARE(gate.gateLines(QStringLiteral("Movement arm: ")).value(1), line);
    QCOMPARE(gate.finish(), QString());

    // Only the driver clears it.
    GateArmOnMovementComplete::clearFailure();
    QVERIFY(!GateArmOnMovementComplete::lastFailure()->value());
    // Clearing a set failure is a change too: one signal for the failure and one for the clear
    // make two.
    QCOMPARE(failures.count(), 2);
}

void TestGateArmOnMovementComplete::secondMovementWhileTheFirstCallRuns()
{
    // No role is passed, so the fixture's default applies; the expected lines name the entrance
    // arm.
    GateFixture gate(secret, toneCode);
    // Holding back the originate event keeps the first call open long enough for the second
    // movement to meet a busy controller.
    gate.exchange.setDelay(FakeExchange::Reply::originateEvent, 150);
    QSignalSpy failures(GateArmOnMovementComplete::lastFailure(), &MovementArmFailureListenable::changed);

    GateArmOnMovementComplete::notify("IN-GATE", terminal);
    // Waiting for the Originate action proves that the first call has reached the exchange before
    // the second is tried.
    QTRY_VERIFY(gate.exchange.actionNames().contains(QStringLiteral("Originate")));
    GateArmOnMovementComplete::notify("INGATE", terminal);
    // The second call is refused at once and ends in the notice; the first goes on.
    QCOMPARE(failures.count(), 1);
    QCOMPARE(GateArmOnMovementComplete::lastFailure()->value()->direction, GateDirection::entering);
    QVERIFY(gate.log.contains(
        QStringLiteral("Movement arm: Entrance ZUN Arm: failed - A barrier call is already in progress.")));

    QTRY_VERIFY(gate.log.contains(QStringLiteral("Movement arm: Entrance ZUN Arm open command sent")));
    // Still one connection: the second call was turned away before it reached the network.
    QCOMPARE(gate.exchange.connectionCount(), 1);
    // A later success does not take the notice away.
    QVERIFY(GateArmOnMovementComplete::lastFailure()->value().has_value());
    QCOMPARE(failures.count(), 1);
}

QTEST_GUILESS_MAIN(TestGateArmOnMovementComplete)
#include "tst_gate_arm_on_movement_complete.moc"
