// The gate-pass controller against a real backend server and a real manager-interface
// server on loopback, with time on a hand-driven clock: what is asked, what is announced,
// when the arm moves, and what each cache keeps quiet.
#include "barrier_controller.h"
#include "clock.h"
#include "gate_backend.h"
#include "gate_fixture.h"
#include "gate_pass_controller.h"
#include "json_util.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTest>
#include <memory>

// The data tables below have a KioskRole column. QTest stores and fetches such cells by meta type,
// so the type has to be declared before the first addColumn<KioskRole>.
Q_DECLARE_METATYPE(KioskRole)

namespace {
// Both values go to the fixture in init(). They are unlike any text the code would write by
// itself, so a log line that holds one has leaked it.
const QString secret = QStringLiteral("arm-secret-canary-7730");
const QString toneCode = QStringLiteral("w9#w");

// Text that does not parse gives Undefined instead of a failure. Inside answer() an Undefined
// value drops the "data" key from the object, so a typing error in a table row looks like a
// backend answer without data.
QJsonValue js(const char *text)
{
    return Json::parse(QByteArray(text)).value_or(QJsonValue(QJsonValue::Undefined));
}

// Builds the text a scanner would deliver. The yard is PELLORY while init() sets the terminal
// DUNMARSH, so a request shows which of the two was sent. The truckNumber is there as a field that
// must not reach the backend.
QString pass(const QString &token, const QString &movement = QStringLiteral("IN-GATE"))
{
    return QString::fromUtf8(Json::serialize(QJsonObject{{"tokenId", token},
                                                         {"movementType", movement},
                                                         {"yard", "PELLORY"},
                                                         {"driverId", "d-1001"},
                                                         {"issueDate", "2026-01-01T08:00:00Z"},
                                                         {"expirationDate", "2026-01-02T08:00:00Z"},
                                                         {"truckNumber", "TR-7"}}));
}

// Wraps the validation result in the backend's envelope. "success" is true even for a rejected
// pass: whether the pass holds is said by "isValid" inside "data", so the rejections in the tables
// use this helper too.
FakeResponse answer(const char *data)
{
    return FakeResponse::json(QJsonObject{{"success", true}, {"data", js(data)}});
}
} // namespace

// QTest runs init() and cleanup() around every row of a _data table, not just around every test
// function. Each row therefore starts with empty caches, a new clock and new servers, and the
// token ids need to be unique only within one row.
class TestGatePassController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void validPassOpensTheArm_data();
    void validPassOpensTheArm();
    void policyRefusalsAskNobody_data();
    void policyRefusalsAskNobody();
    void textsThatAreNoPassAreIgnored();
    void answersGiveTheirResult_data();
    void answersGiveTheirResult();
    void rejectionIsRememberedFor20Seconds();
    void secondReadWhileValidatingIsDropped();
    void armThatDoesNotOpenIsReported_data();
    void armThatDoesNotOpenIsReported();
    void consumedPassesAreBounded();

private:
    // Returns the running task without waiting, for tests that must act while a pass is still in
    // hand. Whoever takes the task has to wait for it before the test ends, since the coroutine
    // works on the controller that cleanup() destroys.
    QCoro::Task<> submit(const QString &text) { return _controller->submit(text); }
    // Runs the event loop until the controller is done with the text. That covers the announced
    // outcome but not the arm, which may still be moving when this returns; checks on the arm
    // therefore poll with QTRY_ macros.
    void read(const QString &text) { QCoro::waitFor(submit(text)); }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // controller goes before the clock it points to and before the servers it talks to.
    std::unique_ptr<GateFixture> _gate;
    std::unique_ptr<ManualClock> _clock;
    std::unique_ptr<GatePassController> _controller;
    // Filled by the callbacks set in init(), in the order of the announcements. A read that is
    // kept quiet adds nothing, so an unchanged size is how the tests prove silence.
    QList<GatePassOutcome> _outcomes;
    QList<BarrierResult> _barrierFailures;
};

void TestGatePassController::initTestCase()
{
    // Several tests compare log lines, and cleanup() searches the log for secrets. Both can see
    // only what is really written, so debug output of the kiosk categories has to be on before the
    // first test.
    QLoggingCategory::setFilterRules(QStringLiteral("kiosk.*.debug=true"));
}

