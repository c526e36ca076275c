// The arm policy: which gate a movement or pass belongs to at which terminal, what the
// driver reads and what the log says; and the direction-dependent gate sentences.
#include "gate_arm_policy.h"
#include "gate_messages.h"
#include "kiosk_identity.h"

#include <QtTest>

// Checks the arm policy as a pure decision, with no exchange involved: a movement or pass, a kiosk
// role and, for movements, a terminal go in, and an ArmDecision comes out. The movement and pass
// tests share their result columns through addDecisionColumns() and their comparison through
// checkDecision(), so both are held to the same verdict, arm, driver sentence and log reason. The
// kiosk identity is process-wide state that setIdentity() publishes before a decision and
// cleanup() puts back. The last test covers the sentences that depend on the gate's direction.
Q_DECLARE_METATYPE(ArmVerdict)
Q_DECLARE_METATYPE(KioskRole)
Q_DECLARE_METATYPE(GateDirection)

namespace {
// Made up for the tests, so finding it in a log reason proves that the text was taken from the
// published identity.
const QString noRoleReason = QStringLiteral("no address matched either kiosk");
const QString entranceOpens = QStringLiteral("Your pass is verified. The entrance gate is opening - please drive in.");
const QString exitOpens = QStringLiteral("Your pass is verified. The exit gate is opening - please drive out safely.");
const QString notHere = QStringLiteral("This pass cannot open the gate here. Please see the gate attendant.");
const QString noRole = QStringLiteral("This kiosk cannot open the gate. Please see the gate attendant.");
const QString forIngate = QStringLiteral("This pass is for the IN-GATE kiosk. Please scan it there.");
const QString forOutgate = QStringLiteral("This pass is for the OUT-GATE kiosk. Please scan it there.");

// The policy receives the role as an argument but not the reason for having none. That reason
// comes from the current identity, so this must run before the decision is made, with the same
// role.
void setIdentity(KioskRole role)
{
    KioskIdentity identity;
    identity.role = role;
    identity.reason = role == KioskRole::none ? noRoleReason : QStringLiteral("matched in a test");
    KioskIdentity::currentListenable()->setValue(identity);
}

// Turns a decision without an arm into an empty string, so one text column can state both which
// arm opens and that none does.
QString endpointOf(const ArmDecision &d)
{
    return d.arm ? d.arm->endpoint() : QString();
}

// Call this after a test has added its own input columns, because row values are streamed in
// column order. The role is an input too, but it sits here since both tests need it; each test
// function fetches it itself.
void addDecisionColumns()
{
    QTest::addColumn<KioskRole>("role");
    QTest::addColumn<ArmVerdict>("verdict");
    QTest::addColumn<QString>("arm");
    QTest::addColumn<QString>("driverMessage");
    QTest::addColumn<QString>("logReason");
}

// The fetches read the current row of whichever test is running. A failed QCOMPARE returns from
// this helper only, not from the test function, so keep the call as the last statement there.
void checkDecision(const ArmDecision &d)
{
    QFETCH(ArmVerdict, verdict);
    QFETCH(QString, arm);
    QFETCH(QString, driverMessage);
    QFETCH(QString, logReason);
    QCOMPARE(d.verdict, verdict);
    QCOMPARE(endpointOf(d), arm);
    QCOMPARE(d.driverMessage, driverMessage);
    QCOMPARE(d.logReason, logReason);
}
} // namespace

class TestGateArmPolicy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after every row, also a failed one, so a role set for one row cannot leak into the
    // next.
    void cleanup() { KioskIdentity::currentListenable()->setValue(KioskIdentity::unresolved()); }

    void completedMovement_data();
    void completedMovement();
    void qrPass_data();
    void qrPass();
    void gateMessages_data();
    void gateMessages();
};

