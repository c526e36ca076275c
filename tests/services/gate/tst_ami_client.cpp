// The exchange client against a real manager-interface server on loopback.
#include "ami_client.h"
#include "fake_exchange.h"
#include "log_capture.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QtTest>
#include <functional>

using Reply = FakeExchange::Reply;
using Outcome = FakeExchange::OriginateOutcome;
using Setup = std::function<void(FakeExchange &)>;
// Qt Test moves data-table cells through QVariant, so a type used in addColumn and QFETCH has to
// be declared here. The alias stands in because the macro takes a single name without template
// commas.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(FakeExchange::Delivery)

namespace {
// Both canaries are distinctive strings, so finding one in a log line or a result can only mean
// that the value itself was copied there.
const QString secret = QStringLiteral("s3cr3t-canary-5521");
const QString toneCode = QStringLiteral("w7#w");

// Filled by call(). An empty error means the call went through and channel is set; amiError tells
// an AmiException apart from any other std::exception, such as a socket failure.
struct CallOutcome
{
    QString channel;
    QString error;
    bool amiError = false;
};

// One arm call as the barrier controller makes it; failures come back as text.
QCoro::Task<CallOutcome> call(AmiClient *client, QString endpoint)
{
    // The endpoint is taken by value, so the coroutine frame keeps its own copy across
    // suspensions. The client is only pointed to and must outlive the task.
    CallOutcome out;
    try {
        co_await client->connect();
        co_await client->login();
        out.channel = co_await client->originate(endpoint);
    } catch (const AmiException &e) {
        out.error = e.message();
        out.amiError = true;
    } catch (const std::exception &e) {
        out.error = QString::fromUtf8(e.what());
    }
    // The close stands after the handlers because co_await is not allowed inside a catch block. It
    // therefore runs on success and failure alike, which is why a call whose Login was never sent
    // still shows a Logoff.
    co_await client->close();
    co_return out;
}

// Runs one step and returns its AmiException text, or an empty string if it finished; other
// exceptions pass through to the caller. The step is held by value so that a lambda that is itself
// a coroutine keeps its captures alive until it completes.
QCoro::Task<QString> errorOf(std::function<QCoro::Task<>()> step)
{
    try {
        co_await step();
    } catch (const AmiException &e) {
        co_return e.message();
    }
    co_return QString();
}

// The exact text expected on the wire, header order and closing blank line included. The
// three-argument arg() substitutes in one pass, so a percent sign inside a value is not expanded
// again.
QString loginBytes(const QString &id, const QString &user, const QString &pass)
{
    return QStringLiteral("Action: Login\r\nActionID: %1\r\nUsername: %2\r\nSecret: %3\r\nEvents: on\r\n\r\n")
        .arg(id, user, pass);
}

// The code is followed by fixed parameters in one Data header: "w7#w" becomes "Data:
// w7#w,250,250". The Timeout of 20000 milliseconds agrees with the 20s named in noAnswer.
QString originateBytes(const QString &id, const QString &endpoint, const QString &code)
{
    return QStringLiteral("Action: Originate\r\nActionID: %1\r\nChannel: PJSIP/%2\r\nApplication: SendDTMF\r\n"
                          "Data: %3,250,250\r\nTimeout: 20000\r\nCallerID: Kiosk Arm Controller <9000>\r\n"
                          "Async: true\r\n\r\n")
        .arg(id, endpoint, code);
}

// The text names 20s even in callOutcomes, where the wait is cut to 400 ms, so the wording does
// not follow setOriginateWait.
const QString noAnswer =
    QStringLiteral("PJSIP/KELM_507 did not answer within 20s. The station may be offline or not set to auto-answer.");
} // namespace

// Qt Test runs each private slot as a test and pairs it by name with its _data slot, which
// supplies the rows. The class holds no state: tests that need an exchange build their own, so
// they can run alone or in any order.
class TestAmiClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fullCallSendsExactActions_data();
    void fullCallSendsExactActions();
    void callOutcomes_data();
    void callOutcomes();
    void unreachableExchangeGivesSocketError();
    void lineBreakInAValueSendsNothing_data();
    void lineBreakInAValueSendsNothing();
    void notConnectedAndClosed();
    void parseCutsKeysAndValues_data();
    void parseCutsKeysAndValues();
};