void TestGatePassController::init()
{
    // The fixture comes first, so that its servers and settings exist when the controller is made.
    // Tests that set no role count on it starting as the in-gate kiosk: T-400 below opens
    // PJSIP/KELM_507 without calling setRole().
    _gate = std::make_unique<GateFixture>(secret, toneCode);
    _clock = std::make_unique<ManualClock>();
    _controller = std::make_unique<GatePassController>(_clock.get());
    _controller->setTerminal(QStringLiteral("DUNMARSH"));
    _outcomes.clear();
    _barrierFailures.clear();
    _controller->setOnResult([this](const GatePassOutcome &o) { _outcomes << o; });
    _controller->setOnBarrierFailure([this](const BarrierResult &r) { _barrierFailures << r; });
}

void TestGatePassController::cleanup()
{
    // No secret of the backend or the exchange in any line, whatever the test did.
    const QString problem = _gate->finish();
    // The log has been judged while everything was still alive; now the controller goes before the
    // servers it uses. The check comes last because a failing QVERIFY2 returns from the function
    // at once and would leave both objects standing for the next row.
    _controller.reset();
    _gate.reset();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// The two rows differ in role, in terminal and in the spelling of the movement. " in-gate " and
// "OUTGATE" must both be understood, so case, outer blanks and the hyphen do not matter. With an
// empty terminal the yard of the pass, PELLORY, is sent instead.
void TestGatePassController::validPassOpensTheArm_data()
{
    QTest::addColumn<KioskRole>("role");
    QTest::addColumn<QString>("movement");
    QTest::addColumn<QString>("terminal");
    QTest::addColumn<QString>("sentYard");
    QTest::addColumn<QString>("channel");
    QTest::newRow("in-gate, the kiosk's terminal over the pass's yard") << KioskRole::ingate << " in-gate "
                                                                        << "DUNMARSH"
                                                                        << "DUNMARSH"
                                                                        << "PJSIP/KELM_507";
    QTest::newRow("out-gate, terminal unknown: the pass's yard") << KioskRole::outgate << "OUTGATE"
                                                                 << ""
                                                                 << "PELLORY"
                                                                 << "PJSIP/KELM_508";
}

void TestGatePassController::validPassOpensTheArm()
{
    QFETCH(KioskRole, role);
    QFETCH(QString, movement);
    QFETCH(QString, terminal);
    QFETCH(QString, sentYard);
    QFETCH(QString, channel);
    // The role decides which movement is accepted and which arm is raised, so it has to be in
    // place before the read.
    GateFixture::setRole(role);
    _controller->setTerminal(terminal);
    _gate->backend.on("QrCodeGate/Validate", answer(R"({"isValid":true,"status":"Valid"})"));
    bool armRunningWhenAnnounced = false;
    // Replaces the callback from init(), so it has to append to _outcomes itself. The busy flag is
    // taken inside the callback because later the arm call may already have ended.
    _controller->setOnResult([&](const GatePassOutcome &o) {
        _outcomes << o;
        armRunningWhenAnnounced = BarrierController::instance().isBusy();
    });

    const QString text = pass("T-100", movement);
    // Scanners add blanks and line ends. They are cut off before anything else happens, so the
    // outcome's raw text equals the pass without them.
    read("  " + text + "\n");
    QCOMPARE(_outcomes.size(), 1);
    QCOMPARE(_outcomes[0].raw, text);
    QVERIFY(_outcomes[0].result.valid);
    QCOMPARE(_outcomes[0].result.status, QStringLiteral("Valid"));
    QCOMPARE(_outcomes[0].result.message, QStringLiteral("Verified. Please proceed."));
    // Announced while the arm call has only just begun: nobody waits for the arm.
    QVERIFY(armRunningWhenAnnounced);

    QCOMPARE(_gate->backend.requests().size(), 1);
    const FakeRequest request = _gate->backend.lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QStringLiteral("QrCodeGate/Validate"));
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + BackendScope::credential);
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(request.header("Accept"), QByteArray("application/json"));
    // The whole body is compared, so an extra field fails as well: truckNumber stays behind and
    // equipmentId goes out empty. The movement is sent exactly as the pass has it, " in-gate "
    // with its blanks; the tidy form serves the kiosk's own decision only.
    QJsonObject expected{{"tokenId", "T-100"},
                         {"equipmentId", ""},
                         {"movementType", movement},
                         {"yard", sentYard},
                         {"driverId", "d-1001"},
                         {"issueDate", "2026-01-01T08:00:00Z"},
                         {"expirationDate", "2026-01-02T08:00:00Z"}};
    QCOMPARE(request.json(), QJsonValue(expected));

    // The outcome came before the arm call was through, so the channel is polled for.
    QTRY_COMPARE(_gate->originatedChannel(), channel);
    // BarrierController is one shared instance for the whole process. Waiting here lets a late
    // failure reach _barrierFailures before the next line says there was none.
    QTRY_VERIFY(!BarrierController::instance().isBusy());
    QVERIFY(_barrierFailures.isEmpty());

    // 5 s later: quiet, nothing shown. 16 s after the answer: used here, the backend not asked.
    _clock->advance(5000);
    read(text);
    QCOMPARE(_outcomes.size(), 1);
    QVERIFY(
        _gate->log.contains(QStringLiteral("Gate pass: already answered, quiet for another 10s - ignoring this read")));
    // 5000 + 11000 = 16000 ms since the answer, past the 15000 ms of quiet that follow an accepted
    // pass. The pass is remembered as consumed for longer than it is quiet, so it now gets an
    // answer without a new request or arm call.
    _clock->advance(11000);
    read(text);
    QCOMPARE(_outcomes.size(), 2);
    QCOMPARE(_outcomes[1].result.status, QStringLiteral("Used"));
    QCOMPARE(_outcomes[1].result.message, QStringLiteral("This pass has already been scanned."));
    QVERIFY(_outcomes[1].result.alreadyUsed());
    QCOMPARE(_gate->backend.requests().size(), 1);
    QCOMPARE(_gate->exchange.connectionCount(), 1);
}

