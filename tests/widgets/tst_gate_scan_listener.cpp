// Gate scanning on the service chooser, in a real window against the fake backend and the
// fake exchange on loopback: what each read sends at which terminal, the notices of the
// answers and their time, detaching, late answers, and that scanning exists only while the
// chooser's tiles show.
#include "app_state.h"
#include "barrier_controller.h"
#include "choose_service.h"
#include "clock.h"
#include "fake_position.h"
#include "fake_updater.h"
#include "gate_fixture.h"
#include "gate_scan_listener.h"
#include "json_util.h"
#include "loading_overlay.h"
#include "scanner_wedge.h"
#include "screen_rig.h"
#include "screenshot.h"
#include "typing.h"

#include <QJsonObject>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <memory>

// Plays a card and pass reader at the gate and follows each read from key presses to requests,
// exchange calls and the notice on screen. Before each test row, init builds a fresh fake gate and
// a manual clock; most tests then call load to put the listener into a window, read to type a
// scan, and noticeTitle to see the result. Network answers arrive in real time, while notice times
// pass only when a test advances the clock. The controllers are singletons shared by all tests, so
// cleanup resets them and tokens and card numbers are never reused.
Q_DECLARE_METATYPE(GatePassOutcome)
Q_DECLARE_METATYPE(PortPassGateOutcome)
Q_DECLARE_METATYPE(GateDirection)
Q_DECLARE_METATYPE(GateNoticeIcon)

namespace {
const QString secret = QStringLiteral("arm-secret-canary-5521");
const QString toneCode = QStringLiteral("w3#w");
// The two paths serve twice: as keys for the fake backend's answers and as the expected entries in
// the list of requests.
const QString gatePath = QStringLiteral("QrCodeGate/Validate");
const QString cardPath = QStringLiteral("Auth/TerminalAccess");

// The singleton controllers keep every answered pass and card quiet for a while, on the
// system clock: each read of this test is a new one.
int serial = 0;
// Tokens and cards draw on one counter that no test resets, so a value is unique for the whole
// run: if the first call gives T-1, a card asked for next is PP700002.
QString newToken()
{
    return QStringLiteral("T-%1").arg(++serial);
}
QString newCard()
{
    return QStringLiteral("PP%1").arg(700000 + ++serial);
}

// Builds the text of a gate pass as the scanner would type it. The default movement suits the
// in-gate kiosk; with "OUT-GATE" the same pass is refused there as belonging to the other kiosk.
QString pass(const QString &token, const QString &movement = QStringLiteral("IN-GATE"))
{
    return QString::fromUtf8(Json::serialize(QJsonObject{{"tokenId", token},
                                                         {"movementType", movement},
                                                         {"yard", "DUNMARSH"},
                                                         {"driverId", "d-1001"},
                                                         {"issueDate", "2026-01-01T08:00:00Z"},
                                                         {"expirationDate", "2026-01-02T08:00:00Z"}}));
}

// Two flags are involved: "success" is about the request, "isValid" inside "data" about the pass.
FakeResponse validPass()
{
    return FakeResponse::json(
        QJsonObject{{"success", true}, {"data", QJsonObject{{"isValid", true}, {"status", "Valid"}}}});
}

// The answer to a card lookup, for a driver who is not blocked. The company and its code are the
// only things that vary, and they decide whether the arm opens or the card is merely read.
FakeResponse holder(const QString &company, const QString &code)
{
    return FakeResponse::json(QJsonObject{{"success", true},
                                          {"data", QJsonObject{{"isDriverBlocked", false},
                                                               {"userData", QJsonObject{{"id", "d-1001"},
                                                                                        {"firstName", "Amrit"},
                                                                                        {"lastName", "Sandhu"},
                                                                                        {"company", company},
                                                                                        {"companyCode", code}}}}}});
}

// Keeps order and repeats, so comparing with an expected list also catches a request sent twice or
// one too many.
QStringList pathsOf(const FakeBackend &backend)
{
    QStringList out;
    for (const FakeRequest &r : backend.requests())
        out << r.path;
    return out;
}

// What a notice shows, in one line, for comparing.
QString describe(const GateNotice &n)
{
    // The colour is written with its alpha. The message's font size is left out, so two notices
    // that differ only in size count as equal.
    return QStringLiteral("%1 | %2 | %3 | %4")
        .arg(n.color().name(QColor::HexArgb), GateNotice::glyphOf(n.icon()), n.title(), n.message());
}

// Expected notices pass through the same formatting as the real ones. The size of 30 is a filler
// here, since the line does not contain it.
QString describe(QRgb color, GateNoticeIcon icon, const QString &title, const QString &message)
{
    return describe(GateNotice(color, icon, title, message, 30));
}

// The listener in a loader that plays the chooser's place, an overlay over everything, and
// a touch area below that counts the taps that fall through.
const QByteArray kScene = R"(
    Item {
        id: root
        objectName: "root"
        width: 1600; height: 900
        property Item overlay: layer
        property int tapsBelow: 0
        MouseArea { anchors.fill: parent; onClicked: root.tapsBelow++ }
        Loader { objectName: "place"; active: true; sourceComponent: GateScanListener {} }
        Loader { objectName: "secondPlace"; active: false; sourceComponent: GateScanListener {} }
        Item { id: layer; objectName: "layer"; anchors.fill: parent; z: 5 }
    })";

} // namespace