// Three ways of cutting the stream, each with and without events in between. TCP keeps no message
// boundaries, so the result must be the same in all six rows; the expectations therefore sit in
// the test body, not in the table.
void TestAmiClient::fullCallSendsExactActions_data()
{
    QTest::addColumn<FakeExchange::Delivery>("delivery");
    QTest::addColumn<bool>("noise");
    QTest::newRow("one write per message") << FakeExchange::Delivery::perMessage << false;
    QTest::newRow("split byte by byte") << FakeExchange::Delivery::byteByByte << false;
    QTest::newRow("messages merged in one read") << FakeExchange::Delivery::merged << false;
    QTest::newRow("event noise") << FakeExchange::Delivery::perMessage << true;
    QTest::newRow("event noise merged") << FakeExchange::Delivery::merged << true;
    QTest::newRow("event noise byte by byte") << FakeExchange::Delivery::byteByByte << true;
}

void TestAmiClient::fullCallSendsExactActions()
{
    QFETCH(FakeExchange::Delivery, delivery);
    QFETCH(bool, noise);
    // Declared first, so it captures from before the exchange and the client exist until after
    // both are destroyed.
    LogCapture log;
    FakeExchange fake;
    fake.setAccount(QStringLiteral("arm_controller"), secret);
    fake.setDelivery(delivery);
    fake.setNoise(noise);

    AmiClient client(fake.credentials(secret, toneCode));
    // waitFor runs an event loop until the task ends, which is what lets socket traffic move while
    // this function blocks.
    const CallOutcome out = QCoro::waitFor(call(&client, QStringLiteral("KELM_507")));
    QCOMPARE(out.error, QString());
    QCOMPARE(out.channel, QStringLiteral("PJSIP/KELM_507-00000001"));

    // The Logoff may still be on its way when the call returns, so this polls. It also guarantees
    // that the three entries indexed below exist.
    QTRY_COMPARE(fake.actionNames(), (QStringList{"Login", "Originate", "Logoff"}));
    // An ActionID is 16 digits, a dash and a counter, for example 1234567890123456-0; the section
    // before the first dash is the digits. The anchored pattern makes a 17-digit prefix fail as
    // well.
    const QString prefix = fake.actionValue(0, "ActionID").section('-', 0, 0);
    QVERIFY(QRegularExpression(QRegularExpression::anchoredPattern("\\d{16}")).match(prefix).hasMatch());
    // The counter starts at 0 for a new client and rises by one per action: Login is 0, Originate
    // 1, Logoff 2.
    for (int i = 0; i < 3; ++i)
        QVERIFY(QRegularExpression(QRegularExpression::anchoredPattern(QStringLiteral("\\d{16}-%1").arg(i)))
                    .match(fake.actionValue(i, "ActionID"))
                    .hasMatch());
    // The ActionID differs between runs, so it is read back from the received message; every other
    // byte is fixed by the helper.
    QCOMPARE(QString::fromUtf8(fake.actions()[0]),
             loginBytes(fake.actionValue(0, "ActionID"), QStringLiteral("arm_controller"), secret));
    QCOMPARE(QString::fromUtf8(fake.actions()[1]),
             originateBytes(fake.actionValue(1, "ActionID"), QStringLiteral("KELM_507"), toneCode));
    QCOMPARE(QString::fromUtf8(fake.actions()[2]),
             QStringLiteral("Action: Logoff\r\nActionID: %1\r\n\r\n").arg(fake.actionValue(2, "ActionID")));
    // Waiting for the connection to end lets the leak check below cover the lines logged during
    // the shutdown too.
    QTRY_COMPARE(fake.openConnections(), 0);
    // The exchange echoes the open code in its events: none of its traffic is logged.
    QCOMPARE(log.leaked({secret, toneCode}), QString());
}