void TestGateArmPolicy::completedMovement_data()
{
    // The rows show the ownership rules: in-gate and out-gate go by type, yard moves by the end
    // that applies to their transit state, turn-arounds by destination. Type and place names are
    // compared loosely but logged as given.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("inTransit");
    QTest::addColumn<QString>("yard");
    addDecisionColumns();
    using R = KioskRole;
    using V = ArmVerdict;
    const QString y = QStringLiteral("DUNMARSH");

    // The blanks around " in-gate " do not hinder the match, yet they appear in the log, so the
    // expected text has two blanks on each side of the type.
    QTest::newRow("in-gate, lower case with blanks, at the in-gate kiosk")
        << " in-gate "
        << ""
        << "" << false << y << R::ingate << V::allowed << "KELM_507" << entranceOpens
        << "completed  in-gate  opens Entrance ZUN Arm (KELM_507)";
    // The movement has an owner, only not this kiosk. The arm is empty, so a caller cannot raise
    // the other gate by mistake, and the driver is told where to go.
    QTest::newRow("in-gate at the out-gate kiosk")
        << "INGATE"
        << ""
        << "" << false << y << R::outgate << V::wrongKiosk << "" << forIngate
        << "completed INGATE belongs to Ingate (red box), this is Outgate (white box)";
    QTest::newRow("out-gate at the out-gate kiosk") << "OUT-GATE"
                                                    << ""
                                                    << "" << false << y << R::outgate << V::allowed << "KELM_508"
                                                    << exitOpens << "completed OUT-GATE opens Exit Arm ZUN (KELM_508)";
    QTest::newRow("out-gate at the in-gate kiosk")
        << "outgate"
        << ""
        << "" << false << y << R::ingate << V::wrongKiosk << "" << forOutgate
        << "completed outgate belongs to Outgate (white box), this is Ingate (red box)";
    // A yard of blanks counts as unknown. Ownership fails before the kiosks are compared, so the
    // verdict is notSupported and not wrongKiosk.
    QTest::newRow("in-gate at an unknown terminal") << "IN-GATE"
                                                    << ""
                                                    << "" << false << "  " << R::ingate << V::notSupported << ""
                                                    << notHere << "no kiosk opens for completed IN-GATE";

    // Both sides of the comparison vary: " dunmarsh " is the origin and "Dunmarsh" the terminal.
    // Being in transit makes the origin count, which gives the exit arm.
    QTest::newRow("yard move leaving this terminal (any case, blanks)")
        << "YARD-MOVE"
        << " dunmarsh "
        << "PELLORY" << true << "Dunmarsh" << R::outgate << V::allowed << "KELM_508" << exitOpens
        << "completed YARD-MOVE from  dunmarsh  to PELLORY [in transit] opens Exit Arm ZUN (KELM_508)";
    // The owner follows from the movement alone and is then compared with the role. Leaving
    // DUNMARSH belongs to the out-gate, so the in-gate kiosk gets wrongKiosk.
    QTest::newRow("yard move leaving this terminal, at the in-gate kiosk")
        << "yard move"
        << "DUNMARSH"
        << "PELLORY" << true << y << R::ingate << V::wrongKiosk << "" << forOutgate
        << "completed yard move from DUNMARSH to PELLORY [in transit] belongs to Outgate (white box), this is "
           "Ingate (red box)";
    QTest::newRow("yard move arrived at this terminal")
        << "Yard_Move"
        << "PELLORY"
        << "dunmarsh" << false << y << R::ingate << V::allowed << "KELM_507" << entranceOpens
        << "completed Yard_Move from PELLORY to dunmarsh [arrived] opens Entrance ZUN Arm (KELM_507)";
    // The origin is this terminal, but an arrived move is judged by its destination. PELLORY is
    // not DUNMARSH, so no kiosk here owns it.
    QTest::newRow("yard move arrived elsewhere")
        << "YARDMOVE"
        << "DUNMARSH"
        << "PELLORY" << false << y << R::ingate << V::notSupported << "" << notHere
        << "no kiosk opens for completed YARDMOVE from DUNMARSH to PELLORY [arrived]";
    // The mirror case: the destination is this terminal, but the move has not arrived and its
    // origin is PELLORY, so the entrance stays shut.
    QTest::newRow("yard move in transit from elsewhere")
        << "YARD-MOVE"
        << "PELLORY"
        << "DUNMARSH" << true << y << R::outgate << V::notSupported << "" << notHere
        << "no kiosk opens for completed YARD-MOVE from PELLORY to DUNMARSH [in transit]";

    // Being in transit would send a yard move to its origin; a turn-around ignores the flag and
    // goes by destination only. Its log text therefore has no "[in transit]" or "[arrived]".
    QTest::newRow("turn-around to this terminal, whatever in transit says")
        << "TURNAROUND"
        << ""
        << "Dunmarsh" << true << y << R::ingate << V::allowed << "KELM_507" << entranceOpens
        << "completed TURNAROUND to Dunmarsh opens Entrance ZUN Arm (KELM_507)";
    // An origin at this terminal does not help a turn-around, since only the destination counts.
    QTest::newRow("turn-around to elsewhere")
        << "Turn-Around"
        << "DUNMARSH"
        << "PELLORY" << false << y << R::ingate << V::notSupported << "" << notHere
        << "no kiosk opens for completed Turn-Around from DUNMARSH to PELLORY";

    QTest::newRow("unknown type") << "DELIVERY"
                                  << ""
                                  << "" << false << y << R::ingate << V::notSupported << "" << notHere
                                  << "no kiosk opens for completed DELIVERY";
    // An empty type is handled as an unknown one. The log reason then ends with the blank after
    // "completed".
    QTest::newRow("empty type") << ""
                                << ""
                                << "" << false << y << R::outgate << V::notSupported << "" << notHere
                                << "no kiosk opens for completed ";

    QTest::newRow("no role, own-looking movement")
        << "IN-GATE"
        << ""
        << "" << false << y << R::none << V::noRole << "" << noRole << "no kiosk role: " + noRoleReason;
    // The role is checked before type and terminal. DELIVERY with an empty yard would otherwise
    // give notSupported and hide that the kiosk itself has no role.
    QTest::newRow("no role comes first, even for a type nobody owns")
        << "DELIVERY"
        << ""
        << "" << false << "" << R::none << V::noRole << "" << noRole << "no kiosk role: " + noRoleReason;
}

