// The gate PC's session for real: the packaged session script starts the launcher inside
// cage (headless, as the unprivileged user nobody, in a network namespace whose one adapter
// has an in-gate address), and the kiosk fills the output, refuses a close request and
// comes back through the launcher after it was killed.
#include "build_settings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int stepTimeoutMs = 30000;

// Every process below pid, children before their own children.
QList<pid_t> descendantsOf(pid_t pid)
{
    QMultiHash<pid_t, pid_t> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const pid_t p = entry.toInt(&ok);
        if (!ok)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(p));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray s = stat.readAll();
        const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
        children.insert(fields.value(1).toInt(), p);
    }
    QList<pid_t> out;
    QList<pid_t> next{pid};
    while (!next.isEmpty()) {
        const pid_t p = next.takeFirst();
        for (const pid_t c : children.values(p)) {
            out << c;
            next << c;
        }
    }
    return out;
}

pid_t parentOf(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray s = stat.readAll();
    return s.mid(s.lastIndexOf(')') + 2).split(' ').value(1).toInt();
}

bool runAs(const passwd &user, const QStringList &command)
{
    QStringList args{QStringLiteral("--reuid=%1").arg(user.pw_uid), QStringLiteral("--regid=%1").arg(user.pw_gid),
                     QStringLiteral("--clear-groups")};
    return QProcess::execute(QStringLiteral("setpriv"), args + command) == 0;
}

QString macOf(const QString &setting)
{
    return setting.split(QLatin1Char(';'), Qt::SkipEmptyParts).value(0).trimmed().replace(QLatin1Char('-'), ':');
}
} // namespace

class TestGateSession : public QObject
{
    Q_OBJECT

    QProcess _session;
    QByteArray _output;
    qsizetype _seen = 0; // lines before this offset are matched already

    // Waits for the next line matching pattern after the last one found; its captures.
    QRegularExpressionMatch waitForLine(const QString &pattern)
    {
        const QRegularExpression re(pattern, QRegularExpression::MultilineOption);
        QRegularExpressionMatch match;
        // Either the line came or the session ended: the match tells which.
        (void)QTest::qWaitFor(
            [&] {
                _output += _session.readAll();
                match = re.match(QString::fromUtf8(_output), _seen);
                return match.hasMatch() || _session.state() == QProcess::NotRunning;
            },
            stepTimeoutMs);
        if (match.hasMatch())
            _seen = match.capturedEnd();
        return match;
    }