// Each row prepares the exchange and gives the expected channel and error, exactly one of which is
// empty.
void TestAmiClient::callOutcomes_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("error");
    // Starts with the full stop so that it joins both forms: "rejected: Authentication failed" and
    // the bare "rejected" used when the exchange sends no Message.
    const QString loginHint =
        QStringLiteral(". Check the username, secret, and that this host is in the AMI permit list.");

    // Without a Channel in the event the result falls back to the dialled name, which has no
    // "-00000001" suffix.
    QTest::newRow("event without Channel")
        << Setup([](FakeExchange &f) { f.setOriginateOutcome(Outcome::successWithoutChannel); }) << "PJSIP/KELM_507"
        << "";
    QTest::newRow("channel named by the exchange")
        << Setup([](FakeExchange &f) { f.setOriginateOutcome(Outcome::success, "PJSIP/KELM_507-0000002a"); })
        << "PJSIP/KELM_507-0000002a"
        << "";
    // The delays of 50 and 80 ms stay below the 300 and 400 ms limits set in the test, so these
    // answers are late but still count.
    QTest::newRow("answers slower than a read") << Setup([](FakeExchange &f) {
        f.setDelay(Reply::loginAnswer, 50);
        f.setDelay(Reply::originateEvent, 80);
    }) << "PJSIP/KELM_507-00000001"
                                                << "";
    QTest::newRow("login rejected") << Setup([](FakeExchange &f) { f.rejectLogins(); }) << ""
                                    << "AMI login rejected: Authentication failed" + loginHint;
    QTest::newRow("wrong secret") << Setup([](FakeExchange &f) { f.setAccount("arm_controller", "other"); }) << ""
                                  << "AMI login rejected: Authentication failed" + loginHint;
    QTest::newRow("login rejected without Message") << Setup([](FakeExchange &f) { f.rejectLogins(""); }) << ""
                                                    << "AMI login rejected" + loginHint;
    // An exchange may echo what it was sent: its texts reach the log and the result
    // with the secret and the open code blanked out.
    QTest::newRow("rejection echoing the secret")
        << Setup([](FakeExchange &f) { f.rejectLogins("bad secret " + secret); }) << ""
        << "AMI login rejected: bad secret ****" + loginHint;
    // Only the code itself is blanked; the ",250,250" after it stays readable.
    QTest::newRow("refusal echoing the open code")
        << Setup(
               [](FakeExchange &f) { f.setOriginateOutcome(Outcome::refused, "cannot play " + toneCode + ",250,250"); })
        << ""
        << "The PBX refused Originate for PJSIP/KELM_507: cannot play ****,250,250. Check that the AMI user has "
           "write=originate.";
    QTest::newRow("failure reason echoing the open code")
        << Setup([](FakeExchange &f) { f.setOriginateOutcome(Outcome::failure, "SendDTMF(" + toneCode + ")"); }) << ""
        << "The call to PJSIP/KELM_507 did not complete; Reason=SendDTMF(****). Reason=0 usually means that endpoint "
           "does not exist (wrong name, or wrong channel technology for it).";
    QTest::newRow("channel echoing the open code")
        << Setup([](FakeExchange &f) { f.setOriginateOutcome(Outcome::success, "PJSIP/KELM_507;" + toneCode); })
        << "PJSIP/KELM_507;****"
        << "";
    QTest::newRow("no login answer") << Setup([](FakeExchange &f) { f.setSilent(Reply::loginAnswer); }) << ""
                                     << "Timed out waiting for an AMI response";
    // A connection lost while a read is already waiting gives the timeout text. A read started
    // after the loss gives "AMI connection closed", as notConnectedAndClosed checks.
    QTest::newRow("closed before the login answer")
        << Setup([](FakeExchange &f) { f.setCloseInstead(Reply::loginAnswer); }) << ""
        << "Timed out waiting for an AMI response";
    QTest::newRow("Originate refused") << Setup([](FakeExchange &f) { f.setOriginateOutcome(Outcome::refused); }) << ""
                                       << "The PBX refused Originate for PJSIP/KELM_507: Permission denied. Check "
                                          "that the AMI user has write=originate.";
    QTest::newRow("Originate refused without Message")
        << Setup([](FakeExchange &f) { f.setOriginateOutcome(Outcome::refused, ""); }) << ""
        << "The PBX refused Originate for PJSIP/KELM_507: no reason given. Check that the AMI user has "
           "write=originate.";
    QTest::newRow("call failed, Reason 0")
        << Setup([](FakeExchange &f) { f.setOriginateOutcome(Outcome::failure, "0"); }) << ""
        << "The call to PJSIP/KELM_507 did not complete; Reason=0. Reason=0 usually means that endpoint does not "
           "exist (wrong name, or wrong channel technology for it).";
    QTest::newRow("no OriginateResponse")
        << Setup([](FakeExchange &f) { f.setSilent(Reply::originateEvent); }) << "" << noAnswer;
    // An OriginateResponse counts only if its ActionID is that of the Originate sent, so this one
    // is passed over and the wait runs out.
    QTest::newRow("OriginateResponse of another action")
        << Setup([](FakeExchange &f) { f.setOriginateOutcome(Outcome::foreignActionId); }) << "" << noAnswer;
    // Even with the immediate answer missing, the error is the no-answer text and not the general
    // read timeout that a silent login gives.
    QTest::newRow("no answer at all to Originate") << Setup([](FakeExchange &f) {
        f.setSilent(Reply::originateAnswer);
        f.setSilent(Reply::originateEvent);
    }) << "" << noAnswer;
    QTest::newRow("closed before the OriginateResponse")
        << Setup([](FakeExchange &f) { f.setCloseInstead(Reply::originateEvent); }) << "" << noAnswer;
}