void TestGateArmPolicy::completedMovement()
{
    QFETCH(QString, type);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, inTransit);
    QFETCH(QString, yard);
    QFETCH(KioskRole, role);
    // Publishes the same role that is passed to the policy below, so the argument and the current
    // identity agree.
    setIdentity(role);
    checkDecision(GateArmPolicy::forCompletedMovement(CompletedMovement(type, from, to, inTransit), role, yard));
}

void TestGateArmPolicy::qrPass_data()
{
    QTest::addColumn<QString>("type");
    addDecisionColumns();
    using R = KioskRole;
    using V = ArmVerdict;
    // A pass follows the same matching as a completed movement and gives the same driver sentence;
    // only the log says "movement" instead of "completed".
    QTest::newRow("in-gate, lower case with blanks, at the in-gate kiosk")
        << " in-gate " << R::ingate << V::allowed << "KELM_507" << entranceOpens
        << "movement  in-gate  opens Entrance ZUN Arm (KELM_507)";
    QTest::newRow("in-gate at the out-gate kiosk") << "in-gate" << R::outgate << V::wrongKiosk << "" << forIngate
                                                   << "movement in-gate belongs to Ingate (red box), this is "
                                                      "Outgate (white box)";
    QTest::newRow("OUTGATE at the out-gate kiosk") << "OUTGATE" << R::outgate << V::allowed << "KELM_508" << exitOpens
                                                   << "movement OUTGATE opens Exit Arm ZUN (KELM_508)";
    // forQr() gets neither locations nor a terminal, so it cannot tell which end of these
    // movements is here and gives them no kiosk. The list doubles as a test of spelling variants,
    // with the type as row name.
    for (const char *type : {"YARD MOVE", "yard_move", "TURNAROUND", "Turn-Around"})
        QTest::newRow(type) << type << R::ingate << V::notSupported << "" << notHere
                            << QStringLiteral("no kiosk opens for movement ") + type;
    QTest::newRow("no role") << "IN-GATE" << R::none << V::noRole << "" << noRole << "no kiosk role: " + noRoleReason;
}

void TestGateArmPolicy::qrPass()
{
    QFETCH(QString, type);
    QFETCH(KioskRole, role);
    setIdentity(role);
    checkDecision(GateArmPolicy::forQr(type, role));
}

void TestGateArmPolicy::gateMessages_data()
{
    QTest::addColumn<KioskRole>("role");
    QTest::addColumn<GateDirection>("direction");
    QTest::addColumn<QString>("notInService");
    QTest::addColumn<QString>("gateFailed");
    QTest::addColumn<QString>("passAcceptedGateFailed");
    QTest::addColumn<QString>("wrongKiosk");
    QTest::newRow("in-gate") << KioskRole::ingate << GateDirection::entering
                             << "The entrance gate is not in service right now. Please see the gate attendant."
                             << "The entrance gate did not open. Please see the gate attendant."
                             << "Your pass is verified, but the entrance gate did not open. Please see the gate "
                                "attendant."
                             << forIngate;
    QTest::newRow("out-gate") << KioskRole::outgate << GateDirection::leaving
                              << "The exit gate is not in service right now. Please see the gate attendant."
                              << "The exit gate did not open. Please see the gate attendant."
                              << "Your pass is verified, but the exit gate did not open. Please see the gate "
                                 "attendant."
                              << forOutgate;
    // With no direction the sentences drop "entrance" and "exit", and the wrong-kiosk text speaks
    // of "the other kiosk" instead of naming one.
    QTest::newRow("no role") << KioskRole::none << GateDirection::unknown
                             << "The gate is not in service right now. Please see the gate attendant."
                             << "The gate did not open. Please see the gate attendant."
                             << "Your pass is verified, but the gate did not open. Please see the gate attendant."
                             << "This pass is for the other kiosk. Please scan it there.";
}

void TestGateArmPolicy::gateMessages()
{
    QFETCH(KioskRole, role);
    QFETCH(GateDirection, direction);
    // The direction can be derived from the role or from the role's arm; both ways must agree, or
    // one event could name two different gates. For no role both give unknown.
    QCOMPARE(GateMessages::directionForRole(role), direction);
    QCOMPARE(GateMessages::directionFor(KioskRoleArm::arm(role)), direction);
    QTEST(GateMessages::notInService(direction), "notInService");
    QTEST(GateMessages::portPassGateFailed(direction), "gateFailed");
    QTEST(GateMessages::passAcceptedGateFailed(direction), "passAcceptedGateFailed");
    // The argument is the kiosk the pass belongs to, not the one it was scanned at: ingate gives
    // the sentence that sends the driver to the IN-GATE kiosk.
    QTEST(GateMessages::wrongKiosk(role), "wrongKiosk");
    // An arm that is neither of the two has no direction.
    QCOMPARE(GateMessages::directionFor(BarrierConfig::makeArm("KELM_999", "Spare")), GateDirection::unknown);
}

QTEST_GUILESS_MAIN(TestGateArmPolicy)
#include "tst_gate_arm_policy.moc"