// Refusals the kiosk decides by itself from its role and the movement. The message names the other
// kiosk in a fixed spelling, while the log line repeats the movement as scanned: "in-gate" in the
// pass gives "IN-GATE" on screen and "in-gate" in the log.
void TestGatePassController::policyRefusalsAskNobody_data()
{
    QTest::addColumn<KioskRole>("role");
    QTest::addColumn<QString>("movement");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("line");
    QTest::newRow("out-gate pass at the in-gate kiosk")
        << KioskRole::ingate << "OUT-GATE"
        << "WrongKiosk"
        << "This pass is for the OUT-GATE kiosk. Please scan it there."
        << "Gate pass: not sent for validation - movement OUT-GATE belongs to Outgate (white box), this is Ingate (red "
           "box)";
    QTest::newRow("in-gate pass at the out-gate kiosk")
        << KioskRole::outgate << "in-gate"
        << "WrongKiosk"
        << "This pass is for the IN-GATE kiosk. Please scan it there."
        << "Gate pass: not sent for validation - movement in-gate belongs to Ingate (red box), this is Outgate (white "
           "box)";
    QTest::newRow("yard move") << KioskRole::ingate << "YARD MOVE"
                               << "NotSupportedHere"
                               << "This pass cannot open the gate here. Please see the gate attendant."
                               << "Gate pass: not sent for validation - no kiosk opens for movement YARD MOVE";
    // The movement would be fine at an in-gate kiosk. Without a role no movement is accepted, and
    // the log gives the reason the role is missing.
    QTest::newRow("kiosk without role")
        << KioskRole::none << "IN-GATE"
        << "KioskNotCommissioned"
        << "This kiosk cannot open the gate. Please see the gate attendant."
        << "Gate pass: not sent for validation - no kiosk role: no kiosk addresses configured";
}