class TestGateScanListener : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Debug lines are switched on for the whole run, as the tests compare what the gate writes
        // to its log.
        QLoggingCategory::setFilterRules(QStringLiteral("kiosk.*.debug=true"));
        LoadingOverlay::instance()->setToastDuration(50);
    }

    // QTest calls this before each data row, not just before each test function, so rows share no
    // fake backend, clock or window.
    void init()
    {
        _gate = std::make_unique<GateFixture>(secret, toneCode);
        _clock = std::make_unique<ManualClock>();
        // The scanner wedge and the listener share one clock. It stands still until a test
        // advances it, so a typed read counts as a burst however slow the machine is, and a notice
        // does not expire while a test waits for the network.
        ScannerWedge::setClock(_clock.get());
        GateScanListenerState::setClock(_clock.get());
        // Each test starts at the scanning terminal; a test that needs another one changes it
        // before load.
        AppState::instance()->updateTerminal(QStringLiteral("Dunmarsh"));
    }

    // The order matters. The window goes first, as its listener uses the clock and the
    // controllers. The static clock pointers are cleared before the clock is deleted, or they
    // would dangle. The problem found by finish is checked last, because a failing QVERIFY2
    // returns at once and would leave the rest standing for the next test.
    void cleanup()
    {
        _rig.reset();
        const QString problem = _gate->finish();
        ScannerWedge::setClock(nullptr);
        GateScanListenerState::setClock(nullptr);
        ScreenRig::resetSingletons();
        _clock.reset();
        _gate.reset();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The notices are computed while the table is built, and each row holds just two finished
    // texts. Whatever a row depends on must therefore be set before its line here, not in init.
    void noticeOfEachAnswer_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("expected");
        // Makes a pass outcome from its parts and returns the text of its notice. No direction at
        // all (nullopt) means that of the kiosk's role, whereas D::unknown is a given answer and
        // leads to neutral wording.
        const auto gate = [](bool valid, const QString &status, const QString &message,
                             std::optional<GateDirection> direction) {
            GateValidationResult r;
            r.valid = valid;
            r.status = status;
            r.message = message;
            return describe(noticeForGatePass(GatePassOutcome{QStringLiteral("{}"), r}, direction));
        };
        using I = GateNoticeIcon;
        using D = GateDirection;
        // Rows without a direction take the kiosk role's: set here, before init() runs.
        GateFixture::setRole(KioskRole::outgate);
        QTest::newRow("valid pass at the out-gate kiosk, the role's direction")
            << gate(true, "Valid", "x", std::nullopt)
            << describe(GateNotice::green, I::checkCircle, "Thank you",
                        "Your pass is verified. The exit gate is opening - please drive out safely.");
        // From here on rows without a direction count as entering. The "in-gate kiosk" row further
        // down relies on this.
        GateFixture::setRole(KioskRole::ingate);
        // For a valid pass the backend's message is dropped and the text follows the direction. In
        // the failure rows below the message is shown as it came.
        QTest::newRow("valid pass, entering")
            << gate(true, "Valid", "Verified. Please proceed.", D::entering)
            << describe(GateNotice::green, I::checkCircle, "Welcome",
                        "Your pass is verified. The entrance gate is opening - please drive in.");
        QTest::newRow("valid pass, leaving")
            << gate(true, "Valid", "x", D::leaving)
            << describe(GateNotice::green, I::checkCircle, "Thank you",
                        "Your pass is verified. The exit gate is opening - please drive out safely.");
        // With an unknown direction the card must not promise that a gate is opening, so neither
        // gate is mentioned.
        QTest::newRow("valid pass, no direction")
            << gate(true, "Valid", "x", D::unknown)
            << describe(GateNotice::green, I::checkCircle, "Verified", "Your pass is verified.");
        QTest::newRow("valid pass at the in-gate kiosk, the role's direction")
            << gate(true, "Valid", "x", std::nullopt)
            << describe(GateNotice::green, I::checkCircle, "Welcome",
                        "Your pass is verified. The entrance gate is opening - please drive in.");
        QTest::newRow("barrier failed") << gate(false, "BarrierFailed", "did not open", D::entering)
                                        << describe(GateNotice::amber, I::warning, "Gate did not open", "did not open");
        QTest::newRow("already used") << gate(false, "Used", "This pass has already been scanned.", D::entering)
                                      << describe(GateNotice::amber, I::info, "Already scanned",
                                                  "This pass has already been scanned.");
        QTest::newRow("wrong kiosk") << gate(false, "WrongKiosk", "other kiosk", D::entering)
                                     << describe(GateNotice::amber, I::swapHoriz, "Wrong kiosk", "other kiosk");
        // Three different statuses lead to one and the same notice, and each status doubles as its
        // row's name.
        for (const char *status : {"KioskNotCommissioned", "BarrierNotInService", "NotSupportedHere"})
            QTest::newRow(status) << gate(false, status, "m", D::entering)
                                  << describe(GateNotice::amber, I::buildCircleOutlined, "Gate unavailable", "m");
        // "WrongKiosk" in another case is not recognized and falls through to the red notice, the
        // same one that "NetworkError" gets.
        QTest::newRow("status words are exact")
            << gate(false, "wrongkiosk", "m", D::entering) << describe(GateNotice::red, I::cancel, "Not verified", "m");
        QTest::newRow("network failure") << gate(false, "NetworkError", "No answer.", D::entering)
                                         << describe(GateNotice::red, I::cancel, "Not verified", "No answer.");

        // Unlike a valid pass, a card keeps its own message even when the gate opens: only colour,
        // icon and title depend on the status and direction, so "msg" must come through in each
        // row.
        const auto card = [](PortPassGateStatus status, GateDirection direction) {
            return describe(noticeForPortPass(PortPassGateOutcome{status, QStringLiteral("msg")}, direction));
        };
        using S = PortPassGateStatus;
        QTest::newRow("card opened, entering")
            << card(S::opened, D::entering) << describe(GateNotice::green, I::checkCircle, "Welcome", "msg");
        QTest::newRow("card opened, leaving")
            << card(S::opened, D::leaving) << describe(GateNotice::green, I::checkCircle, "Thank you", "msg");
        QTest::newRow("card opened, no direction")
            << card(S::opened, D::unknown) << describe(GateNotice::green, I::checkCircle, "Verified", "msg");
        // A card without entitlement is no error. It gets the blue notice, not a red or amber one.
        QTest::newRow("card not entitled")
            << card(S::notEntitled, D::entering) << describe(GateNotice::blue, I::badge, "Port Pass read", "msg");
        QTest::newRow("driver blocked") << card(S::blocked, D::entering)
                                        << describe(GateNotice::red, I::cancel, "Driver blocked", "msg");
        QTest::newRow("card not found") << card(S::notFound, D::entering)
                                        << describe(GateNotice::red, I::cancel, "Card not recognized", "msg");
        QTest::newRow("lookup unavailable") << card(S::lookupUnavailable, D::entering)
                                            << describe(GateNotice::amber, I::warning, "Cannot check card", "msg");
        QTest::newRow("card gate failed") << card(S::barrierFailed, D::entering)
                                          << describe(GateNotice::amber, I::warning, "Gate did not open", "msg");
        QTest::newRow("not in service") << card(S::notInService, D::entering)
                                        << describe(GateNotice::amber, I::buildCircleOutlined, "Gate unavailable",
                                                    "msg");
        // A kiosk without a role looks to the driver just like one whose barrier is not in
        // service.
        QTest::newRow("no role") << card(S::noRole, D::unknown)
                                 << describe(GateNotice::amber, I::buildCircleOutlined, "Gate unavailable", "msg");
    }

    // Nothing is left to run here; comparing whole lines makes a failure print colour, icon, title
    // and message side by side.
    void noticeOfEachAnswer()
    {
        QFETCH(QString, shown);
        QFETCH(QString, expected);
        QCOMPARE(shown, expected);
    }

    // What a typed read does at each terminal.
    void readsByTerminal_data()
    {
        QTest::addColumn<QString>("terminal");
        QTest::addColumn<QString>("kind"); // pass, card or other
        // The exact list of request paths; an empty list means that the read must stay inside the
        // kiosk.
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("notice"); // the title, empty for none
        QTest::addColumn<QString>("line");   // a gate line that must be written, empty for none

        // The yard's name is filled in per row, in the spelling the terminal was given. With no
        // terminal set, the quotes in the line are empty.
        const QString notScanning =
            "Gate: yard \"%1\" is not a scanning yard - read only, nothing sent, no token consumed and no arm moved";
        // Terminal names match regardless of case and surrounding blanks, so " DUNMARSH " scans
        // just like "Dunmarsh".
        QTest::newRow("pass at the scanning terminal, capitals and blanks")
            << QString(" DUNMARSH ") << "pass" << QStringList{gatePath} << "Welcome" << QString();
        QTest::newRow("card at the scanning terminal")
            << QString("Dunmarsh") << "card" << QStringList{cardPath} << "Port Pass read" << QString();
        QTest::newRow("pass at another terminal")
            << QString("Pellory") << "pass" << QStringList() << QString() << notScanning.arg("Pellory");
        QTest::newRow("card at another terminal")
            << QString("Pellory") << "card" << QStringList() << QString() << notScanning.arg("Pellory");
        QTest::newRow("no terminal yet") << QString() << "card" << QStringList() << QString() << notScanning.arg("");
        // This row needs a scanning terminal: elsewhere the read would be turned away for its yard
        // before its content mattered.
        QTest::newRow("neither a pass nor a card") << QString("Dunmarsh") << "other" << QStringList() << QString()
                                                   << "Gate: read is neither a gate pass nor a card id, ignoring";
    }

    void readsByTerminal()
    {
        QFETCH(QString, terminal);
        QFETCH(QString, kind);
        QFETCH(QStringList, sent);
        QFETCH(QString, notice);
        QFETCH(QString, line);
        // Both answers are in place in each row, so a read sent to the wrong path would be
        // answered and show up in the list of paths instead of failing as a network error.
        _gate->backend.on(gatePath, validPass());
        _gate->backend.on(cardPath, holder("Harbourline Trucking", "HBT"));
        // Replaces the terminal that init has set, before the listener is created.
        AppState::instance()->updateTerminal(terminal);
        GateScanListenerState *state = load();
        QVERIFY(state);

        const QString token = newToken();
        const QString card = newCard();
        // The third kind is valid JSON without a token, so it looks like a pass at first but is
        // neither pass nor card.
        const QString text = kind == "pass"   ? pass(token)
                             : kind == "card" ? card
                                              : QStringLiteral("{\"note\":\"hello\"}");
        read(text);

        if (!notice.isEmpty())
            QTRY_COMPARE(noticeTitle(), notice);
        else
            QVERIFY(_gate->idle()); // a request that must not come would be in flight
        QCOMPARE(pathsOf(_gate->backend), sent);
        // The path alone would not show that the right value was sent, so the body's token, or the
        // card number below, is compared with what was typed.
        if (sent == QStringList{gatePath})
            QCOMPARE(_gate->backend.lastRequest().json().toObject().value("tokenId").toString(), token);
        if (sent == QStringList{cardPath})
            QCOMPARE(_gate->backend.lastRequest().json().toObject().value("portPass").toString(), card);
        // Asks the state itself as well: noticeTitle is also empty when a notice exists but its
        // card has not been drawn.
        if (notice.isEmpty())
            QVERIFY(!state->hasNotice());
        if (!line.isEmpty())
            QVERIFY2(_gate->gateLines().contains(line), qPrintable(_gate->gateLines().join('\n')));
        // The controllers never heard of a read at a terminal without scanning.
        if (sent.isEmpty())
            QVERIFY(_gate->gateLines("Gate pass: ").isEmpty() && _gate->gateLines("PortPass: ").isEmpty());
    }

    // The entitled company's card at the in-gate kiosk opens the entrance arm: green
    // "Welcome" over the whole screen, in the overlay.
    void entitledCardOpensTheArm()
    {
        // This company is entitled to the gate, so unlike in the other card tests the lookup is
        // followed by a call to the exchange.
        _gate->backend.on(cardPath, holder("Qorb Drayage", "QORB"));
        GateScanListenerState *state = load();
        QVERIFY(state);
        read(newCard());
        QTRY_VERIFY(state->hasNotice());
        QCOMPARE(describe(state->notice()), describe(GateNotice::green, GateNoticeIcon::checkCircle, "Welcome",
                                                     "The entrance gate is opening - please drive in."));
        // Waited for separately, because the green notice does not wait for the exchange.
        QTRY_COMPARE(_gate->originatedChannel(), QStringLiteral("PJSIP/KELM_507"));
        QQuickItem *card = _rig->find("gateNoticeCard");
        QVERIFY(card);
        // The card belongs to the overlay item, not to the listener. The overlay item in turn has
        // been moved into the scene's "layer", which is how the card can cover the whole screen
        // from inside a small loader.
        QCOMPARE(card->parentItem()->parentItem(), _rig->find("gateScanOverlay"));
        QCOMPARE(_rig->find("gateScanOverlay")->parentItem(), _rig->find("layer"));
        QCOMPARE(card->width(), 1600.0);
        QCOMPARE(_rig->find("gateNoticeMessage")->property("text").toString(),
                 QStringLiteral("The entrance gate is opening - please drive in."));
    }

    void armFailureTurnsGreenToAmber()
    {
        // The exchange refuses the call while the backend accepts the pass, so the failure comes
        // only after the driver has seen the green notice.
        _gate->exchange.setOriginateOutcome(FakeExchange::OriginateOutcome::failure);
        _gate->backend.on(gatePath, validPass());
        GateScanListenerState *state = load();
        QVERIFY(state);
        QStringList shown;
        // Connected before the read, so the first notice is not missed. Each change adds one
        // entry, and a cleared notice would add "none".
        connect(state, &GateScanListenerState::noticeChanged, this,
                [&] { shown << (state->hasNotice() ? describe(state->notice()) : QStringLiteral("none")); });
        read(pass(newToken()));
        // Exactly two changes: amber takes the place of green directly, without a moment in which
        // no notice shows.
        QTRY_COMPARE(shown.size(), 2);
        QCOMPARE(shown, (QStringList{
                            describe(GateNotice::green, GateNoticeIcon::checkCircle, "Welcome",
                                     "Your pass is verified. The entrance gate is opening - please drive in."),
                            describe(GateNotice::amber, GateNoticeIcon::warning, "Gate did not open",
                                     "Your pass is verified, but the entrance gate did not open. Please see the "
                                     "gate attendant."),
                        }));
        QTRY_COMPARE(noticeTitle(), QStringLiteral("Gate did not open"));
    }

    // A notice lasts 10 s; a newer one replaces it with its own 10 s; "OK" clears it; a tap
    // beside the card reaches the page below and leaves it.
    void noticeTime()
    {
        GateScanListenerState *state = load();
        QVERIFY(state);
        // A pass for the other kiosk is answered at once, without the backend.
        read(pass(newToken(), "OUT-GATE"));
        QTRY_COMPARE(noticeTitle(), QStringLiteral("Wrong kiosk"));

        // At 8000 ms the first notice has 2000 ms left when the card is read.
        _clock->advance(8000);
        _gate->backend.on(cardPath, holder("Harbourline Trucking", "HBT"));
        read(newCard());
        QTRY_COMPARE(noticeTitle(), QStringLiteral("Port Pass read"));
        // By now 8000 + 9999 = 17999 ms have passed since the first notice, well beyond its own
        // end at 10000. The title is still there only if the second notice has replaced the first
        // one's timer.
        _clock->advance(9999);
        QCOMPARE(noticeTitle(), QStringLiteral("Port Pass read"));
        // The last millisecond completes the second notice's own 10000.
        _clock->advance(1);
        QTRY_COMPARE(noticeTitle(), QString());
        QVERIFY(!state->hasNotice());

        read(pass(newToken(), "OUT-GATE"));
        QTRY_COMPARE(noticeTitle(), QStringLiteral("Wrong kiosk"));
        // The point lies outside the card's frame, so the tap belongs to the touch area below and
        // the count rises to 1.
        _rig->tapAt(QPointF(20, 20));
        QCOMPARE(_rig->find("root")->property("tapsBelow").toInt(), 1);
        QCOMPARE(noticeTitle(), QStringLiteral("Wrong kiosk"));
        QVERIFY(_rig->tap("gateNoticeOk"));
        QTRY_COMPARE(noticeTitle(), QString());
        // Still 1: the tap on "OK" was taken by the card and did not fall through to the page as
        // well.
        QCOMPARE(_rig->find("root")->property("tapsBelow").toInt(), 1);
        // Cleared by hand, its timer is gone too: a later notice gets its own 10 s.
        read(pass(newToken(), "OUT-GATE"));
        QTRY_COMPARE(noticeTitle(), QStringLiteral("Wrong kiosk"));
        _clock->advance(9999);
        QCOMPARE(noticeTitle(), QStringLiteral("Wrong kiosk"));
    }

    // Moving to a terminal without scanning removes the notice at once and cuts the
    // controllers off; moving back connects them again.
    void terminalChangeDetaches()
    {
        _gate->backend.on(cardPath, holder("Harbourline Trucking", "HBT"));
        GateScanListenerState *state = load();
        QVERIFY(state);
        read(newCard());
        QTRY_COMPARE(noticeTitle(), QStringLiteral("Port Pass read"));

        AppState::instance()->updateTerminal(QStringLiteral("Pellory"));
        // Checked without waiting: the state must have let go by the time updateTerminal returns.
        // Only the card on screen may take a little longer, hence the QTRY after it.
        QVERIFY(!state->scanning());
        QVERIFY(!state->hasNotice());
        QTRY_COMPARE(noticeTitle(), QString());
        QCOMPARE(_rig->find("gateDebugPanel")->property("terminal").toString(), QStringLiteral("Pellory"));
        // Forgets the lookup of the first card, so that the list can be expected to be empty after
        // the next two reads.
        _gate->backend.clearRequests();
        read(newCard());
        read(pass(newToken()));
        // Silence cannot be waited for with a QTRY, which would succeed at once. Waiting for the
        // gate to be idle gives an unwanted request the chance to show up first.
        QVERIFY(_gate->idle());
        QVERIFY(_gate->backend.requests().isEmpty());
        QVERIFY(!state->hasNotice());

        AppState::instance()->updateTerminal(QStringLiteral("Dunmarsh"));
        QVERIFY(state->scanning());
        // Needs a new card number: the one answered before would be kept quiet and prove nothing.
        read(newCard());
        QTRY_COMPARE(noticeTitle(), QStringLiteral("Port Pass read"));
    }

    // An answer that comes after the chooser has gone is not shown and harms nothing; the
    // arm of a valid pass still opens.
    void lateAnswerAfterTheChooserHasGone()
    {
        // The delay of 150 ms leaves room to remove the listener between the request and its
        // answer.
        _gate->backend.on(gatePath, validPass().delayed(150));
        GateScanListenerState *state = load();
        QVERIFY(state);
        read(pass(newToken()));
        // The request must have arrived before the listener is unloaded. Otherwise the test could
        // pass without any answer being under way.
        QVERIFY(_gate->backend.waitForRequests(1));
        _rig->find("place")->setProperty("active", false);
        // A Loader deletes its item through the event loop, so the listener may live on for a
        // moment.
        QTRY_VERIFY(!_rig->find("gateScanListener"));
        QTRY_COMPARE(_gate->originatedChannel(), QStringLiteral("PJSIP/KELM_507"));
        // The call to the exchange has to run to its end first; only then does the lack of a card
        // mean that none is coming.
        QTRY_VERIFY(!BarrierController::instance().isBusy());
        QVERIFY(!_rig->find("gateNoticeCard"));
        // The overlay item was moved out of the loader's tree into the layer, so it could be left
        // behind when the listener goes. The layer must be empty again.
        QVERIFY(_rig->find("layer")->childItems().isEmpty());
    }

    // A chooser that goes away after a newer one has connected leaves the newer one its
    // answers.
    void olderListenerLeavesTheNewerOneConnected()
    {
        _gate->backend.on(cardPath, holder("Harbourline Trucking", "HBT"));
        QVERIFY(load());
        // Both listeners exist for a while, the second having connected last, before the first one
        // is unloaded.
        _rig->find("secondPlace")->setProperty("active", true);
        QTRY_VERIFY(_rig->find("secondPlace")->property("item").value<QQuickItem *>());
        _rig->find("place")->setProperty("active", false);
        // Taken from its own loader, since both listeners carry the same object name and a search
        // by name might return the older one.
        auto *second = _rig->find("secondPlace")->property("item").value<QQuickItem *>();
        auto *state = second->property("state").value<GateScanListenerState *>();
        // Without an overlay the listener cannot show anything, so the read waits for it just as
        // load does for the first one.
        QTRY_VERIFY(state->overlay());
        read(newCard());
        QTRY_VERIFY(state->hasNotice());
        QCOMPARE(state->notice().title(), QStringLiteral("Port Pass read"));
    }

    // The chooser itself: only its tiles view scans. In registration and reprint the card
    // reader types into the focused field like a keyboard, Enter included, and nothing
    // reaches the gate.
    void scanningOnlyWhileTheTilesShow_data()
    {
        QTest::addColumn<QString>("view");
        QTest::newRow("tiles") << "tiles";
        QTest::newRow("registration") << "registration";
        QTest::newRow("reprint") << "reprint";
    }

    void scanningOnlyWhileTheTilesShow()
    {
        QFETCH(QString, view);
        FakePosition position;
        UpdateServiceScope update;
        ChooseServiceState::setClock(_clock.get());
        // The guard also runs when a failing check leaves the function early, so the chooser's
        // static clock pointer never outlives the clock that cleanup deletes.
        const auto restore = qScopeGuard([] { ChooseServiceState::setClock(nullptr); });
        _gate->backend.on(cardPath, holder("Harbourline Trucking", "HBT"));
        _rig = std::make_unique<ScreenRig>();
        // A text field stands beside the chooser to play the focused input. It counts each Enter
        // that reaches it, which tells a read caught by the scanner from one that was plain
        // typing.
        QVERIFY2(_rig->h.loadItem(R"(
            Item {
                id: root
                objectName: "root"
                width: 1600; height: 900
                property Item overlay: layer
                property int accepted: 0
                ChooseService { anchors.fill: parent; anchors.topMargin: 60 }
                TextInput {
                    objectName: "field"; width: 400; height: 40
                    onAccepted: root.accepted++
                }
                Item { id: layer; objectName: "layer"; anchors.fill: parent; z: 5 }
            })"),
                 qPrintable(_rig->h.errors()));
        QVERIFY(QTest::qWaitForWindowExposed(_rig->window()));
        auto *chooser = _rig->find("chooseService")->property("state").value<ChooseServiceState *>();
        QVERIFY(chooser);
        // The chooser's first fetch must be over, or its request could arrive after the list is
        // cleared below.
        QTRY_VERIFY(!chooser->fetching());
        if (view == "registration")
            chooser->_showDriverRegistration();
        else if (view == "reprint")
            chooser->_showPrintReceipts();
        // The wedge is the part that listens to the keys. It has to disappear with the tiles, not
        // just ignore what it hears.
        QTRY_COMPARE(bool(_rig->find("scannerWedge")), view == "tiles");
        if (view == "tiles")
            QTRY_VERIFY(_rig->find("gateScanListener")->property("state").value<GateScanListenerState *>()->overlay());
        // The registration screen puts the focus into its card field after its first frame:
        // let it, before the test's field takes it.
        if (view == "registration")
            QTRY_VERIFY(_rig->find("cardReaderField") && _rig->find("cardReaderField")->hasActiveFocus());
        QQuickItem *field = _rig->find("field");
        field->forceActiveFocus();
        // Opening the views may have sent requests and written lines of their own; from here on
        // both records concern the read alone.
        _gate->backend.clearRequests();
        _gate->log.clear();

        const QString card = newCard();
        read(card);
        // True in each view: even while scanning, the characters still reach the focused field,
        // and only the Enter is held back.
        QCOMPARE(field->property("text").toString(), card);
        if (view == "tiles") {
            // The read's Enter went no further; the lookup went out and its notice shows.
            QTRY_COMPARE(noticeTitle(), QStringLiteral("Port Pass read"));
            QCOMPARE(_rig->find("root")->property("accepted").toInt(), 0);
            QCOMPARE(pathsOf(_gate->backend), QStringList{cardPath});
        } else {
            QCOMPARE(_rig->find("root")->property("accepted").toInt(), 1);
            QVERIFY(_gate->idle());
            // Looks for the card lookup only, so a request that the registration or reprint screen
            // makes for itself does not fail the test.
            QVERIFY(!pathsOf(_gate->backend).contains(cardPath));
            QVERIFY(_gate->gateLines().isEmpty());
            // Not even a connection to the exchange was opened, let alone a call made.
            QVERIFY(!_gate->exchange.connectionCount());
        }
    }

    // In the kiosk's own frame the notice lies over the whole canvas, top bar included,
    // in the application's overlay.
    void noticeCoversTheKioskScreen()
    {
        FakePosition position;
        UpdateServiceScope update;
        ChooseServiceState::setClock(_clock.get());
        const auto restore = qScopeGuard([] { ChooseServiceState::setClock(nullptr); });
        _gate->backend.on(cardPath, holder("Harbourline Trucking", "HBT"));
        _rig = std::make_unique<ScreenRig>();
        // Loads the kiosk's complete window instead of a small scene, so the listener has to find
        // the application's own overlay.
        QVERIFY2(_rig->h.loadWindow(), qPrintable(_rig->h.errors()));
        QVERIFY(QTest::qWaitForWindowExposed(_rig->window()));
        QTRY_VERIFY(_rig->find("gateScanListener"));
        auto *state = _rig->find("gateScanListener")->property("state").value<GateScanListenerState *>();
        QTRY_COMPARE(state->overlay(), _rig->find("appOverlay"));
        // The busy scrim of the chooser's list refresh lies above everything: let it go.
        QTRY_VERIFY(!LoadingOverlay::instance()->busy() && !update.service->isBusy());

        read(newCard());
        QTRY_COMPARE(noticeTitle(), QStringLiteral("Port Pass read"));
        QQuickItem *card = _rig->find("gateNoticeCard");
        // Measured in the coordinates of "myApp", so the expected 1600x900 holds even if the
        // window shows the canvas at another scale.
        const QRectF covered = card->mapRectToItem(_rig->find("myApp"), QRectF(0, 0, card->width(), card->height()));
        QCOMPARE(covered, QRectF(0, 0, 1600, 900));
        // Covering the same area is not enough: the overlay must also be stacked above the
        // navigation.
        QVERIFY(_rig->find("appOverlay")->z() > _rig->find("navigationHelper")->z());
        // Drawn: the card's blue frame on top of the chooser.
        QVERIFY(_rig->h.waitForFrame());
        const QImage image = _rig->h.grab();
        Screenshot::save(image, QStringLiteral("gate_notice_over_chooser"));
        QQuickItem *frame = _rig->find("gateNoticeFrame");
        // One pixel inside the left edge at half height is the frame's border; the 5x5 square
        // around it allows for rounding and scaling.
        const QPointF edge = frame->mapToScene(QPointF(1, frame->height() / 2));
        QVERIFY(Screenshot::containsColor(image, QRect(edge.toPoint() - QPoint(2, 2), QSize(5, 5)),
                                          QColor(GateNotice::blue)));
    }

