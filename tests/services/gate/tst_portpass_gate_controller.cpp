// Port-pass card taps against a real backend server and a real manager-interface server
// on loopback, with time on a hand-driven clock: the lookup, the entitlement, the arm, the
// announced outcome and what keeps a card quiet.
#include "barrier_config.h"
#include "barrier_controller.h"
#include "clock.h"
#include "gate_backend.h"
#include "gate_fixture.h"
#include "json_util.h"
#include "portpass_gate_controller.h"
#include "portpass_lookup_api.h"

#include <QJsonObject>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>
#include <memory>

// The data tables of this file carry the kiosk role and the outcome status as columns, and QTest
// needs a declared meta type for both.
Q_DECLARE_METATYPE(KioskRole)
Q_DECLARE_METATYPE(PortPassGateStatus)

namespace {
// Passed to the fixture in init(), which looks for them in the log at the end of every row. The
// odd wording rules out a chance match.
const QString secret = QStringLiteral("arm-secret-canary-4410");
const QString toneCode = QStringLiteral("w5#w");
// The card used by most tests. Where a log line has to name it, it may show the last four
// characters only: ****0234.
const QString card = QStringLiteral("PP100234");
// A card number between the start and end signs of the reader, ";" and "?". A line that held the
// framed text would hold the bare 45128731 too, so the one canary for the bare number covers both
// forms.
const QString framedCard = QStringLiteral(";45128731?");
// What the lookup answer says of the holder: no log line may hold them either.
const QString licence = QStringLiteral("L7730412");
const QString phone = QStringLiteral("6045550142");

// Falls back to Undefined for text that does not parse, so a broken literal in a table shows up as
// an odd backend answer and not as an error at this place.
QJsonValue js(const char *text)
{
    return Json::parse(QByteArray(text)).value_or(QJsonValue(QJsonValue::Undefined));
}

// A complete answer for a known card. The parts that decide the outcome are parameters; the
// licence and phone number are in it every time, so each test that uses it also checks that
// neither is logged.
FakeResponse holder(const QString &company, const QString &code, bool blocked = false)
{
    return FakeResponse::json(
        QJsonObject{{"success", true},
                    {"data", QJsonObject{{"isDriverBlocked", blocked},
                                         {"userData", QJsonObject{{"id", "d-1001"},
                                                                  {"firstName", "Amrit"},
                                                                  {"lastName", "Sandhu"},
                                                                  {"driverLicenseNumber", licence},
                                                                  {"phoneNumber", phone},
                                                                  {"company", company},
                                                                  {"companyCode", code}}}}}});
}

// The code alone would be enough for entitlement. The company name does not contain it as a word,
// so this holder is not let in by name.
FakeResponse entitled()
{
    return holder("Qorb Drayage", "QORB");
}

// The backend's way of saying that no one holds the card: a normal answer with "success" false. It
// must be told apart from an HTTP error, which says nothing about the card.
FakeResponse nobody()
{
    return FakeResponse::json(js(R"({"success":false,"messages":"No driver is registered for this port pass."})"));
}
} // namespace

// The tests go from the inside out: first the lookup alone, then the entitlement rule on a
// hand-made lookup, then whole taps through the controller. A failure in an early test usually
// explains those after it.
class TestPortPassGateController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void lookupReadsTheAnswer_data();
    void lookupReadsTheAnswer();
    void entitlementGoesByCode_data();
    void entitlementGoesByCode();
    void tapsGiveTheirOutcome_data();
    void tapsGiveTheirOutcome();
    void framedCardIsAskedAgainUnframed_data();
    void framedCardIsAskedAgainUnframed();
    void answeredCardStaysQuiet_data();
    void answeredCardStaysQuiet();
    void tapsWhileACardIsHandledAreIgnored();
    void armFollowsTheKioskIdentity();