    QString tail() const { return QString::fromUtf8(_output.right(3000)); }

private Q_SLOTS:
    void aGatePcSessionHoldsAndComesBack()
    {
        for (const char *tool : {"cage", "unshare", "setpriv", "ip"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(
                    qPrintable(QStringLiteral("%1 is not installed here (scripts/setup.sh installs cage)").arg(tool)));
        }
        // cage refuses to run as root; only root can start it as another user in a network
        // namespace of its own.
        if (geteuid() != 0)
            QSKIP("needs root: cage runs as the user nobody in a network namespace made for it");
        const passwd *found = getpwnam("nobody");
        QVERIFY2(found, "there is no user nobody");
        const passwd nobody = *found;
        const QString mac = macOf(QString::fromUtf8(BuildSettings::ingateMacs));
        QVERIFY2(!mac.isEmpty(), "this build names no in-gate adapter address");

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString runtime = dir.filePath(QStringLiteral("runtime"));
        const QString home = dir.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(runtime) && QDir().mkpath(home));
        for (const QString &path : {dir.path(), runtime, home})
            QCOMPARE(::chown(QFile::encodeName(path).constData(), nobody.pw_uid, nobody.pw_gid), 0);
        QCOMPARE(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);

        // The session script as packaged; the programs from the build, copied where the
        // build tree is closed to nobody.
        const QString session = dir.filePath(QStringLiteral("gate-kiosk-session"));
        QVERIFY(QFile::copy(QStringLiteral(KIOSK_SOURCE_DIR "/packaging/gate-kiosk-session"), session));
        QVERIFY(
            QFile::setPermissions(session, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
        QString launcher = QStringLiteral(KIOSK_BINARY_DIR "/src/launcher/gate-kiosk-launcher");
        QString kiosk = QStringLiteral(KIOSK_BINARY_DIR "/src/gate-kiosk");
        QVERIFY2(QFile::exists(launcher) && QFile::exists(kiosk), "build gate-kiosk and gate-kiosk-launcher first");
        if (!runAs(nobody, {QStringLiteral("test"), QStringLiteral("-x"), launcher, QStringLiteral("-a"),
                            QStringLiteral("-x"), kiosk})) {
            for (QString *program : {&launcher, &kiosk}) {
                const QString copy = dir.filePath(QFileInfo(*program).fileName());
                QVERIFY(QFile::copy(*program, copy));
                QVERIFY(QFile::setPermissions(copy,
                                              QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
                *program = copy;
            }
        }

        const QStringList environment{
            QStringLiteral("PATH=/usr/sbin:/usr/bin:/sbin:/bin"),
            QStringLiteral("HOME=") + home,
            QStringLiteral("XDG_RUNTIME_DIR=") + runtime,
            QStringLiteral("WLR_BACKENDS=headless"),
            QStringLiteral("WLR_RENDERER=pixman"),
            QStringLiteral("WLR_LIBINPUT_NO_DEVICES=1"),
            QStringLiteral("QT_QUICK_BACKEND=software"),
            QStringLiteral("QT_QUICK_CONTROLS_STYLE=Basic"),
            QStringLiteral("ASAN_OPTIONS=") + qEnvironmentVariable("ASAN_OPTIONS", QStringLiteral("detect_leaks=0")),
            QStringLiteral("UBSAN_OPTIONS=") + qEnvironmentVariable("UBSAN_OPTIONS"),
            QStringLiteral("GATE_KIOSK_SETTINGS=") + dir.filePath(QStringLiteral("no-settings.ini")),
            // Nothing answers inside the namespace: the kiosk runs without a backend.
            QStringLiteral("GATE_KIOSK_BACKEND_URL=https://127.0.0.1:9/"),
            QStringLiteral("GATE_KIOSK_TEST_CLOSE_REQUEST=1"),
            QStringLiteral("GATE_KIOSK_LAUNCHER=") + launcher,
        };
        // $1 the adapter's address, $2 and $3 the user; then env's arguments.
        const QString inNamespace =
            QStringLiteral("ip link set lo up && ip link add gk0 address \"$1\" type veth peer name gk1 || exit 90\n"
                           "u=$2; g=$3; shift 3\n"
                           "exec setpriv --reuid=\"$u\" --regid=\"$g\" --clear-groups env -i \"$@\"");
        QStringList args{QStringLiteral("-n"),           QStringLiteral("sh"),
                         QStringLiteral("-c"),           inNamespace,
                         QStringLiteral("sh"),           mac,
                         QString::number(nobody.pw_uid), QString::number(nobody.pw_gid)};
        args << environment << session << QStringLiteral("--store") << dir.filePath(QStringLiteral("home/store"))
             << QStringLiteral("--kiosk") << kiosk;

        _session.setProcessChannelMode(QProcess::MergedChannels);
        _session.start(QStringLiteral("unshare"), args);
        QVERIFY(_session.waitForStarted());
        const pid_t sessionPid = pid_t(_session.processId());
        const auto cleanUp = qScopeGuard([&] {
            if (_session.state() == QProcess::NotRunning)
                return;
            // The launcher first, or it starts the kiosk again.
            for (const pid_t p : descendantsOf(sessionPid))
                ::kill(p, SIGKILL);
            ::kill(sessionPid, SIGKILL);
            _session.waitForFinished(5000);
        });

        // cage is up once its socket is there.
        const QString socket = runtime + QStringLiteral("/wayland-0");
        (void)QTest::qWaitFor([&] { return QFile::exists(socket) || _session.state() == QProcess::NotRunning; },
                              stepTimeoutMs);
        _output += _session.readAll();
        if (_session.state() == QProcess::NotRunning && _session.exitCode() == 90)
            QSKIP(qPrintable(QStringLiteral("no network namespace with an in-gate adapter here:\n") + tail()));
        if (!QFile::exists(socket))
            QSKIP(qPrintable(QStringLiteral("cage cannot start here:\n") + tail()));

        const QString started = QStringLiteral(R"(Started the kiosk of the base release \(process (\d+)\))");
        const QString frame = QStringLiteral(R"(First frame: window (\d+x\d+), screen (\d+x\d+))");
        const QString refused = QStringLiteral("Kiosk window: refused a close request");
        qint64 previous = 0;
        for (int round = 0; round < 2; ++round) {
            const QRegularExpressionMatch start = waitForLine(started);
            QVERIFY2(start.hasMatch(), qPrintable(tail()));
            const pid_t kioskPid = start.captured(1).toInt();
            QVERIFY(kioskPid != previous);
            QVERIFY2(waitForLine(QStringLiteral(R"(Kiosk window: kiosk mode \(Ingate)")).hasMatch(),
                     qPrintable(tail()));
            const QRegularExpressionMatch drawn = waitForLine(frame);
            QVERIFY2(drawn.hasMatch(), qPrintable(tail()));
            QCOMPARE(drawn.captured(1), drawn.captured(2));
            QVERIFY2(waitForLine(refused).hasMatch(), qPrintable(tail()));
            if (round == 0) {
                // Killed, it comes back through the launcher.
                QCOMPARE(::kill(kioskPid, SIGKILL), 0);
                QVERIFY2(waitForLine(QStringLiteral(R"(The kiosk crashed \(signal 9\); starting it again in 1 s)"))
                             .hasMatch(),
                         qPrintable(tail()));
            } else {
                // Stopping the launcher ends the kiosk and cage, and the session passes the
                // launcher's end on.
                const pid_t launcherPid = parentOf(kioskPid);
                QVERIFY(launcherPid > 0);
                QCOMPARE(::kill(launcherPid, SIGTERM), 0);
            }
            previous = kioskPid;
        }
        QVERIFY2(_session.waitForFinished(stepTimeoutMs), qPrintable(tail()));
        _output += _session.readAll();
        QCOMPARE(_session.exitCode(), 128 + SIGTERM);
        // Neither kiosk ended by itself: the close requests were refused.
        QVERIFY2(!_output.contains("ended unasked"), qPrintable(tail()));
    }
};

QTEST_GUILESS_MAIN(TestGateSession)
#include "tst_gate_session.moc"
