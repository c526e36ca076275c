// Fuzz target: the exchange client's reading of what the exchange sends. The bytes are fed
// to the reader cut at points the input chooses (each cut must give the same messages as
// one read), then played as the exchange's answers to a whole arm call over loopback with a
// canary secret and tone code configured: neither may reach a log line or a result.
//
// Input: one byte n, then n % 16 cut lengths (a byte each, length byte + 1), then the
// exchange's bytes. "$NEXT" divides the answers to Login from the answers to Originate;
// "$ID" stands for the ActionID of the action being answered, "$SECRET" and "$TONE" for
// the canaries, so an exchange can echo them.
#include "ami_client.h"
#include "barrier_config.h"
#include "barrier_controller.h"
#include "fuzz_support.h"
#include "log_capture.h"

#include <QCoroTask>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace {
const QString secret = QStringLiteral("s3cr3t-canary-5521");
const QString toneCode = QStringLiteral("w7#w");
const Fuzz::Canaries canaries = {{"$SECRET", secret}, {"$TONE", toneCode}};

QStringList flatten(const QList<AmiMessage> &messages)
{
    QStringList out;
    for (const AmiMessage &m : messages) {
        out << QStringLiteral("--");
        for (const auto &[key, value] : m.entries())
            out << key << value;
    }
    return out;
}

// The reader fed in pieces gives what it gives in one read, and keeps no block it could cut.
void checkCuts(const QByteArray &stream, const QList<int> &cuts)
{
    AmiReader whole;
    const QList<AmiMessage> once = whole.feed(stream);
    AmiReader pieces;
    QList<AmiMessage> cut;
    qsizetype at = 0;
    for (int i = 0; at < stream.size(); ++i) {
        const qsizetype n = cuts.isEmpty() ? stream.size() : cuts[i % cuts.size()];
        cut += pieces.feed(QByteArrayView(stream).sliced(at, std::min(n, stream.size() - at)));
        at += n;
    }
    FUZZ_CHECK(flatten(once) == flatten(cut), QStringLiteral("the messages depend on where the stream was cut"));
    FUZZ_CHECK(whole.buffered() == pieces.buffered(), QStringLiteral("the kept bytes depend on the cuts"));
    FUZZ_CHECK(!whole.buffered().contains("\r\n\r\n"), QStringLiteral("a complete block was kept back"));
    FUZZ_CHECK(stream.endsWith(whole.buffered()), QStringLiteral("the kept bytes are not the stream's tail"));
    for (const AmiMessage &m : once) {
        FUZZ_CHECK(!m.isEmpty(), QStringLiteral("an empty message was delivered"));
        for (const auto &[key, value] : m.entries()) {
            FUZZ_CHECK(!key.contains(QLatin1Char(':')), QStringLiteral("a key holds a colon: ") + key);
            FUZZ_CHECK(key == key.trimmed() && value == value.trimmed(), QStringLiteral("an untrimmed key or value"));
            FUZZ_CHECK(!key.contains(QStringLiteral("\r\n")) && !value.contains(QStringLiteral("\r\n")),
                       QStringLiteral("a line break inside a key or value"));
        }
    }
}

// The exchange's side of one arm call: answers each action with the input's bytes for it,
// then with a closing answer of its own, so every call ends without waiting out a limit.
class ScriptedExchange : public QObject
{
public:
    ScriptedExchange()
    {
        _server.listen(QHostAddress::LocalHost);
        QObject::connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = _server.nextPendingConnection()) {
                s->setParent(this);
                // Each piece goes out at once, as the exchange would send it.
                s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                _received.clear();
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }

    quint16 port() const { return _server.serverPort(); }

    void script(QByteArray login, QByteArray originate, QList<int> cuts)
    {
        _login = std::move(login);
        _originate = std::move(originate);
        _cuts = std::move(cuts);
    }

private:
    void onData(QTcpSocket *s)
    {
        _received += s->readAll();
        qsizetype end;
        while ((end = _received.indexOf("\r\n\r\n")) >= 0) {
            const AmiMessage action = AmiClient::parse(QString::fromUtf8(_received.left(end)));
            _received.remove(0, end + 4);
            const QString name = action.value(QStringLiteral("Action"));
            const QByteArray id = action.value(QStringLiteral("ActionID")).toUtf8();
            if (name == QLatin1String("Login"))
                answer(s, _login, id, "Response: Error\r\nActionID: " + id + "\r\nMessage: closing answer");
            else if (name == QLatin1String("Originate"))
                answer(s, _originate, id,
                       "Event: OriginateResponse\r\nActionID: " + id + "\r\nResponse: Failure\r\nReason: 0");
            else if (name == QLatin1String("Logoff"))
                s->disconnectFromHost();
        }
    }

    void answer(QTcpSocket *s, QByteArray script, const QByteArray &id, const QByteArray &closing)
    {
        script.replace("$ID", id);
        script = Fuzz::withCanaries(script, canaries);
        // The closing answer first ends whatever block the script left open.
        script += "\r\n\r\n" + closing + "\r\n\r\n";
        qsizetype at = 0;
        for (int i = 0; at < script.size(); ++i) {
            const qsizetype n = _cuts.isEmpty() ? script.size() : _cuts[i % _cuts.size()];
            s->write(script.mid(at, n));
            s->flush();
            at += n;
        }
    }

    QTcpServer _server;
    QByteArray _received;
    QByteArray _login;
    QByteArray _originate;
    QList<int> _cuts;
};

ScriptedExchange *exchange = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::init(argc, argv);
    exchange = new ScriptedExchange;
    BarrierCredentials credentials;
    credentials.host = QStringLiteral("127.0.0.1");
    credentials.port = exchange->port();
    credentials.user = QStringLiteral("arm_controller");
    credentials.secret = Secret(secret);
    credentials.toneCode = Secret(toneCode);
    credentials.source = QStringLiteral("fuzz");
    BarrierCredentials::setCurrent(credentials);
    // Every call ends on the exchange's closing answer; a wait that runs out is a hang.
    BarrierController::instance().setClientWaits(std::chrono::seconds(5), std::chrono::seconds(5));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::Input in(data, size);
    QList<int> cuts;
    for (int n = in.byte() % 16; n > 0; --n)
        cuts << in.byte() + 1;
    const QByteArray stream = in.rest();
    checkCuts(stream, cuts);

    const qsizetype next = stream.indexOf("$NEXT");
    const QByteArray login = next < 0 ? stream : stream.left(next);
    const QByteArray originate = next < 0 ? QByteArray() : stream.mid(next + 5);
    exchange->script(login, originate, cuts);

    LogCapture log;
    const BarrierArm arm = BarrierConfig::makeArm(QStringLiteral("KELM_507"), QStringLiteral("Fuzz arm"), true);
    const BarrierResult result = QCoro::waitFor(BarrierController::instance().open(arm));
    Fuzz::flushDeferredDeletes();

    const QStringList values = Fuzz::canaryValues(canaries);
    Fuzz::checkNoLeak(log, values, "the arm call");
    for (const QString &c : values)
        FUZZ_CHECK(!result.message.value_or(QString()).contains(c),
                   QStringLiteral("a canary reached the arm call's result: ") + result.message.value_or(QString()));
    // ActionIDs cannot be guessed: no answer without the action's own id opens an arm.
    if (result.outcome == BarrierOutcome::commandSent)
        FUZZ_CHECK(login.contains("$ID") && originate.contains("$ID"),
                   QStringLiteral("the arm opened on answers that did not name the actions"));
    FUZZ_CHECK(!BarrierController::instance().isBusy(), QStringLiteral("the controller stayed busy"));
    return 0;
}