private:
    // Waits for the whole handling of a card. The controller announces a tap after the arm call
    // has ended, so the result of the arm is already in the outcome when this returns.
    void tap(const QString &text) { QCoro::waitFor(_controller->submit(text)); }
    QStringList portPassLines() const { return _gate->gateLines(QStringLiteral("PortPass: ")); }
    // The card texts in the order the backend received them. A request without a portPass field
    // gives an empty entry instead of being left out, so the count still tells the number of
    // requests.
    QStringList askedCards() const
    {
        QStringList out;
        for (const FakeRequest &r : _gate->backend.requests())
            out << r.json().toObject().value("portPass").toString();
        return out;
    }

    // Declared in the order of dependence: the controller uses the clock and the servers, and as
    // the later member it is destroyed before them.
    std::unique_ptr<GateFixture> _gate;
    std::unique_ptr<ManualClock> _clock;
    std::unique_ptr<PortPassGateController> _controller;
    QList<PortPassGateOutcome> _outcomes;
};

void TestPortPassGateController::initTestCase()
{
    // Without this rule a missing line could simply mean that its category was switched off, and
    // the search for canaries would prove little.
    QLoggingCategory::setFilterRules(QStringLiteral("kiosk.*.debug=true"));
}

void TestPortPassGateController::init()
{
    _gate = std::make_unique<GateFixture>(secret, toneCode);
    // A card id is a credential: no line holds a whole one.
    _gate->canaries = {card, "45128731", licence, phone};
    // The clock is replaced while no controller exists, since cleanup() has already reset it. The
    // controller keeps the plain pointer, so the clock must live at least as long.
    _clock = std::make_unique<ManualClock>();
    _controller = std::make_unique<PortPassGateController>(_clock.get());
    _outcomes.clear();
    _controller->setOnResult([this](const PortPassGateOutcome &o) { _outcomes << o; });
}

void TestPortPassGateController::cleanup()
{
    // The verdict is only stored here. Checking it at once would return on failure and skip the
    // two resets, and the servers would stay up into the next row.
    const QString problem = _gate->finish();
    _controller.reset();
    _gate.reset();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// The lookup has three kinds of result: a holder, no holder, and no usable answer. The last sets
// "unavailable" and leaves everything else empty, so that a backend in trouble is not taken for an
// unknown card.
void TestPortPassGateController::lookupReadsTheAnswer_data()
{
    QTest::addColumn<FakeResponse>("response");
    QTest::addColumn<QStringList>("lookup"); // found, blocked, company, code, name, unavailable
    QTest::addColumn<QStringList>("lines");

    const QStringList unavailable{"no", "no", "", "", "", "yes"};
    // The names come with stray blanks, " Amrit" and "Sandhu ", and have to join to "Amrit Sandhu"
    // with one blank between.
    QTest::newRow("holder found") << FakeResponse::json(
                                         js(R"({"success":true,"data":{"isDriverBlocked":false,"userData":{
               "firstName":" Amrit","lastName":"Sandhu ","company":"Qorb Drayage","companyCode":"QORB"}}})"))
                                  << QStringList{"yes", "no", "Qorb Drayage", "QORB", "Amrit Sandhu", "no"}
                                  << QStringList();
    // null reads as an empty text and the number 42 as "42". With no first name the full name is
    // "Sandhu", without a blank in front.
    QTest::newRow("blocked holder, numbers and nulls as text")
        << FakeResponse::json(js(R"({"success":true,"data":{"isDriverBlocked":true,"userData":{
               "firstName":null,"lastName":"Sandhu","company":null,"companyCode":42}}})"))
        << QStringList{"yes", "yes", "", "42", "Sandhu", "no"} << QStringList();
    // The flag has to be a JSON true. The row also shows that an empty userData object still
    // counts as a holder found.
    QTest::newRow("blocked as a text is not blocked")
        << FakeResponse::json(js(R"({"success":true,"data":{"isDriverBlocked":"true","userData":{}}})"))
        << QStringList{"yes", "no", "", "", "", "no"} << QStringList();
    // The block flag stands beside the holder record and is read without it: not found, yet
    // blocked.
    QTest::newRow("no holder record") << FakeResponse::json(js(R"({"success":true,"data":{"isDriverBlocked":true}})"))
                                      << QStringList{"no", "yes", "", "", "", "no"} << QStringList();
    QTest::newRow("success false") << nobody() << QStringList{"no", "no", "", "", "", "no"} << QStringList();
    // "success" has to be a JSON true as well. Otherwise the data is not looked at, and the
    // company stays empty although the answer names one.
    QTest::newRow("success as a text") << FakeResponse::json(js(
                                              R"({"success":"true","data":{"userData":{"company":"Qorb Drayage"}}})"))
                                       << QStringList{"no", "no", "", "", "", "no"} << QStringList();
    // The body is the same kind of refusal as for an unknown card, but the HTTP status comes first
    // and makes it "unavailable".
    QTest::newRow("status 404") << FakeResponse::json(js(R"({"success":false})"), 404) << unavailable
                                << QStringList{"PortPass: lookup returned HTTP 404"};
    // A readable answer of the wrong shape is unavailable too, but writes no line, unlike the text
    // that is not JSON in the next row.
    QTest::newRow("a JSON list") << FakeResponse::json(js(R"([{"success":true}])")) << unavailable << QStringList();
    QTest::newRow("no JSON") << FakeResponse::raw(200, "text/plain", "OK") << unavailable
                             << QStringList{"PortPass: lookup failed: the answer is not JSON"};
    QTest::newRow("backend stalls past the deadline")
        << FakeResponse::neverAnswer() << unavailable
        << QStringList{"PortPass: lookup failed: timed out: no complete answer within 300 ms"};
}

