// The barrier controller against a real manager-interface server on loopback.
#include "barrier_controller.h"
#include "fake_exchange.h"
#include "log_capture.h"

#include <QTcpServer>
#include <QtTest>
#include <functional>

using Reply = FakeExchange::Reply;
using Outcome = FakeExchange::OriginateOutcome;
using Setup = std::function<void(FakeExchange &, BarrierCredentials &)>;
// Unlike a setup that sees only the exchange, this one may also change the credentials before they
// become current, so a row can break either side of the call.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(BarrierOutcome)

namespace {
const QString secret = QStringLiteral("s3cr3t-canary-8812");
const QString toneCode = QStringLiteral("w3#w");

// Blocks until the call ends. The controller is a single shared instance and uses whatever
// BarrierCredentials::setCurrent received last, so each test sets credentials before coming here.
BarrierResult openArm(const BarrierArm &arm)
{
    return QCoro::waitFor(BarrierController::instance().open(arm));
}

// Returns the first kiosk.gate line with this start, or an empty string, which then fails the
// comparison. "Barrier: calling" picks the line logged at the start and "Barrier: Entrance" the
// one logged at the end.
QString gateLine(const LogCapture &log, const QString &start)
{
    for (const QString &line : log.lines(QStringLiteral("kiosk.gate")))
        if (line.startsWith(start))
            return line;
    return QString();
}
} // namespace

// The controller and the current credentials outlive each test. A call left running would make the
// next test's open() be refused, which is why several tests end by checking isBusy().
class TestBarrierController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void opensTheArm();
    void secondCallIsRefusedWhileTheFirstCompletes();
    void notConfiguredMakesNoConnection_data();
    void notConfiguredMakesNoConnection();
    void secretsAppearNowhere_data();
    void secretsAppearNowhere();
    void extensionIsTheEndpointsTrailingDigits_data();
    void extensionIsTheEndpointsTrailingDigits();
};

// Qt Test calls this before each test and each data row, so the short waits are in place on the
// shared controller for all of them.
void TestBarrierController::init()
{
    BarrierController::instance().setClientWaits(std::chrono::milliseconds(300), std::chrono::milliseconds(400));
}

void TestBarrierController::opensTheArm()
{
    LogCapture log;
    FakeExchange fake;
    fake.setAccount(QStringLiteral("arm_controller"), secret);
    // Has to come before open(): the exchange's port is new for each test, and older credentials
    // would point to one that is gone.
    BarrierCredentials::setCurrent(fake.credentials(secret, toneCode));

    const BarrierResult result = openArm(BarrierConfig::entrance());
    QCOMPARE(result.outcome, BarrierOutcome::commandSent);
    QCOMPARE(result.armLabel, std::optional<QString>(QStringLiteral("Entrance ZUN Arm")));
    // Success carries no message at all, which is different from an optional holding an empty
    // string.
    QCOMPARE(result.message, std::optional<QString>());
    // Index 1 is the Originate, since the Login is action 0.
    QCOMPARE(fake.actionValue(1, "Channel"), QStringLiteral("PJSIP/KELM_507"));
    // The line names arm, extension, address and user, but neither secret. The port changes with
    // each run, so it is taken from the exchange.
    QCOMPARE(gateLine(log, "Barrier: calling"),
             QStringLiteral("Barrier: calling Entrance ZUN Arm (507) via 127.0.0.1:%1 as arm_controller [api_config]")
                 .arg(fake.port()));
    QCOMPARE(gateLine(log, "Barrier: Entrance"),
             QStringLiteral("Barrier: Entrance ZUN Arm (507) open command sent on PJSIP/KELM_507-00000001"));
    // Every call is closed: the exchange sees the Logoff and the connection ends.
    QTRY_COMPARE(fake.openConnections(), 0);
    QCOMPARE(fake.actionNames().last(), QStringLiteral("Logoff"));
    QVERIFY(!BarrierController::instance().isBusy());
}