void TestGatePassController::policyRefusalsAskNobody()
{
    QFETCH(KioskRole, role);
    QFETCH(QString, movement);
    QFETCH(QString, status);
    QFETCH(QString, message);
    QFETCH(QString, line);
    GateFixture::setRole(role);
    // The backend would accept this pass. If a refusal were wrongly left to it, the outcome would
    // turn valid and the test would fail.
    _gate->backend.on("QrCodeGate/Validate", answer(R"({"isValid":true,"status":"Valid"})"));

    const QString text = pass("T-200", movement);
    read(text);
    QCOMPARE(_outcomes.size(), 1);
    QVERIFY(!_outcomes[0].result.valid);
    QCOMPARE(_outcomes[0].result.status, status);
    QCOMPARE(_outcomes[0].result.message, message);
    QVERIFY(_outcomes[0].result.mismatches.isEmpty());
    QVERIFY2(_gate->log.contains(line), qPrintable(_gate->log.lines("kiosk.gate").join('\n')));

    // Quiet for 7 s, then refused again; never asked, the arm never called.
    _clock->advance(6999);
    read(text);
    QCOMPARE(_outcomes.size(), 1);
    // 6999 ms is still quiet and 7000 ms is not: the period ends exactly at its length. A refusal
    // is quiet for 7 s, an accepted pass for 15 s.
    _clock->advance(1);
    read(text);
    QCOMPARE(_outcomes.size(), 2);
    QCOMPARE(_outcomes[1].result.status, status);
    QVERIFY(_gate->backend.requests().isEmpty());
    QVERIFY(_gate->idle());
    QCOMPARE(_gate->exchange.connectionCount(), 0);
}

// A text counts as a pass only if it is a JSON object with both a token and a movement. The three
// texts break this in turn: no JSON at all, no movementType, and a list around an otherwise
// fitting object.
void TestGatePassController::textsThatAreNoPassAreIgnored()
{
    for (const char *text : {"PP100234", R"({"tokenId":"T-1"})", R"([{"tokenId":"T-1","movementType":"IN-GATE"}])"}) {
        // The comparison below takes in every gate line, so the line of the previous text has to
        // go first.
        _gate->log.clear();
        read(QString::fromUtf8(text));
        QCOMPARE(_gate->log.lines("kiosk.gate"), QStringList{"Gate pass: scanned text is not a gate pass, ignoring"});
    }
    // Only blanks: nothing is left after trimming, and that must lead neither to an outcome nor to
    // a request.
    read(QStringLiteral("  \n"));
    QVERIFY(_outcomes.isEmpty());
    QVERIFY(_gate->backend.requests().isEmpty());
}

// A rejection keeps the status exactly as the backend spelled it, while the message is chosen
// without regard to case: "USED" and "revoked" both find their text. Trouble with the answer
// itself becomes "Unavailable" or "NetworkError", so that the driver is not told the pass is bad.
void TestGatePassController::answersGiveTheirResult_data()
{
    QTest::addColumn<FakeResponse>("response");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("line"); // the gate log line it writes, empty for none

    // %1 takes the status; an empty one leaves "status=" followed directly by the blank. The line
    // shows both yards because the one sent, the terminal's, need not be the one in the pass.
    const QString denied = QStringLiteral(
        "QR gate denied: status=%1 sentYard=DUNMARSH qrYard=PELLORY expires=2026-01-02T08:00:00Z token=T-300");
    const QString unable = QStringLiteral("Unable to verify this pass. Please see the gate attendant.");
    const QString unavailable = QStringLiteral("Validation unavailable. Please see the gate attendant.");
    const QString network = QStringLiteral("Network problem. Please see the gate attendant.");

    QTest::newRow("used elsewhere") << answer(R"({"isValid":false,"status":"USED"})") << "USED"
                                    << "This pass has already been scanned." << denied.arg("USED");
    QTest::newRow("expired") << answer(R"({"isValid":false,"status":"Expired"})") << "Expired"
                             << "This pass has expired." << denied.arg("Expired");
    QTest::newRow("revoked") << answer(R"({"isValid":false,"status":"revoked"})") << "revoked"
                             << "This pass is no longer valid." << denied.arg("revoked");
    QTest::newRow("not found") << answer(R"({"isValid":false,"status":"NotFound"})") << "NotFound"
                               << "Pass not recognized. Please see the gate attendant." << denied.arg("NotFound");
    QTest::newRow("mismatch, with its fields")
        << answer(R"({"isValid":false,"status":"Mismatch","mismatches":["yard","movementType"]})") << "Mismatch"
        << "Pass not recognized. Please see the gate attendant."
        << denied.arg("Mismatch") + " mismatches=[yard, movementType]";
    // Only a JSON true opens the gate. The text "true" is refused even beside the status "Valid",
    // and the message falls back to the general one.
    QTest::newRow("valid as a text") << answer(R"({"isValid":"true","status":"Valid"})") << "Valid" << unable
                                     << denied.arg("Valid");
    QTest::newRow("no status") << answer(R"({"isValid":false})") << "" << unable << denied.arg("");
    QTest::newRow("no data") << FakeResponse::json(js(R"({"success":true})")) << "" << unable << denied.arg("");
    // The HTTP status is judged before the body, so the isValid in this answer counts for nothing.
    QTest::newRow("status 500") << FakeResponse::json(js(R"({"success":true,"data":{"isValid":true}})"), 500)
                                << "Unavailable" << unavailable << "";
    QTest::newRow("a JSON list") << FakeResponse::json(js(R"([{"isValid":true}])")) << "Unavailable" << unavailable
                                 << "";
    QTest::newRow("no JSON") << FakeResponse::raw(200, "text/html", "<html>Bad gateway</html>") << "NetworkError"
                             << network << "QR gate validation failed: the answer is not JSON";
    QTest::newRow("backend stalls past the deadline")
        << FakeResponse::neverAnswer() << "NetworkError" << network
        << "QR gate validation failed: timed out: no complete answer within 300 ms";
    // Bytes keep arriving here, unlike in the row above. The deadline covers the complete answer,
    // so a slow trickle cannot extend it.
    QTest::newRow("answer trickles past the deadline")
        << answer(R"({"isValid":true,"status":"Valid"})").trickled(30) << "NetworkError" << network
        << "QR gate validation failed: timed out: no complete answer within 300 ms";
}