void TestAmiClient::callOutcomes()
{
    QFETCH(Setup, setup);
    QFETCH(QString, channel);
    QFETCH(QString, error);
    LogCapture log;
    FakeExchange fake;
    fake.setNoise(true);
    // Runs after setNoise, so a row could still override it, and before the call, so the exchange
    // is ready when the client connects.
    setup(fake);

    AmiClient client(fake.credentials(secret, toneCode));
    // Short limits keep the silent rows quick: 300 ms for the login answer, 400 ms for the outcome
    // of the Originate.
    client.setTimeout(std::chrono::milliseconds(300));
    client.setOriginateWait(std::chrono::milliseconds(400));
    const CallOutcome out = QCoro::waitFor(call(&client, QStringLiteral("KELM_507")));
    QCOMPARE(out.error, error);
    // Each failure in this table must arrive as an AmiException; the plain exception case is
    // covered by unreachableExchangeGivesSocketError.
    QCOMPARE(out.amiError, !error.isEmpty());
    QCOMPARE(out.channel, channel);
    QCOMPARE(log.leaked({secret, toneCode}), QString());
    for (const QString &canary : {secret, toneCode})
        QVERIFY(!out.error.contains(canary) && !out.channel.contains(canary));
}

void TestAmiClient::unreachableExchangeGivesSocketError()
{
    // Listening on port 0 makes the system pick a free port. The number is read before close(),
    // since serverPort() returns 0 afterwards, and then nothing listens there.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    BarrierCredentials settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = probe.serverPort();
    probe.close();

    AmiClient client(settings);
    const CallOutcome out = QCoro::waitFor(call(&client, QStringLiteral("KELM_507")));
    // A failed connect is not an AmiException, so the socket's own text comes through unchanged.
    QVERIFY(!out.amiError);
    QCOMPARE(out.error, QStringLiteral("Connection refused"));
}

void TestAmiClient::lineBreakInAValueSendsNothing_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("sent");
    // Endpoint and code are checked only when the Originate is built. By then the Login has gone
    // out, and the close adds the Logoff.
    const QStringList loginOnly = {"Login", "Logoff"};
    // CR LF ends a header, so this endpoint would otherwise add a second Action line to the
    // message. The error names the header, not the value.
    QTest::newRow("CR LF in the endpoint") << "arm_controller" << secret << toneCode << "KELM_507\r\nAction: Hangup"
                                           << "Invalid AMI value for Channel" << loginOnly;
    QTest::newRow("LF in the endpoint") << "arm_controller" << secret << toneCode << "KELM_507\n"
                                        << "Invalid AMI value for Channel" << loginOnly;
    // The NUL is appended as a QChar because a C string literal would end at it.
    QTest::newRow("NUL in the endpoint") << "arm_controller" << secret << toneCode << QString("KELM") + QChar(0)
                                         << "Invalid AMI value for Channel" << loginOnly;
    QTest::newRow("CR in the open code") << "arm_controller" << secret << "w7#w\r"
                                         << "KELM_507"
                                         << "Invalid AMI value for Data" << loginOnly;
    // The value is refused while the Login is being built, so Login itself is missing and only the
    // Logoff from the close arrives.
    QTest::newRow("LF in the user") << "arm\ncontroller" << secret << toneCode << "KELM_507"
                                    << "Invalid AMI value for Username" << QStringList{"Logoff"};
    QTest::newRow("CR LF in the secret") << "arm_controller" << secret + "\r\nEvents: off" << toneCode << "KELM_507"
                                         << "Invalid AMI value for Secret" << QStringList{"Logoff"};
}

void TestAmiClient::lineBreakInAValueSendsNothing()
{
    QFETCH(QString, user);
    QFETCH(QString, pass);
    QFETCH(QString, code);
    QFETCH(QString, endpoint);
    QFETCH(QString, error);
    QFETCH(QStringList, sent);
    LogCapture log;
    FakeExchange fake;
    AmiClient client(fake.credentials(pass, code, user));
    const CallOutcome out = QCoro::waitFor(call(&client, endpoint));
    QCOMPARE(out.error, error);
    // Once the connection has ended no further action can follow, so the list below can be
    // compared without polling.
    QTRY_COMPARE(fake.openConnections(), 0);
    QCOMPARE(fake.actionNames(), sent);
    QCOMPARE(log.leaked({secret, toneCode}), QString());
}

