// The local exchange simulator as the kiosk sees it: the barrier controller's own client
// logs in, places the arm call and logs off; the simulator's call log shows the call and
// neither the secret nor the open code.
#include "barrier_config.h"
#include "barrier_controller.h"
#include "barrier_credentials.h"
#include "build_settings.h"
#include "installation_settings.h"

#include <QCoroTask>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The simulator's secret file and the accepted login share this one value, so the later search of
// the log looks for the secret that is really in use.
const QString secret = QStringLiteral("sim-secret-canary-3391");
const QString toneCode = QStringLiteral("w7#w");
} // namespace

// All tests share one simulator process and the one BarrierController instance. initTestCase
// writes the secret, starts the process and learns its port, and only then can credentials() give
// a usable login. Each data row sets the current credentials before it opens the barrier.
class TestExchangeSimulator : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;
    QProcess _simulator;
    // Stays 0 until initTestCase has read the port file.
    int _port = 0;

    BarrierCredentials credentials(const QString &withSecret) const
    {
        BarrierCredentials c;
        c.host = QStringLiteral("127.0.0.1");
        c.port = _port;
        c.user = QStringLiteral("arm_controller");
        c.secret = Secret(withSecret);
        c.toneCode = Secret(toneCode);
        return c;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_dir.isValid());
        QFile file(_dir.filePath("secret"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(secret.toUtf8() + "\n");
        // Closing flushes the buffered line to disk, so the simulator finds the whole secret when
        // it starts.
        file.close();
        _simulator.setProgram(QStringLiteral(KIOSK_BINARY_DIR "/tools/exchange_simulator/exchange-simulator"));
        // With port 0 no fixed number is claimed here; the port actually in use comes back through
        // the port file.
        _simulator.setArguments(
            {"--port", "0", "--secret-file", file.fileName(), "--port-file", _dir.filePath("port")});
        _simulator.start();
        QVERIFY2(_simulator.waitForStarted(), qPrintable(_simulator.errorString()));
        // A started process need not have its port yet. QFile reports size 0 for a missing file as
        // well as an empty one, so both keep the wait going, for at most 10 seconds.
        QVERIFY(QTest::qWaitFor([&] { return QFile(_dir.filePath("port")).size() > 0; }, 10000));
        QFile port(_dir.filePath("port"));
        QVERIFY(port.open(QIODevice::ReadOnly));
        // toInt gives 0 for text that is not a number, which the next check turns into a failure.
        _port = port.readAll().trimmed().toInt();
        QVERIFY(_port > 0);
        BarrierController::instance().setClientWaits(std::chrono::milliseconds(2000), std::chrono::milliseconds(4000));
    }

    void cleanupTestCase()
    {
        BarrierCredentials::clearCurrent();
        _simulator.kill();
        _simulator.waitForFinished();
    }

    void armCallsAreAnsweredAndLogged_data()
    {
        QTest::addColumn<QString>("withSecret");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("logged");
        QTest::newRow("the run script's account")
            << secret << int(BarrierOutcome::commandSent)
            << "Originate PJSIP/" + BarrierConfig::entrance().endpoint() + " by arm_controller: SendDTMF answered";
        QTest::newRow("a wrong secret") << QStringLiteral("not-the-secret") << int(BarrierOutcome::failed)
                                        << "Login arm_controller rejected: wrong user or secret";
    }

    void armCallsAreAnsweredAndLogged()
    {
        QFETCH(QString, withSecret);
        QFETCH(int, outcome);
        QFETCH(QString, logged);
        BarrierCredentials::setCurrent(credentials(withSecret));
        const BarrierResult result = QCoro::waitFor(BarrierController::instance().open(BarrierConfig::entrance()));
        QCOMPARE(int(result.outcome), outcome);
        // The result can arrive while the controller is still busy, and the next row uses the same
        // instance.
        QTRY_VERIFY(!BarrierController::instance().isBusy());
        // peek leaves the output in the buffer, so the log grows from row to row and the checks
        // for the secret and the tone code also cover earlier rows. The two rows expect different
        // texts, so an old line cannot satisfy a later row.
        QTRY_VERIFY2(QString::fromUtf8(_simulator.peek(1 << 20)).contains(logged),
                     qPrintable(QString::fromUtf8(_simulator.peek(1 << 20))));
        const QByteArray log = _simulator.peek(1 << 20);
        QVERIFY(!log.contains(secret.toUtf8()));
        QVERIFY(!log.contains(toneCode.toUtf8()));
    }

    void placeholderHostTakesTheLocalExchange()
    {
        // The run script points a build without an exchange at its simulator.
        if (!BarrierCredentials::isPlaceholder(QString::fromUtf8(BuildSettings::pbxHost)))
            QSKIP("this build names its exchange");
        qputenv("GATE_KIOSK_EXCHANGE_HOST", "127.0.0.1");
        QCOMPARE(BarrierCredentials::fromSettings().host, QStringLiteral("127.0.0.1"));
        qunsetenv("GATE_KIOSK_EXCHANGE_HOST");
        // The second call gives the built-in host again, which shows that the variable is read at
        // each call and not kept from the first.
        QCOMPARE(BarrierCredentials::fromSettings().host, QString::fromUtf8(BuildSettings::pbxHost));
    }
};

QTEST_GUILESS_MAIN(TestExchangeSimulator)
#include "tst_exchange_simulator.moc"