void TestPortPassGateController::lookupReadsTheAnswer()
{
    QFETCH(FakeResponse, response);
    QFETCH(QStringList, lookup);
    QFETCH(QStringList, lines);
    // Applies to the row that gets no answer; its log line has to name the same 300 ms.
    GateBackend::setDeadlineMs(300);
    _gate->backend.on("Auth/TerminalAccess", response);
    // Calls the lookup function directly. No controller takes part, so neither the quiet period
    // nor the role can influence the result.
    const PortPassLookup l = QCoro::waitFor(lookupPortPass(card));
    auto yes = [](bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); };
    // All fields go into one list, with the flags as words, so a failing row shows which field
    // differs. The extra parentheses keep the preprocessor from splitting the braces at their
    // commas into several macro arguments.
    QCOMPARE((QStringList{yes(l.found), yes(l.blocked), l.company, l.companyCode, l.driverName, yes(l.unavailable)}),
             lookup);
    QCOMPARE(portPassLines(), lines);

    const FakeRequest request = _gate->backend.lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QStringLiteral("Auth/TerminalAccess"));
    // The card is the whole body of the request, in this case as given, without framing.
    QCOMPARE(request.json(), QJsonValue(QJsonObject{{"portPass", card}}));
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + BackendScope::credential);
    QCOMPARE(request.header("Accept"), QByteArray("application/json"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
}

// A company code that is not blank decides alone, compared without case and outer blanks. The name
// is searched only when the code is blank, and there QORB must stand as a word of its own:
// "(qorb)" counts, "QORBITAL" does not.
void TestPortPassGateController::entitlementGoesByCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("company");
    QTest::addColumn<bool>("entitled");
    QTest::newRow("the code") << "QORB"
                              << "Qorb Drayage" << true;
    QTest::newRow("the code in lower case, blanks around") << " qorb "
                                                           << "" << true;
    QTest::newRow("the code, whatever the name") << "QORB"
                                                 << "Harbourline Trucking" << true;
    QTest::newRow("no code, the code as a word of the name") << ""
                                                             << "QORB TRUCKING LTD" << true;
    QTest::newRow("no code, the code between punctuation") << "  "
                                                           << "Harbour (qorb) Ltd" << true;
    QTest::newRow("no code, the code inside a longer word") << ""
                                                            << "QORBITAL FREIGHT" << false;
    // An underscore belongs to the word, as a letter would, so "QORB_FREIGHT" is one long word.
    QTest::newRow("no code, the code before an underscore") << ""
                                                            << "QORB_FREIGHT" << false;
    // The other company's code has the last word. A name that mentions QORB as a customer must not
    // open the arm.
    QTest::newRow("another code, a name holding the code") << "HBT"
                                                           << "HBT hauls for QORB" << false;
    QTest::newRow("another code, the entitled company's name") << "HBT"
                                                               << "Qorb Drayage" << false;
    // Two blanks must not count as a match with anything.
    QTest::newRow("neither") << ""
                             << "" << false;
}

