// The launcher with small shell scripts as the kiosk: it promotes a staged patch that
// checks out, rolls back one that never reports healthy, refuses a bad one, applies a patch
// staged while the kiosk ran when the kiosk ends for a restart, starts a kiosk again that
// ended unasked (after a growing wait, up to a limit) and ends when staff close the kiosk.
#include "build_settings.h"
#include "clock.h"
#include "launcher_restart.h"
#include "log_capture.h"
#include "patch_fixture.h"
#include "patch_launcher.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Runs the launcher against a patch store in a temporary directory, with shell scripts in place of
// the kiosk. A script steers the launcher by its exit code: 76 means closed by staff and ends the
// launcher with 0, 75 asks for a restart, and outside a patch's trial other codes and signals
// count as an unasked end. Afterwards the tests compare which scripts ran, read from runs.log,
// with the state and files left in the store and with the log. init() builds a new store and base
// script for each test and data row. Tests of the waits give the launcher a ManualClock, while the
// scripts themselves still run in real time.
const QString release = QString::fromUtf8(BuildSettings::versionText);

// Each kiosk writes its name to runs.log in the store the launcher hands it.
QByteArray kiosk(const QByteArray &name, const QByteArray &then)
{
    // The arguments are logged too: started with "--flag x", the base script writes "base --flag
    // x". Without arguments a trailing space is left, which runs() trims.
    return "#!/bin/sh\necho \"" + name + " $*\" >> \"$GATE_KIOSK_PATCH_STORE/runs.log\"\n" + then + "\n";
}
// In the shell $$ is the script's own process id, the same thing KioskHealth::reportHealthy()
// writes for a real kiosk.
const QByteArray reportsHealthy = "echo $$ > \"$GATE_KIOSK_PATCH_STORE/healthy\"";
// Reports healthy, then ends as "Close kiosk app" does under the launcher.
QByteArray healthyKiosk(const QByteArray &name)
{
    return kiosk(name, reportsHealthy + "\nexit 76");
}
// Runs `first` on its first start and closes on every later one.
QByteArray kioskEndingOnce(const QByteArray &first)
{
    // The file "ran" in the store is the memory between two starts. It is created before `first`
    // runs, because `first` may kill the shell and nothing after it would be executed.
    return kiosk("base", "if [ -f \"$GATE_KIOSK_PATCH_STORE/ran\" ]; then exit 76; fi\n"
                         "touch \"$GATE_KIOSK_PATCH_STORE/ran\"\n" +
                             first);
}

enum class Broken { neverReportsHealthy, endsBeforeHealthy, doesNotStart };
enum class Bad { tamperedFile, unlistedFile, foreignSignature, wrongRelease, notNewer, refusedBefore };