void TestGatePassController::answersGiveTheirResult()
{
    QFETCH(FakeResponse, response);
    QFETCH(QString, status);
    QFETCH(QString, message);
    QFETCH(QString, line);
    // Keeps the two timeout rows short, and is the 300 ms their log lines must name.
    GateBackend::setDeadlineMs(300);
    _gate->backend.on("QrCodeGate/Validate", response);

    read(pass("T-300"));
    QCOMPARE(_outcomes.size(), 1);
    QVERIFY(!_outcomes[0].result.valid);
    QCOMPARE(_outcomes[0].result.status, status);
    QCOMPARE(_outcomes[0].result.message, message);
    QCOMPARE(_gate->backend.requests().size(), 1);
    const QStringList lines = _gate->log.lines("kiosk.gate");
    // An empty column is a claim of its own: no "QR gate" line at all, not merely an unchecked
    // one.
    if (line.isEmpty())
        QVERIFY2(lines.filter("QR gate").isEmpty(), qPrintable(lines.join('\n')));
    else
        QVERIFY2(lines.contains(line), qPrintable(lines.join('\n')));
    // Whatever went wrong, the exchange must not even have been connected to.
    QVERIFY(_gate->idle());
    QCOMPARE(_gate->exchange.connectionCount(), 0);
}

// Two periods overlap here: 7 s of quiet after every announced answer, and 20 s of memory counted
// from the rejection itself. The reads come at 3, 10, 19.999 and 27 s. Replaying the stored answer
// restarts the quiet but not the memory.
void TestGatePassController::rejectionIsRememberedFor20Seconds()
{
    _gate->backend.on("QrCodeGate/Validate", answer(R"({"isValid":false,"status":"Expired"})"));
    const QString text = pass("T-400");
    read(text);
    QCOMPARE(_outcomes.size(), 1);

    _clock->advance(3000); // quiet
    read(text);
    QCOMPARE(_outcomes.size(), 1);
    _clock->advance(7000); // 10 s: the stored answer, nobody asked
    read(text);
    QCOMPARE(_outcomes.size(), 2);
    QCOMPARE(_outcomes[1].result.message, QStringLiteral("This pass has expired."));
    QCOMPARE(_gate->backend.requests().size(), 1);
    _clock->advance(9999); // just under 20 s after the rejection, past the quiet period
    read(text);
    QCOMPARE(_outcomes.size(), 3);
    QCOMPARE(_gate->backend.requests().size(), 1);

    // That answer began another quiet period; past it the rejection is 27 s old: asked anew.
    _clock->advance(7001);
    // Changed just now, so a valid outcome can come only from a new request. It also shows that an
    // earlier rejection does not stand in the way of a later acceptance.
    _gate->backend.on("QrCodeGate/Validate", answer(R"({"isValid":true,"status":"Valid"})"));
    read(text);
    QCOMPARE(_gate->backend.requests().size(), 2);
    QCOMPARE(_outcomes.size(), 4);
    QVERIFY(_outcomes[3].result.valid);
    QTRY_COMPARE(_gate->originatedChannel(), QStringLiteral("PJSIP/KELM_507"));
}