void TestPortPassGateController::entitlementGoesByCode()
{
    QFETCH(QString, code);
    QFETCH(QString, company);
    QFETCH(bool, entitled);
    // No server and no controller: the rule works on the fields of the lookup alone, so they are
    // filled in by hand.
    PortPassLookup l;
    l.found = true;
    l.companyCode = code;
    l.company = company;
    QCOMPARE(l.worksFor(), entitled);
}

// The rows follow the decisions in turn: is the answer usable, is there a holder, is the driver
// blocked, is the company entitled, does this kiosk have an arm that works, and did the arm open.
// An empty channel means that no call was placed.
void TestPortPassGateController::tapsGiveTheirOutcome_data()
{
    QTest::addColumn<KioskRole>("role");
    QTest::addColumn<bool>("station");
    QTest::addColumn<bool>("exchangeRefuses");
    QTest::addColumn<FakeResponse>("lookup");
    QTest::addColumn<PortPassGateStatus>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("line"); // the last PortPass line begins with it
    QTest::addColumn<QString>("channel");
    using S = PortPassGateStatus;

    QTest::newRow("entitled driver at the in-gate kiosk")
        << KioskRole::ingate << true << false << entitled() << S::opened
        << "The entrance gate is opening - please drive in."
        << "PortPass: Amrit Sandhu of Qorb Drayage may open Entrance ZUN Arm - raising it"
        << "PJSIP/KELM_507";
    QTest::newRow("entitled driver at the out-gate kiosk")
        << KioskRole::outgate << true << false << entitled() << S::opened
        << "The exit gate is opening - please drive out safely."
        << "PortPass: Amrit Sandhu of Qorb Drayage may open Exit Arm ZUN - raising it"
        << "PJSIP/KELM_508";
    QTest::newRow("entitled by name, no code")
        << KioskRole::ingate << true << false << holder("QORB TRUCKING LTD", "") << S::opened
        << "The entrance gate is opening - please drive in."
        << "PortPass: Amrit Sandhu of QORB TRUCKING LTD may open Entrance ZUN Arm - raising it"
        << "PJSIP/KELM_507";
    // The holder has the entitled code as well, so the row shows that a block outweighs it.
    QTest::newRow("blocked driver of the entitled company")
        << KioskRole::ingate << true << false << holder("Qorb Drayage", "QORB", true) << S::blocked
        << "This driver is blocked. Please see the gate attendant."
        << "PortPass: Amrit Sandhu is blocked"
        << "";
    // Not an error for the driver: the message leads on to the kiosk's other services instead of
    // to the attendant.
    QTest::newRow("company not entitled") << KioskRole::ingate << true << false << holder("Harbourline Trucking", "HBT")
                                          << S::notEntitled << "Please choose a service to continue."
                                          << "PortPass: Harbourline Trucking is not entitled to open an arm by tapping"
                                          << "";
    QTest::newRow("another company whose name holds the code")
        << KioskRole::ingate << true << false << holder("HBT hauls for QORB", "HBT") << S::notEntitled
        << "Please choose a service to continue."
        << "PortPass: HBT hauls for QORB is not entitled to open an arm by tapping"
        << "";
    // The log shows the card masked down to its last four characters, PP100234 as ****0234.
    QTest::newRow("unknown card") << KioskRole::ingate << true << false << nobody() << S::notFound
                                  << "Card not recognized. Please see the gate attendant."
                                  << "PortPass: no driver holds card ****0234"
                                  << "";
    QTest::newRow("lookup unavailable") << KioskRole::ingate << true << false
                                        << FakeResponse::json(js(R"({"success":false})"), 500) << S::lookupUnavailable
                                        << "Could not check this card. Please see the gate attendant."
                                        << "PortPass: lookup returned HTTP 500"
                                        << "";
    // The card is looked up even though this kiosk has no arm. The line therefore can say that the
    // company is entitled and that the missing role is what stopped it.
    QTest::newRow("kiosk without role")
        << KioskRole::none << true << false << entitled() << S::noRole
        << "This kiosk cannot open the gate. Please see the gate attendant."
        << "PortPass: Qorb Drayage is entitled, but no kiosk role: no kiosk addresses configured"
        << "";
    QTest::newRow("arm without a working station")
        << KioskRole::ingate << false << false << entitled() << S::notInService
        << "The entrance gate is not in service right now. Please see the gate attendant."
        << "PortPass: Qorb Drayage is entitled, but Entrance ZUN Arm (KELM_507) has no working station yet"
        << "";
    // The one failing row that reaches the exchange: the login is tried and rejected, so there is
    // a connection but no channel.
    QTest::newRow("exchange refuses") << KioskRole::outgate << true << true << entitled() << S::barrierFailed
                                      << "The exit gate did not open. Please see the gate attendant."
                                      << "PortPass: Exit Arm ZUN (KELM_508): failed - AMI login rejected"
                                      << "";
}