// A missing file reads as empty, so runs() gives an empty list before the first kiosk has started.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the directories on the way and replaces the content unless append is set. An existing
// file keeps its permissions, so the base script can be rewritten and stays executable.
void writeFile(const QString &path, const QByteArray &bytes, bool append = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(append ? QIODevice::Append : QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

// The data tables hold these types as columns, and QTest needs them registered as metatypes for
// that. The macro works at global scope only, hence its place after the namespace.
Q_DECLARE_METATYPE(Broken)
Q_DECLARE_METATYPE(Bad)
Q_DECLARE_METATYPE(std::optional<int>)

class TestPatchLauncher : public QObject
{
    Q_OBJECT

    TestSigningKey _key;
    // Owns the directory on disk; replacing it in init() removes everything the previous test left
    // there.
    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<PatchStore> _store;

    QString basePath() const { return _dir->filePath(QStringLiteral("base/gate-kiosk")); }

    // Short times keep the tests quick. A patch has 800 ms to report healthy, looked at every 20
    // ms, so a script that never does so is given up long before the 20 s that run() waits. The
    // clock stays at its default; the tests of the waits set their own.
    LauncherConfig config() const
    {
        LauncherConfig c;
        c.storeRoot = _store->root();
        c.baseProgram = basePath();
        c.publicKey = _key.publicKey();
        c.release = release;
        c.healthTimeoutMs = 800;
        c.healthPollMs = 20;
        c.stopGraceMs = 2000;
        return c;
    }

    QStringList runs() const
    {
        QStringList out;
        for (const QByteArray &line : readFile(_store->root() + QStringLiteral("/runs.log")).split('\n')) {
            // The log ends with a line break, so the split gives an empty last piece that must not
            // count as a run.
            if (!line.trimmed().isEmpty())
                out << QString::fromUtf8(line.trimmed());
        }
        return out;
    }

    // The files are written before the store names the patch as staged, so a running launcher
    // cannot find a staged patch without its files.
    void stage(const TestPatch &patch, const TestSigningKey &key)
    {
        writePatchInto(*_store, patch, key);
        QVERIFY(_store->writeStaged(patch.patch));
    }

    // Starts from the base release, or from patch 3 when withCurrent.
    void setUpRunning(bool withCurrent)
    {
        // Without a current patch nothing is written, and the empty state makes the launcher start
        // the base program.
        if (withCurrent) {
            writePatchInto(*_store, TestPatch::withProgram(release, 3, healthyKiosk("patch3")), _key);
            PatchStoreState s;
            s.current = 3;
            QVERIFY(_store->writeState(s));
        }
    }

    // Drives the launcher from the event loop until it ends and returns its exit code. After 20 s
    // it returns -1, a value no test expects, so a launcher that hangs fails the comparison.
    static int run(PatchLauncher &launcher)
    {
        std::optional<int> code;
        QCoro::connect(launcher.run(), &launcher, [&](int c) { code = c; });
        if (!QTest::qWaitFor([&] { return code.has_value(); }, 20000))
            return -1;
        return *code;
    }

private Q_SLOTS:
    void init()
    {
        _dir = std::make_unique<QTemporaryDir>();
        _store = std::make_unique<PatchStore>(_dir->filePath(QStringLiteral("store")));
        writeFile(basePath(), healthyKiosk("base"));
        // A newly written file is not executable, and the launcher could not start the base script
        // without this.
        QFile::setPermissions(basePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The patch replaced becomes the previous one and keeps its files, so the store holds 3 and 4.
    // Over the base release there is no earlier patch to keep.
    void promotesAStagedPatch_data()
    {
        QTest::addColumn<bool>("withCurrent");
        QTest::addColumn<std::optional<int>>("previous");
        QTest::addColumn<QList<int>>("kept");
        QTest::newRow("over patch 3") << true << std::optional<int>(3) << QList<int>{3, 4};
        QTest::newRow("over the base release") << false << std::optional<int>() << QList<int>{4};
    }

    void promotesAStagedPatch()
    {
        QFETCH(bool, withCurrent);
        QFETCH(std::optional<int>, previous);
        QFETCH(QList<int>, kept);
        setUpRunning(withCurrent);
        stage(TestPatch::withProgram(release, 4, healthyKiosk("patch4")), _key);
        // Patch 2 is neither current nor previous, so its directory must be gone from the stored
        // patches afterwards.
        writeFile(_store->root() + QStringLiteral("/patches/2/leftover"), "x");

        PatchLauncher launcher(config());
        QCOMPARE(run(launcher), 0);
        QCOMPARE(runs(), QStringList{"patch4"});
        PatchStoreState expected;
        expected.current = 4;
        expected.previous = previous;
        QCOMPARE(_store->readState(), expected); // no longer on trial
        QCOMPARE(_store->readStaged(), std::nullopt);
        QCOMPARE(_store->storedPatches(), kept);
    }

    void rollsBackAPatchThatDoesNotReportHealthy_data()
    {
        QTest::addColumn<Broken>("broken");
        QTest::addColumn<bool>("withCurrent");
        QTest::addColumn<QStringList>("ran");
        QTest::newRow("never reports") << Broken::neverReportsHealthy << true << QStringList{"patch4", "patch3"};
        QTest::newRow("ends before reporting") << Broken::endsBeforeHealthy << true << QStringList{"patch4", "patch3"};
        // The file is no program, so it cannot add its name to runs.log and just patch 3 appears.
        QTest::newRow("does not start") << Broken::doesNotStart << true << QStringList{"patch3"};
        QTest::newRow("back to the base release")
            << Broken::neverReportsHealthy << false << QStringList{"patch4", "base"};
    }

    void rollsBackAPatchThatDoesNotReportHealthy()
    {
        QFETCH(Broken, broken);
        QFETCH(bool, withCurrent);
        QFETCH(QStringList, ran);
        setUpRunning(withCurrent);
        // With exec the sleep takes the place of the shell, so the process the launcher stops is
        // the sleep itself and none is left behind. The second script ends before it reports: on
        // trial that leads to a rollback, not to another start after a wait.
        const QByteArray program = broken == Broken::neverReportsHealthy ? kiosk("patch4", "exec sleep 30")
                                   : broken == Broken::endsBeforeHealthy ? kiosk("patch4", "exit 3")
                                                                         : QByteArray("not a program\n");
        stage(TestPatch::withProgram(release, 4, program), _key);

        LogCapture log;
        PatchLauncher launcher(config());
        QCOMPARE(run(launcher), 0);
        QCOMPARE(runs(), ran);
        QVERIFY(log.contains(QStringLiteral("Rolling back patch 4")));
        // The rolled back number is remembered as refused, which keeps the same patch from being
        // tried again. There is no previous patch, since patch 4 never became the current one.
        PatchStoreState expected;
        if (withCurrent)
            expected.current = 3;
        expected.refused = 4;
        QCOMPARE(_store->readState(), expected);
        QCOMPARE(_store->readStaged(), std::nullopt);
        QCOMPARE(_store->storedPatches(), withCurrent ? QList<int>{3} : QList<int>{});
    }

    void refusesABadStagedPatch_data()
    {
        QTest::addColumn<Bad>("bad");
        QTest::addColumn<QString>("why");
        QTest::newRow("tampered file") << Bad::tamperedFile << "does not match its SHA-256";
        QTest::newRow("unlisted file") << Bad::unlistedFile << "which its manifest does not list";
        QTest::newRow("foreign signature") << Bad::foreignSignature << "signature does not match";
        QTest::newRow("wrong release") << Bad::wrongRelease << "is for release";
        QTest::newRow("not newer") << Bad::notNewer << "not newer than the current patch";
        QTest::newRow("rolled back before") << Bad::refusedBefore << "rolled back before";
    }

    void refusesABadStagedPatch()
    {
        QFETCH(Bad, bad);
        QFETCH(QString, why);
        setUpRunning(true);
        // Read before staging and compared at the end: refusing a patch must leave the state as it
        // was. The state is not marked with the refused number, unlike after a rollback.
        PatchStoreState state = _store->readState();
        if (bad == Bad::refusedBefore) {
            state.refused = 4;
            QVERIFY(_store->writeState(state));
        }
        // Patch 3 is current, so 2 is too old and 4 would be accepted if nothing else were wrong.
        const int number = bad == Bad::notNewer ? 2 : 4;
        TestPatch patch = TestPatch::withProgram(release, number, healthyKiosk("bad"));
        // Changed before the patch is written and signed, so the signature fits and the release is
        // the one thing wrong.
        if (bad == Bad::wrongRelease)
            patch.release = QStringLiteral("3.0.0+1");
        // A newly made key does not belong to the public key in config(), so the signature fails
        // although the files are intact.
        stage(patch, bad == Bad::foreignSignature ? TestSigningKey() : _key);
        // Changed after staging, when the manifest already holds the hash. As the size is the
        // same, the SHA-256 alone shows the difference.
        if (bad == Bad::tamperedFile) // same size, other content
            writeFile(_store->programPath(number), readFile(_store->programPath(number)).replace("exit 76", "exit 77"));
        if (bad == Bad::unlistedFile)
            writeFile(_store->filesDir(number) + QStringLiteral("/plugins/libextra.so"), "x");

        LogCapture log;
        PatchLauncher launcher(config());
        QCOMPARE(run(launcher), 0);
        QCOMPARE(runs(), QStringList{"patch3"});
        QVERIFY2(log.contains(why), qPrintable(log.lines().join('\n')));
        QCOMPARE(_store->readState(), state);
        QCOMPARE(_store->readStaged(), std::nullopt);
        QCOMPARE(_store->storedPatches(), QList<int>{3});
    }

    // The current patch is checked before it is started, not just when it is staged. The added
    // line comes after the script's exit and would change nothing it does; the changed content
    // alone sends the launcher back to the base release and marks patch 3 as refused.
    void aCurrentPatchChangedOnDiskIsNotRun()
    {
        setUpRunning(true);
        writeFile(_store->programPath(3), "\necho changed\n", true);
        PatchLauncher launcher(config());
        QCOMPARE(run(launcher), 0);
        QCOMPARE(runs(), QStringList{"base"});
        QCOMPARE(_store->readState().current, std::nullopt);
        QCOMPARE(_store->readState().refused, std::optional<int>(3));
    }

    void aRestartAppliesThePatchStagedMeanwhile()
    {
        // Patch 3 runs until told to go, then ends for a restart, as the kiosk's restart does.
        const QByteArray waits = reportsHealthy +
                                 "\nwhile [ ! -f \"$GATE_KIOSK_PATCH_STORE/go\" ]; do sleep 0.02; done\n"
                                 "exit 75";
        writePatchInto(*_store, TestPatch::withProgram(release, 3, kiosk("patch3", waits)), _key);
        PatchStoreState s;
        s.current = 3;
        QVERIFY(_store->writeState(s));

        PatchLauncher launcher(config());
        std::optional<int> code;
        // Not done through run(), which returns only at the end: this test has to stage a patch
        // while the launcher is running.
        QCoro::connect(launcher.run(), &launcher, [&](int c) { code = c; });
        QTRY_COMPARE_WITH_TIMEOUT(runs(), QStringList{"patch3"}, 10000);

        stage(TestPatch::withProgram(release, 4, healthyKiosk("patch4")), _key);
        // Written after staging is complete, so the patch is in place when patch 3 sees the file
        // and exits with 75.
        writeFile(_store->root() + QStringLiteral("/go"), "");
        QTRY_VERIFY_WITH_TIMEOUT(code.has_value(), 10000);
        QCOMPARE(*code, 0);
        QCOMPARE(runs(), (QStringList{"patch3", "patch4"}));
        PatchStoreState expected;
        expected.current = 4;
        expected.previous = 3;
        QCOMPARE(_store->readState(), expected);
    }

    // The quit callback collects exit codes instead of ending the test. Under a launcher a restart
    // quits with the restart code; without one it must fail with a message and leave the kiosk
    // running, so the list still has one entry.
    void theKioskSideOfTheLauncher()
    {
        QList<int> quits;
        LauncherRestart restart([&](int exitCode) { quits << exitCode; }, true);
        const RestartOutcome ok = QCoro::waitFor(restart.restartApplication());
        QVERIFY(ok.success);
        QCOMPARE(quits, QList<int>{LauncherProtocol::restartExitCode});

        LauncherRestart alone([&](int exitCode) { quits << exitCode; }, false);
        const RestartOutcome refused = QCoro::waitFor(alone.restartApplication());
        QVERIFY(!refused.success);
        QCOMPARE(refused.message, std::optional<QString>(LauncherRestart::noLauncherMessage));
        QCOMPARE(quits.size(), 1);

        // The health report names this process, in the store the launcher gave.
        qputenv(LauncherProtocol::storeEnv, _store->root().toUtf8());
        KioskHealth::reportHealthy();
        // The variable belongs to the whole process and would otherwise reach the tests that
        // follow.
        qunsetenv(LauncherProtocol::storeEnv);
        QCOMPARE(readFile(_store->healthFile()), QByteArray::number(QCoreApplication::applicationPid()));
    }

    // Even exit code 0 counts as unasked, because a kiosk that should stay closed says so with 76.
    // A restart for an update has no wait, so no timer appears on the clock.
    void anUnaskedEndStartsTheKioskAgain_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<int>("waitMs"); // before the second start; -1: none
        QTest::newRow("crashes") << QByteArray("kill -SEGV $$")
                                 << "The kiosk crashed (signal 11); starting it again in 1 s" << 1000;
        QTest::newRow("killed") << QByteArray("kill -KILL $$")
                                << "The kiosk crashed (signal 9); starting it again in 1 s" << 1000;
        QTest::newRow("exits 0 unasked") << QByteArray("exit 0")
                                         << "The kiosk ended unasked (exit code 0); starting it again in 1 s" << 1000;
        QTest::newRow("exits 3") << QByteArray("exit 3")
                                 << "The kiosk ended unasked (exit code 3); starting it again in 1 s" << 1000;
        QTest::newRow("restart for an update") << QByteArray("exit 75") << "The kiosk asked for a restart" << 0;
        QTest::newRow("closed by staff") << QByteArray("exit 76") << "The kiosk was closed through its kiosk controls"
                                         << -1;
    }

    void anUnaskedEndStartsTheKioskAgain()
    {
        QFETCH(QByteArray, first);
        QFETCH(QString, logLine);
        QFETCH(int, waitMs);
        writeFile(basePath(), kioskEndingOnce(first));
        ManualClock clock;
        LauncherConfig c = config();
        // The launcher holds just a pointer, so the clock is declared before it and outlives it.
        c.clock = &clock;
        LogCapture log;
        PatchLauncher launcher(c);
        std::optional<int> code;
        QCoro::connect(launcher.run(), &launcher, [&](int result) { code = result; });
        // Two outcomes are possible: a timer is waiting for the next start, or the launcher has
        // already ended, as for the rows with exit codes 75 and 76.
        QTRY_VERIFY_WITH_TIMEOUT(code || clock.pendingTimers() == 1, 10000);
        QVERIFY2(log.contains(logLine), qPrintable(log.lines().join('\n')));
        if (waitMs > 0) {
            // Stops 1 ms short, at 999 of 1000, to show that the wait is not cut short; the last
            // millisecond then lets the timer fire.
            clock.advance(waitMs - 1);
            QCOMPARE(runs().size(), 1); // nothing starts before the wait is over
            QCOMPARE(clock.pendingTimers(), 1);
            clock.advance(1);
        }
        QTRY_VERIFY_WITH_TIMEOUT(code.has_value(), 10000);
        QCOMPARE(*code, 0);
        // The second start finds the "ran" file and exits with 76, which ends the launcher. That
        // makes two runs, or one if staff closed the first.
        QCOMPARE(runs().size(), waitMs < 0 ? 1 : 2);
    }

    void theWaitsGrowUntilTheLauncherGivesUp()
    {
        writeFile(basePath(), kiosk("base", "exit 1"));
        ManualClock clock;
        LauncherConfig c = config();
        c.clock = &clock;
        LogCapture log;
        PatchLauncher launcher(c);
        std::optional<int> code;
        QCoro::connect(launcher.run(), &launcher, [&](int result) { code = result; });
        // Ten waits come to 456 s, or 7 min 36 s, so all the ends fall within the ten minutes and
        // none drops out of the count.
        const QList<int> waits{1000, 5000, 30000, 60000, 60000, 60000, 60000, 60000, 60000, 60000};
        for (int i = 0; i < waits.size(); ++i) {
            // The script is a real process, so its end is awaited in real time even though the
            // wait itself passes on the manual clock.
            QTRY_COMPARE_WITH_TIMEOUT(clock.pendingTimers(), 1, 10000);
            QCOMPARE(runs().size(), i + 1);
            clock.advance(waits[i] - 1);
            QCOMPARE(clock.pendingTimers(), 1);
            clock.advance(1);
            // In round i there are i + 1 runs before the wait and i + 2 after it; the last round,
            // with i = 9, gives the eleventh run.
            QTRY_COMPARE_WITH_TIMEOUT(runs().size(), i + 2, 10000);
        }
        // The eleventh end within ten minutes (all of them took no time on this clock).
        QTRY_VERIFY_WITH_TIMEOUT(code.has_value(), 10000);
        // The code differs from the 0 of a normal close, so whoever started the launcher can tell
        // the two apart.
        QCOMPARE(*code, PatchLauncher::gaveUpExitCode);
        QCOMPARE(runs().size(), 11);
        QVERIFY(log.contains("starting it again in 30 s"));
        QVERIFY2(log.contains("The kiosk ended unasked (exit code 1); it was started again 10 times within 10 "
                              "minutes, the launcher gives up"),
                 qPrintable(log.lines().join('\n')));
    }

    // Runs the built launcher program to cover what the other tests bypass: its command line and
    // the real clock. Whatever follows "--" goes to the kiosk.
    void theLauncherProgramStartsTheBaseKiosk()
    {
        // The first run ends unasked and is started again after a real second.
        writeFile(basePath(), kioskEndingOnce("exit 7"));
        const QString launcherPath =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../src/launcher/gate-kiosk-launcher");
        QVERIFY2(QFile::exists(launcherPath), qPrintable(launcherPath));
        QProcess p;
        // A sanitized launcher starts slowly on a busy machine: the wait is generous.
        p.start(launcherPath, {QStringLiteral("--store"), _store->root(), QStringLiteral("--kiosk"), basePath(),
                               QStringLiteral("--"), QStringLiteral("--flag"), QStringLiteral("x")});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        // Both lines carry the arguments, so they are passed again on the second start and not
        // just on the first.
        QCOMPARE(runs(), (QStringList{"base --flag x", "base --flag x"}));
        QVERIFY(p.readAllStandardError().contains("ended unasked (exit code 7); starting it again in 1 s"));
    }
};

// No window is opened here, but the launcher and its processes need an event loop, so an
// application without GUI is enough.
QTEST_GUILESS_MAIN(TestPatchLauncher)
#include "tst_patch_launcher.moc"