void TestAmiClient::notConnectedAndClosed()
{
    FakeExchange fake;
    AmiClient fresh(fake.credentials(secret, toneCode));
    QCOMPARE(QCoro::waitFor(errorOf([&]() { return fresh.login(); })), QStringLiteral("AMI connection is not open"));
    // originate() yields a value while errorOf takes a step without one, so a small coroutine
    // awaits it and drops the result.
    QCOMPARE(QCoro::waitFor(errorOf([&]() -> QCoro::Task<> { co_await fresh.originate("KELM_507"); })),
             QStringLiteral("AMI connection is not open"));
    // Closing a client that never connected must simply return, and it leaves the same "not open"
    // error behind.
    QCoro::waitFor(fresh.close());
    QCOMPARE(QCoro::waitFor(errorOf([&]() { return fresh.login(); })), QStringLiteral("AMI connection is not open"));
    QCOMPARE(fake.connectionCount(), 0);

    // The exchange hangs up at once: a read started after the end fails at once with the
    // closed text instead of waiting out its (here long) limit.
    FakeExchange hangsUp;
    hangsUp.setCloseInstead(Reply::greeting);
    AmiClient client(hangsUp.credentials(secret, toneCode));
    client.setTimeout(std::chrono::minutes(1));
    QCoro::waitFor(client.connect());
    // The client itself must have noticed the hang-up first. A login started earlier would already
    // be waiting when the end came and could report a different text.
    QTRY_VERIFY(client.isClosed());
    QCOMPARE(QCoro::waitFor(errorOf([&]() { return client.login(); })), QStringLiteral("AMI connection closed"));
    QCoro::waitFor(client.close());
}

// The expected list is flat, key then value, in the order of entries(). Lines are cut at CR LF and
// at their first colon, so "Message: Time: 12:00" keeps "Time: 12:00" as its value.
void TestAmiClient::parseCutsKeysAndValues_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QStringList>("keysAndValues");
    QTest::newRow("trimmed, colons kept in the value") << QByteArray("Response:  Success \r\nMessage: Time: 12:00\r\n")
                                                       << QStringList{"Response", "Success", "Message", "Time: 12:00"};
    QTest::newRow("greeting line before the keys is ignored")
        << QByteArray("Manager Interface/5.0.2\r\nResponse: Success\r\nActionID: 1-0")
        << QStringList{"Response", "Success", "ActionID", "1-0"};
    // The new value takes over the key's first position: Response stays ahead of ActionID although
    // its final value came last.
    QTest::newRow("later value of a repeated key wins")
        << QByteArray("Response: Error\r\nActionID: 1-0\r\nResponse: Success")
        << QStringList{"Response", "Success", "ActionID", "1-0"};
    QTest::newRow("empty key kept") << QByteArray(": bare\r\nEvent: X") << QStringList{"", "bare", "Event", "X"};
    QTest::newRow("no line with a colon") << QByteArray("--END COMMAND--\r\nnothing here") << QStringList{};
    // The byte c3 opens a two-byte sequence, but "(" cannot continue it. Decoding puts U+FFFD in
    // its place and keeps the bracket.
    QTest::newRow("malformed UTF-8 replaced")
        << QByteArray("Message: caf\xc3(\r\n") << QStringList{"Message", QString::fromUtf8("caf\xef\xbf\xbd(")};
    QTest::newRow("a bare LF stays inside the line")
        << QByteArray("Message: a\nb: c") << QStringList{"Message", "a\nb: c"};
}

void TestAmiClient::parseCutsKeysAndValues()
{
    QFETCH(QByteArray, block);
    QFETCH(QStringList, keysAndValues);
    const AmiMessage message = AmiClient::parse(QString::fromUtf8(block));
    QStringList got;
    for (const auto &[key, value] : message.entries())
        got << key << value;
    QCOMPARE(got, keysAndValues);
}

// Provides a main() with a QCoreApplication, whose event loop the sockets need, and no GUI. The
// moc include below is required because the Q_OBJECT class is defined in this source.
QTEST_GUILESS_MAIN(TestAmiClient)
#include "tst_ami_client.moc"