void TestPortPassGateController::tapsGiveTheirOutcome()
{
    QFETCH(KioskRole, role);
    QFETCH(bool, station);
    QFETCH(bool, exchangeRefuses);
    QFETCH(FakeResponse, lookup);
    QFETCH(PortPassGateStatus, status);
    QFETCH(QString, message);
    QFETCH(QString, line);
    QFETCH(QString, channel);
    GateFixture::setRole(role);
    // Comes after setRole(), since a change of role gives the controller the arm of that role and
    // would replace this one. The false marks the arm as having no working station.
    if (!station)
        _controller->setArm(
            BarrierConfig::makeArm(QStringLiteral("KELM_507"), QStringLiteral("Entrance ZUN Arm"), false));
    if (exchangeRefuses)
        _gate->exchange.rejectLogins();
    _gate->backend.on("Auth/TerminalAccess", lookup);

    // The blank in front and the line end behind come from the reader. They are cut off before the
    // lookup, as the check on askedCards() shows.
    tap(" " + card + "\r\n");
    QCOMPARE(_outcomes.size(), 1);
    QCOMPARE(_outcomes[0].status, status);
    QCOMPARE(_outcomes[0].message, message);
    QCOMPARE(askedCards(), QStringList{card});
    const QStringList lines = portPassLines();
    // Compared by its beginning, because the end of the line may carry more than the table states.
    // Earlier lines are allowed too.
    QVERIFY2(!lines.isEmpty() && lines.last().startsWith(line), qPrintable(lines.join('\n')));
    QVERIFY(_gate->idle());
    // No polling is needed: the outcome is announced after the arm call, so the channel is settled
    // by now.
    QCOMPARE(_gate->originatedChannel(), channel);
    // A refused login does connect, so the count is checked just for the rows that must stop
    // before the exchange.
    if (channel.isEmpty() && !exchangeRefuses)
        QCOMPARE(_gate->exchange.connectionCount(), 0);
}