void TestBarrierController::secondCallIsRefusedWhileTheFirstCompletes()
{
    LogCapture log;
    FakeExchange fake;
    // Keeps the first call open for 150 ms, long enough to try a second one yet below the 400 ms
    // wait from init(), so the first still succeeds.
    fake.setDelay(Reply::originateEvent, 150);
    BarrierCredentials::setCurrent(fake.credentials(secret, toneCode));

    std::optional<BarrierResult> first;
    // The callback fills first by reference, so an empty first means the call is still running;
    // first must therefore outlive the task.
    auto running =
        BarrierController::instance().open(BarrierConfig::entrance()).then([&](BarrierResult r) { first = r; });
    // Once the Originate has arrived, the first call is certainly under way and only its delayed
    // event is outstanding.
    QTRY_VERIFY(fake.actionNames().contains(QStringLiteral("Originate")));

    const BarrierResult second = openArm(BarrierConfig::exit());
    QCOMPARE(second.outcome, BarrierOutcome::failed);
    // A refusal for being busy carries no arm label, unlike the not-configured result, which does
    // name its arm.
    QCOMPARE(second.armLabel, std::optional<QString>());
    QCOMPARE(second.message, std::optional<QString>(QStringLiteral("A barrier call is already in progress.")));
    QVERIFY(log.contains(QStringLiteral("Barrier: a call is already in flight, ignoring")));
    // Still empty, so the refusal came back without waiting for the first call.
    QVERIFY(!first);

    QTRY_VERIFY(first.has_value());
    QCOMPARE(first->outcome, BarrierOutcome::commandSent);
    QCOMPARE(first->armLabel, std::optional<QString>(QStringLiteral("Entrance ZUN Arm")));
    // The refused call opened no connection of its own.
    QCOMPARE(fake.connectionCount(), 1);

    // Free again: the next call is made.
    QCOMPARE(openArm(BarrierConfig::exit()).outcome, BarrierOutcome::commandSent);
    QCOMPARE(fake.connectionCount(), 2);
}

// Each row changes one or two settings; missing is the exact list of names the log line must show,
// and is empty where the call is made.
void TestBarrierController::notConfiguredMakesNoConnection_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<BarrierOutcome>("outcome");
    QTest::addColumn<QString>("missing");

    // The host is captured by value because the setup runs later, when this function has returned.
    const auto host = [](QString h) { return Setup([h](FakeExchange &, BarrierCredentials &c) { c.host = h; }); };
    QTest::newRow("empty host") << host("") << BarrierOutcome::notConfigured << "pbxHost";
    // The check ignores case and surrounding blanks, so "  Change_Me.PBX.local " still counts as a
    // template value.
    QTest::newRow("change_me host in any case, with blanks")
        << host("  Change_Me.PBX.local ") << BarrierOutcome::notConfigured << "pbxHost";
    QTest::newRow("template example host") << host("pbx.example.com") << BarrierOutcome::notConfigured << "pbxHost";
    // Two settings are reported together, in the order user, then secret.
    QTest::newRow("secret and user left at the template") << Setup([](FakeExchange &, BarrierCredentials &c) {
        c.user = "change_me";
        c.secret = Secret("change_me");
    }) << BarrierOutcome::notConfigured << "pbxAmiUser, pbxAmiSecret";
    QTest::newRow("empty tone code") << Setup([](FakeExchange &, BarrierCredentials &c) { c.toneCode = Secret(); })
                                     << BarrierOutcome::notConfigured << "barrierToneCode";
    // The code is sent as Data with ",250,250" after it, so a code with commas of its own would
    // push those parameters out of place.
    QTest::newRow("tone code that adds tone parameters")
        << Setup([](FakeExchange &, BarrierCredentials &c) { c.toneCode = Secret("w3#w,1,1"); })
        << BarrierOutcome::notConfigured << "barrierToneCode";
    QTest::newRow("tone code of digits only")
        << Setup([](FakeExchange &, BarrierCredentials &c) { c.toneCode = Secret("1234"); })
        << BarrierOutcome::notConfigured << "barrierToneCode";
    // A template user name alone does not stop the call; compare the row above where the secret is
    // at the template too.
    QTest::newRow("only the user at the template: called")
        << Setup([](FakeExchange &, BarrierCredentials &c) { c.user = "change_me"; }) << BarrierOutcome::commandSent
        << "";
}