private:
    // Puts a new window with the scene in place of any earlier one and returns the listener's
    // state, or null if loading, exposing or finding the overlay fails. Each caller checks for
    // null before it types, as keys sent to a half-built window would be lost.
    GateScanListenerState *load()
    {
        _rig = std::make_unique<ScreenRig>();
        if (!_rig->h.loadItem(kScene) || !QTest::qWaitForWindowExposed(_rig->window()))
            return nullptr;
        QQuickItem *listener = _rig->find("gateScanListener");
        auto *state = listener ? listener->property("state").value<GateScanListenerState *>() : nullptr;
        // Notices show once the overlay is found, after the first frame.
        if (!state || !QTest::qWaitFor([state] { return state->overlay() != nullptr; }, 3000))
            return nullptr;
        return state;
    }

    // A scanner read: the characters in one burst (no time passes on the clock), then Enter.
    void read(const QString &text)
    {
        Typing::type(_rig->window(), text);
        // Enter is what ends a read: until it comes the characters are just typing.
        QTest::keyClick(_rig->window(), Qt::Key_Return);
    }

    // The title of the notice card on screen, empty without one.
    QString noticeTitle() const
    {
        // Asks for visibility too, so a card that exists but is hidden counts as no notice. It
        // also copes with a test that has not built a window yet.
        QQuickItem *title = _rig ? _rig->find("gateNoticeTitle") : nullptr;
        return title && title->isVisible() ? title->property("text").toString() : QString();
    }

    // Members are destroyed in reverse order, so even without cleanup the window would go first,
    // then the clock it uses and the fake gate last.
    std::unique_ptr<GateFixture> _gate;
    std::unique_ptr<ManualClock> _clock;
    std::unique_ptr<ScreenRig> _rig;
};

QTEST_MAIN(TestGateScanListener)
#include "tst_gate_scan_listener.moc"