// A card read with framing is looked up as read. Only a clear "no driver" leads to a second lookup
// without the framing; an unavailable backend does not, because it has not said that the card is
// unknown.
void TestPortPassGateController::framedCardIsAskedAgainUnframed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<FakeResponse>("first");
    QTest::addColumn<FakeResponse>("second"); // the answer for any other text
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<PortPassGateStatus>("status");
    QTest::addColumn<QStringList>("lines");
    using S = PortPassGateStatus;
    const FakeResponse down = FakeResponse::json(js(R"({"success":false})"), 503);
    // The masking leaves the framing signs visible, ";****8731?", so the two forms can be told
    // apart in the log while the number stays hidden.
    const QString again =
        QStringLiteral("PortPass: ;****8731? matched no driver - asking again as ****8731, without the reader framing");

    // When the second form is found the tap goes on as normal, and an extra line records for the
    // maintainers which form the backend keeps.
    QTest::newRow("held unframed") << framedCard << nobody() << entitled() << QStringList{framedCard, "45128731"}
                                   << S::opened
                                   << QStringList{again,
                                                  "PortPass: the backend holds this card UNFRAMED. Q2 answered: send "
                                                  "****8731, not ;****8731?",
                                                  "PortPass: Amrit Sandhu of Qorb Drayage may open Entrance ZUN Arm - "
                                                  "raising it"};
    QTest::newRow("unframed unknown too")
        << framedCard << nobody() << nobody() << QStringList{framedCard, "45128731"} << S::notFound
        << QStringList{again, "PortPass: no driver holds card ;****8731?"};
    // The backend did answer once, with no driver. The failed second lookup adds its own line but
    // does not turn the result into lookupUnavailable.
    QTest::newRow("unframed retry unavailable: the first answer stands")
        << framedCard << nobody() << down << QStringList{framedCard, "45128731"} << S::notFound
        << QStringList{again, "PortPass: lookup returned HTTP 503", "PortPass: no driver holds card ;****8731?"};
    // The second answer would be "no driver". It must not be asked for, so one request is expected
    // and the arm opens.
    QTest::newRow("framed read held as read")
        << framedCard << entitled() << nobody() << QStringList{framedCard} << S::opened
        << QStringList{"PortPass: Amrit Sandhu of Qorb Drayage may open "
                       "Entrance ZUN Arm - raising it"};
    QTest::newRow("first lookup unavailable: no retry")
        << framedCard << down << entitled() << QStringList{framedCard} << S::lookupUnavailable
        << QStringList{"PortPass: lookup returned HTTP 503"};
    // The answers go by text. A bare 45128731 is not the framed card, so it gets the second one,
    // "no driver", and the entitled answer is left unused. That it is asked once shows the retry
    // depends on the framing.
    QTest::newRow("no framing: asked once") << "45128731" << entitled() << nobody() << QStringList{"45128731"}
                                            << S::notFound << QStringList{"PortPass: no driver holds card ****8731"};
}

void TestPortPassGateController::framedCardIsAskedAgainUnframed()
{
    QFETCH(QString, text);
    QFETCH(FakeResponse, first);
    QFETCH(FakeResponse, second);
    QFETCH(QStringList, asked);
    QFETCH(PortPassGateStatus, status);
    QFETCH(QStringList, lines);
    // Chooses the answer by the card text and not by the order of requests, so a wrong order or an
    // extra request shows up in askedCards() instead of shifting the answers.
    _gate->backend.setHandler([&](const FakeRequest &r) {
        return r.json().toObject().value("portPass").toString() == framedCard ? first : second;
    });
    tap(text);
    QCOMPARE(askedCards(), asked);
    QCOMPARE(_outcomes.size(), 1);
    QCOMPARE(_outcomes[0].status, status);
    QCOMPARE(portPassLines(), lines);
}

// The length of the silence depends on the outcome: 15 s after an opened arm, 7 s after a card was
// turned away.
void TestPortPassGateController::answeredCardStaysQuiet_data()
{
    QTest::addColumn<FakeResponse>("lookup");
    QTest::addColumn<int>("quietMs");
    QTest::newRow("opened: 15 s") << entitled() << 15000;
    QTest::newRow("turned away: 7 s") << holder("Harbourline Trucking", "HBT") << 7000;
}