void TestBarrierController::notConfiguredMakesNoConnection()
{
    QFETCH(Setup, setup);
    QFETCH(BarrierOutcome, outcome);
    QFETCH(QString, missing);
    LogCapture log;
    FakeExchange fake;
    BarrierCredentials credentials = fake.credentials(secret, toneCode);
    setup(fake, credentials);
    // Comes after setup(), so that the row's changes are part of what the controller uses.
    BarrierCredentials::setCurrent(credentials);

    const BarrierResult result = openArm(BarrierConfig::exit());
    QCOMPARE(result.outcome, outcome);
    QCOMPARE(result.armLabel, std::optional<QString>(QStringLiteral("Exit Arm ZUN")));
    if (outcome == BarrierOutcome::notConfigured) {
        QCOMPARE(result.message, std::optional<QString>(QStringLiteral("No PBX configured.")));
        QCOMPARE(fake.connectionCount(), 0);
        // Compares the whole category, so this must be its only line: no "calling" line may
        // appear. It lists the names of the settings, not their values.
        QCOMPARE(log.lines("kiosk.gate"),
                 QStringList{"Barrier: no PBX configured, so Exit Arm ZUN was not called. Still unset or left at "
                             "example values: " +
                             missing + ". Set them in api_config."});
    } else {
        QCOMPARE(fake.connectionCount(), 1);
    }
    QVERIFY(!BarrierController::instance().isBusy());
}

// One row per way a call can end, with the text the result must carry; a sent command has none and
// is written as an empty string.
void TestBarrierController::secretsAppearNowhere_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<BarrierOutcome>("outcome");
    QTest::addColumn<QString>("message");

    QTest::newRow("sent, with noise that echoes the open code")
        << Setup([](FakeExchange &f, BarrierCredentials &) { f.setNoise(true); }) << BarrierOutcome::commandSent << "";
    QTest::newRow("login rejected") << Setup([](FakeExchange &f, BarrierCredentials &) {
        f.setAccount("arm_controller", "another");
    }) << BarrierOutcome::failed
                                    << "AMI login rejected: Authentication failed. Check the username, secret, and "
                                       "that this host is in the AMI permit list.";
    QTest::newRow("refused") << Setup([](FakeExchange &f, BarrierCredentials &) {
        f.setOriginateOutcome(Outcome::refused);
    }) << BarrierOutcome::failed
                             << "The PBX refused Originate for PJSIP/KELM_507: Permission denied. Check that the AMI "
                                "user has write=originate.";
    // The hint about Reason=0 is fixed text and appears for Reason=3 as well.
    QTest::newRow("call failed") << Setup([](FakeExchange &f, BarrierCredentials &) {
        f.setNoise(true);
        f.setOriginateOutcome(Outcome::failure, "3");
    }) << BarrierOutcome::failed
                                 << "The call to PJSIP/KELM_507 did not complete; Reason=3. Reason=0 usually means "
                                    "that endpoint does not exist (wrong name, or wrong channel technology for it).";
    QTest::newRow("no answer") << Setup([](FakeExchange &f, BarrierCredentials &) {
        f.setSilent(Reply::originateEvent);
    }) << BarrierOutcome::failed
                               << "PJSIP/KELM_507 did not answer within 20s. The station may be offline or not set "
                                  "to auto-answer.";
    // This secret passes the configuration check and is refused by the client when the Login is
    // built, hence failed. The malformed tone code in the last row is caught earlier and gives
    // notConfigured.
    QTest::newRow("secret with a line break")
        << Setup([](FakeExchange &, BarrierCredentials &c) { c.secret = Secret(secret + "\r\nAction: Originate"); })
        << BarrierOutcome::failed << "Invalid AMI value for Secret";
    // The probe is destroyed when the setup returns, so the port it was given no longer has a
    // listener when the call is made.
    QTest::newRow("exchange unreachable") << Setup([](FakeExchange &, BarrierCredentials &c) {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        c.port = probe.serverPort();
    }) << BarrierOutcome::failed << "Connection refused";
    QTest::newRow("tone code malformed") << Setup([](FakeExchange &, BarrierCredentials &c) {
        c.toneCode = Secret(toneCode + "\nAction: Hangup");
    }) << BarrierOutcome::notConfigured << "No PBX configured.";
}