void TestGatePassController::secondReadWhileValidatingIsDropped()
{
    // The 200 ms are real time, since the server does not follow the manual clock. They keep the
    // validation open long enough for the second read.
    _gate->backend.on("QrCodeGate/Validate", answer(R"({"isValid":true,"status":"Valid"})").delayed(200));
    const QString text = pass("T-500");
    QCoro::Task<> first = submit(text);
    // Once the request has arrived the validation is certainly under way. Reading earlier would
    // leave it to chance which state the second read meets.
    QVERIFY(_gate->backend.waitForRequests(1));
    read(text);
    QVERIFY(
        _gate->log.contains(QStringLiteral("Gate pass: this pass is being validated right now - ignoring this read")));
    QVERIFY(_outcomes.isEmpty());
    // A task can be moved but not copied. Waiting for it here also lets the first read finish
    // before cleanup() takes the controller away.
    QCoro::waitFor(std::move(first));
    QCOMPARE(_outcomes.size(), 1);
    QVERIFY(_outcomes[0].result.valid);
    QCOMPARE(_gate->backend.requests().size(), 1);
}

void TestGatePassController::armThatDoesNotOpenIsReported_data()
{
    QTest::addColumn<bool>("configured");
    // Carried as an int, because this file declares no meta type for BarrierOutcome.
    QTest::addColumn<int>("outcome");
    QTest::newRow("exchange refuses the login") << true << int(BarrierOutcome::failed);
    QTest::newRow("exchange not configured") << false << int(BarrierOutcome::notConfigured);
}

void TestGatePassController::armThatDoesNotOpenIsReported()
{
    QFETCH(bool, configured);
    QFETCH(int, outcome);
    // The two ways to fail: the exchange is reached but turns the login down, or there are no
    // settings to reach it with. Either change has to come before the read that starts the arm
    // call.
    if (configured)
        _gate->exchange.rejectLogins();
    else
        BarrierCredentials::clearCurrent();
    _gate->backend.on("QrCodeGate/Validate", answer(R"({"isValid":true,"status":"Valid"})"));
    const QString text = pass("T-600");
    read(text);
    QCOMPARE(_outcomes.size(), 1);
    QVERIFY(_outcomes[0].result.valid);
    // The pass stays valid for the driver; the arm's failure arrives later and by the other
    // callback, hence the polling.
    QTRY_COMPARE(_barrierFailures.size(), 1);
    QCOMPARE(int(_barrierFailures[0].outcome), outcome);
    // Still used up: read again after the quiet period, the backend is not asked.
    _clock->advance(15000);
    read(text);
    QCOMPARE(_outcomes.last().result.status, QStringLiteral("Used"));
    QCOMPARE(_gate->backend.requests().size(), 1);
}

// The store of consumed passes holds 200. Passes T-1 to T-201 make one too many, and T-1 as the
// earliest has to give way, leaving T-2 to T-201.
void TestGatePassController::consumedPassesAreBounded()
{
    // Without exchange settings each arm call ends at once.
    BarrierCredentials::clearCurrent();
    _gate->backend.on("QrCodeGate/Validate", answer(R"({"isValid":true,"status":"Valid"})"));
    for (int i = 1; i <= 201; ++i) {
        read(pass(QStringLiteral("T-%1").arg(i)));
        // One millisecond between the passes gives each its own time, so there is no tie over
        // which is the earliest.
        _clock->advance(1);
    }
    QCOMPARE(_gate->backend.requests().size(), 201);
    // Ends the quiet period of the last pass as well, so the silence of a recent read cannot be
    // mistaken for the work of the store.
    _clock->advance(15000);
    // The earliest was pushed out and is asked about again; the second is still used here.
    read(pass("T-2"));
    QCOMPARE(_outcomes.last().result.status, QStringLiteral("Used"));
    QCOMPARE(_gate->backend.requests().size(), 201);
    // Read after T-2 on purpose. T-1 is accepted again and stored anew, which pushes out the next
    // oldest; in the other order T-2 would be gone before it was checked.
    read(pass("T-1"));
    QCOMPARE(_gate->backend.requests().size(), 202);
    QVERIFY(_outcomes.last().result.valid);
}

// Runs the tests with an event loop but without a display. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestGatePassController)
#include "tst_gate_pass_controller.moc"