void TestPortPassGateController::answeredCardStaysQuiet()
{
    QFETCH(FakeResponse, lookup);
    QFETCH(int, quietMs);
    _gate->backend.on("Auth/TerminalAccess", lookup);
    tap(card);
    QCOMPARE(_outcomes.size(), 1);
    // The arm is shared by the whole process. The next tap must meet the quiet period and not an
    // arm call that is still running.
    QTRY_VERIFY(!BarrierController::instance().isBusy());

    // Leaves 4500 ms of quiet, after 10500 ms for an opened card and 2500 ms for one turned away.
    // The line says "4s", so the rest is cut to whole seconds and not rounded.
    _clock->advance(quietMs - 4500);
    tap(card);
    QCOMPARE(_outcomes.size(), 1);
    QCOMPARE(portPassLines().last(),
             QStringLiteral("PortPass: already answered, quiet for another 4s - ignoring this tap"));
    // One millisecond before the end. The ignored tap in between must not have restarted the
    // period, or the tap after the last millisecond would still be quiet.
    _clock->advance(4499);
    tap(card);
    QCOMPARE(_outcomes.size(), 1);
    QCOMPARE(_gate->backend.requests().size(), 1);
    _clock->advance(1);
    tap(card);
    // After the quiet the same card is looked up again, even if it has just opened the arm. A card
    // can be used any number of times, so nothing is remembered as used up.
    QCOMPARE(_outcomes.size(), 2);
    QCOMPARE(_gate->backend.requests().size(), 2);
}

void TestPortPassGateController::tapsWhileACardIsHandledAreIgnored()
{
    // Both delays are real time. 150 ms hold the lookup open for the second tap, and 300 ms before
    // the exchange's event hold the arm call open for the third.
    _gate->backend.on("Auth/TerminalAccess", entitled().delayed(150));
    _gate->exchange.setDelay(FakeExchange::Reply::originateEvent, 300);
    // Kept as a task and not waited for, so that the taps below fall into the middle of it. It is
    // awaited at the end, while the controller still exists.
    QCoro::Task<> first = _controller->submit(card);

    // The request has arrived and its answer is held back, so the next tap is sure to meet the
    // lookup.
    QVERIFY(_gate->backend.waitForRequests(1));
    tap(card);
    QCOMPARE(portPassLines().last(),
             QStringLiteral("PortPass: this card is being looked up right now - ignoring this tap"));

    // While the arm call runs the card is still in hand: no second lookup, no refused
    // second arm call shown as a gate that did not open.
    QTRY_VERIFY(_gate->exchange.actionNames().contains(QStringLiteral("Originate")));
    tap(card);
    QCOMPARE(portPassLines().last(),
             QStringLiteral("PortPass: this card is opening the arm right now - ignoring this tap"));
    // Unlike a gate pass, a tap is not announced while the arm is still moving: the outcome has to
    // say whether it opened.
    QVERIFY(_outcomes.isEmpty());

    QCoro::waitFor(std::move(first));
    QCOMPARE(_outcomes.size(), 1);
    QCOMPARE(_outcomes[0].status, PortPassGateStatus::opened);
    QCOMPARE(_gate->backend.requests().size(), 1);
    // One connection for three taps, so the ignored ones did not reach the exchange either.
    QCOMPARE(_gate->exchange.connectionCount(), 1);
}

void TestPortPassGateController::armFollowsTheKioskIdentity()
{
    // Attached after the controller has its first arm, so the count below covers only the changes
    // made here.
    QSignalSpy changes(_controller.get(), &PortPassGateController::armChanged);
    QCOMPARE(_controller->arm(), std::optional(BarrierConfig::entrance()));
    GateFixture::setRole(KioskRole::outgate);
    QCOMPARE(_controller->arm(), std::optional(BarrierConfig::exit()));
    // Without a role there is no arm at all: the optional is empty, not an arm that cannot be
    // used.
    GateFixture::setRole(KioskRole::none);
    QVERIFY(!_controller->arm());
    GateFixture::setRole(KioskRole::none);
    // Three calls but two changes, from entrance to exit and from exit to none. Setting the same
    // role again leaves the arm as it was and must not send the signal.
    QCOMPARE(changes.count(), 2);
}

// No display is needed, just the event loop that the sockets and coroutines run on. The moc output
// for the test class above has to be included in this same source file.
QTEST_GUILESS_MAIN(TestPortPassGateController)
#include "tst_portpass_gate_controller.moc"