void TestBarrierController::secretsAppearNowhere()
{
    QFETCH(Setup, setup);
    QFETCH(BarrierOutcome, outcome);
    QFETCH(QString, message);
    LogCapture log;
    FakeExchange fake;
    BarrierCredentials credentials = fake.credentials(secret, toneCode);
    setup(fake, credentials);
    BarrierCredentials::setCurrent(credentials);

    const BarrierResult result = openArm(BarrierConfig::entrance());
    QCOMPARE(result.outcome, outcome);
    // A missing message reads as an empty string here, which lets one column serve the successful
    // row too.
    QCOMPARE(result.message.value_or(QString()), message);
    // The failure line repeats the result's message word for word, so blanking must already have
    // happened in both.
    if (outcome == BarrierOutcome::failed)
        QCOMPARE(gateLine(log, "Barrier: Entrance"), "Barrier: Entrance ZUN Arm failed - " + message);
    // Passes at once for rows that never connect; for the others it lets the closing traffic reach
    // the log before the search.
    QTRY_COMPARE(fake.openConnections(), 0);

    const QStringList canaries = {secret, toneCode};
    QCOMPARE(log.leaked(canaries), QString());
    for (const QString &c : canaries) {
        QVERIFY(!result.message.value_or(QString()).contains(c));
        QVERIFY(!result.armLabel.value_or(QString()).contains(c));
    }
    QVERIFY(!BarrierController::instance().isBusy());
}

// The extension is the unbroken run of digits at the very end: "A12B34" gives "34", and
// "GATE7_SIDE" gives nothing because its 7 is not at the end.
void TestBarrierController::extensionIsTheEndpointsTrailingDigits_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("extension");
    QTest::newRow("entrance") << BarrierConfig::entrance().endpoint() << "507";
    QTest::newRow("exit") << BarrierConfig::exit().endpoint() << "508";
    QTest::newRow("digits inside only") << "GATE7_SIDE"
                                        << "";
    QTest::newRow("only the last run") << "A12B34"
                                       << "34";
}

void TestBarrierController::extensionIsTheEndpointsTrailingDigits()
{
    QFETCH(QString, endpoint);
    QFETCH(QString, extension);
    const BarrierArm arm = BarrierConfig::makeArm(endpoint, QStringLiteral("Side Arm"));
    QCOMPARE(arm.extension(), extension);
    // An arm without an extension still counts as having a station; the endpoint is what gets
    // called.
    QVERIFY(arm.hasStation());
    // Only the row without an extension goes on to make a call.
    if (!extension.isEmpty())
        return;
    // Without digits the call's log line shows empty brackets.
    LogCapture log;
    FakeExchange fake;
    BarrierCredentials::setCurrent(fake.credentials(secret, toneCode));
    // The result is dropped on purpose: only the line logged at the start of the call matters
    // here.
    openArm(arm);
    QCOMPARE(gateLine(log, "Barrier: calling"),
             QStringLiteral("Barrier: calling Side Arm () via 127.0.0.1:%1 as arm_controller [api_config]")
                 .arg(fake.port()));
}

QTEST_GUILESS_MAIN(TestBarrierController)
#include "tst_barrier_controller.moc"
