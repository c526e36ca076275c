// The signed code-patch updater against an update server on 127.0.0.1 over https, with a
// key pair made here: a good patch is staged; every refused or unreachable one leaves
// nothing staged and the current patch as it was.
#include "app_update_service.h"
#include "build_settings.h"
#include "fake_update_server.h"
#include "log_capture.h"
#include "patch_fixture.h"
#include "signed_patch_updater.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Runs the update service end to end against a real patch store in a temporary directory. A test
// writes the running patch into the store, publishes a signed manifest with its files on the local
// server, awaits checkAndInstallLatest() and then compares the result, the phase, the labels and
// the files on disk. The key pair in the test class signs both the stored and the published
// patches, and its public half goes into the updater's configuration. Changes to the configuration
// have to come before serviceOver(), which hands it to the updater.
const QString release = QString::fromUtf8(BuildSettings::versionText);
const QByteArray programScript = "#!/bin/sh\nexit 0\n";
// The sizes matter to the size limit row: this text is 23 bytes and the program script is 17, so a
// limit of 20 falls between them.
const QByteArray extraQml = "import QtQuick\nItem {}\n";

// Completes at once with a default outcome, so the service can be built without the test process
// being restarted.
class NoRestart : public RestartFacility
{
public:
    QCoro::Task<RestartOutcome> restartApplication() override { co_return RestartOutcome{}; }
};

// The scenarios differ in where the damage is made: in the patch before it is signed, on the
// server or in the configuration after publishing, or in the store's own state (equalPatch,
// olderPatch, rolledBackPatch).
enum class Case {
    badSignature,
    tamperedFile,
    dotDotPath,
    nestedDotDotPath,
    absolutePath,
    driveLetterPath,
    backslashPath,
    wrongRelease,
    equalPatch,
    olderPatch,
    rolledBackPatch,
    longerFile,
    shorterFile,
    fileOverLimit,
    missingSignature,
    noProgram,
    serverDown,
    serverNeverAnswers,
    untrustedCertificate,
};

// The program has to stay the first file, because the noProgram scenario removes it with
// removeFirst(). The second file is the one that later scenarios damage.
TestPatch patchFour()
{
    TestPatch p = TestPatch::withProgram(release, 4, programScript);
    p.files.append({QStringLiteral("qml/Extra.qml"), extraQml});
    return p;
}

// The manifest is built once, so the signature covers exactly the bytes that are served. It goes
// under the running release even when patch.release says otherwise, while the files go under
// release/number/path, for example release/4/qml/Extra.qml. Paths are not checked here, so that
// unsafe ones reach the updater in a validly signed manifest.
void publish(FakeUpdateServer &server, const TestPatch &patch, const TestSigningKey &key)
{
    const QByteArray manifest = patch.manifest();
    server.setFile(release + QStringLiteral("/manifest.json"), manifest);
    server.setFile(release + QStringLiteral("/manifest.sig"), key.sign(manifest));
    for (const auto &[path, content] : patch.files)
        server.setFile(release + QLatin1Char('/') + QString::number(patch.patch) + QLatin1Char('/') + path, content);
}

// A file that can't be opened reads as empty, so a missing file and an empty one look the same to
// a comparison.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lists directories and hidden entries too, so a leftover empty directory shows up. QDirIterator
// promises no order, hence the sort, which lets two listings be compared directly.
QStringList everyPathBelow(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}
} // namespace

Q_DECLARE_METATYPE(Case)
Q_DECLARE_METATYPE(AppUpdateResult)

class TestSignedPatchUpdater : public QObject
{
    Q_OBJECT

    TestSigningKey _key;

    UpdaterConfig configFor(const QUrl &url, const QString &storeRoot) const
    {
        UpdaterConfig c = UpdaterConfig::from(url.toString(), _key.publicKeyHex(), release, storeRoot);
        // The server's certificate is accepted through this test authority; the untrusted
        // certificate scenario clears the list again.
        c.extraCaCertificates = {TestTls::shared().ca};
        // Keeps the wait short in the scenario whose server accepts no conversation.
        c.transferTimeoutMs = 400;
        return c;
    }

    static std::unique_ptr<AppUpdateService> serviceOver(UpdaterConfig config)
    {
        return AppUpdateService::make(std::make_unique<SignedPatchUpdater>(std::move(config)),
                                      std::make_unique<NoRestart>());
    }

private Q_SLOTS:
    // Qt Test runs none of the test functions when initTestCase fails, so a certificate problem is
    // reported once here, not as a connection error in each test.
    void initTestCase() { QVERIFY2(TestTls::shared().ok(), qPrintable(TestTls::shared().error)); }

    // Starts from patch 3, stages 4, asks again, then stages 5. One service instance is used
    // throughout, so the later steps also depend on the phase and labels left by the earlier ones.
    void aGoodPatchIsStagedAndNeedsARestart()
    {
        QTemporaryDir dir;
        const PatchStore store(dir.filePath(QStringLiteral("store")));
        writePatchInto(store, TestPatch::withProgram(release, 3, programScript), _key);
        PatchStoreState running;
        // Writing the patch files does not make them current; the state has to name the patch as
        // well.
        running.current = 3;
        QVERIFY(store.writeState(running));

        FakeUpdateServer server;
        QVERIFY(server.listen());
        publish(server, patchFour(), _key);
        auto service = serviceOver(configFor(server.baseUrl(), store.root()));

        QVERIFY(service->isAvailable());
        QCOMPARE(QCoro::waitFor(service->checkAndInstallLatest()), AppUpdateResult::downloadedRestartRequired);
        QCOMPARE(service->phase(), AppUpdatePhase::restartRequired);
        QCOMPARE(service->currentPatchLabel(), QStringLiteral("Patch 3"));
        QCOMPARE(service->nextPatchLabel(), QStringLiteral("Patch 4 pending"));
        QCOMPARE(store.readStaged(), std::optional<int>(4));
        // Staging is recorded apart from the state: patch 4 is pending while the state still names
        // 3 as current.
        QCOMPARE(store.readState(), running);
        QVERIFY(store.verifyPatch(4, _key.publicKey(), release).ok());
        QCOMPARE(readFile(store.filesDir(4) + QStringLiteral("/qml/Extra.qml")), extraQml);
        QVERIFY(QFileInfo(store.programPath(4)).isExecutable());
        // A finished download leaves no path with "incoming" in its name below the store.
        QCOMPARE(everyPathBelow(store.root()).filter(QStringLiteral("incoming")), QStringList());

        // The same manifest again: the patch is already there.
        QCOMPARE(QCoro::waitFor(service->checkAndInstallLatest()), AppUpdateResult::restartAlreadyRequired);

        // A newer one replaces the staged patch.
        server.clearFiles();
        TestPatch five = TestPatch::withProgram(release, 5, programScript);
        publish(server, five, _key);
        QCOMPARE(QCoro::waitFor(service->checkAndInstallLatest()), AppUpdateResult::downloadedRestartRequired);
        QCOMPARE(store.readStaged(), std::optional<int>(5));
        // Patch 4 was staged but not started, so 5 takes its place and 4 is removed. Patch 3 stays
        // because it is the current one.
        QCOMPARE(store.storedPatches(), (QList<int>{3, 5}));
        QCOMPARE(service->nextPatchLabel(), QStringLiteral("Patch 5 pending"));
    }

    void refusedOrUnreachable_data()
    {
        QTest::addColumn<Case>("scenario");
        QTest::addColumn<AppUpdateResult>("result");
        // A piece of text that must appear in the log. Many rows share the result "failed", and
        // this tells whether the refusal came from the intended check.
        QTest::addColumn<QString>("logged");

        const auto failed = AppUpdateResult::failed;
        const auto unavailable = AppUpdateResult::unavailable;
        QTest::newRow("bad signature") << Case::badSignature << failed << "signature does not match";
        QTest::newRow("tampered file") << Case::tamperedFile << failed << "qml/Extra.qml does not match its SHA-256";
        QTest::newRow("path with ..") << Case::dotDotPath << failed << "unsafe file path";
        QTest::newRow("nested ..") << Case::nestedDotDotPath << failed << "unsafe file path";
        QTest::newRow("absolute path") << Case::absolutePath << failed << "unsafe file path";
        QTest::newRow("drive letter") << Case::driveLetterPath << failed << "unsafe file path";
        QTest::newRow("backslashes") << Case::backslashPath << failed << "unsafe file path";
        QTest::newRow("wrong release") << Case::wrongRelease << failed << "is for release 3.0.0+1";
        QTest::newRow("equal patch number")
            << Case::equalPatch << AppUpdateResult::alreadyRunningLatest << "Updater status: upToDate";
        QTest::newRow("older patch number") << Case::olderPatch << failed << "refused patch 4: it is older";
        // The server offers 4 while 3 is running, but the state lists 4 as refused. That counts as
        // being up to date, not as a failure.
        QTest::newRow("patch rolled back before")
            << Case::rolledBackPatch << AppUpdateResult::alreadyRunningLatest << "Updater status: upToDate";
        QTest::newRow("longer file than listed")
            << Case::longerFile << failed << "qml/Extra.qml is larger than its manifest says";
        QTest::newRow("shorter file than listed")
            << Case::shorterFile << failed << "qml/Extra.qml is shorter than its manifest says";
        QTest::newRow("file over the size limit")
            << Case::fileOverLimit << failed << "qml/Extra.qml is larger than 20 bytes";
        QTest::newRow("missing signature") << Case::missingSignature << failed << "has no signature";
        QTest::newRow("no program") << Case::noProgram << failed << "carries no gate-kiosk program";
        QTest::newRow("server down") << Case::serverDown << unavailable << "did not answer";
        QTest::newRow("server never answers") << Case::serverNeverAnswers << unavailable << "did not answer";
        QTest::newRow("untrusted certificate") << Case::untrustedCertificate << unavailable << "did not answer";
    }

    void refusedOrUnreachable()
    {
        QFETCH(Case, scenario);
        QFETCH(AppUpdateResult, result);
        QFETCH(QString, logged);

        QTemporaryDir dir;
        const PatchStore store(dir.filePath(QStringLiteral("store")));
        // The server offers patch 4 in all rows, so the running number decides the comparison: 4
        // makes it equal, 5 makes it older, and 3 makes it a real update.
        const int current = scenario == Case::equalPatch ? 4 : scenario == Case::olderPatch ? 5 : 3;
        writePatchInto(store, TestPatch::withProgram(release, current, programScript), _key);
        PatchStoreState running;
        running.current = current;
        if (scenario == Case::rolledBackPatch)
            running.refused = 4;
        QVERIFY(store.writeState(running));
        // Both snapshots are taken after the setup and before the service exists, so any later
        // difference comes from the update attempt.
        const QStringList storeBefore = everyPathBelow(store.root());
        const QByteArray stateBefore = readFile(store.root() + QStringLiteral("/state.json"));

        FakeUpdateServer server;
        QVERIFY(server.listen());
        SilentServer silent;
        QVERIFY(silent.listen());
        TestPatch patch = patchFour();
        // Lies inside the temporary directory but outside the store, so a file written there would
        // be found by the checks at the end and still be cleaned up.
        const QString evil = dir.filePath(QStringLiteral("evil"));
        // These changes come before publish(), so the manifest that lists them carries a valid
        // signature. The refusal must then come from the check on the content, not from the
        // signature.
        switch (scenario) {
        case Case::dotDotPath:
            patch.files.append({QStringLiteral("../evil"), "x"});
            break;
        case Case::nestedDotDotPath:
            // Goes down one level and up four, which ends three levels above the directory it
            // starts from. A check that looks just at the beginning of the path would miss it.
            patch.files.append({QStringLiteral("qml/../../../../evil"), "x"});
            break;
        case Case::absolutePath:
            patch.files.append({evil, "x"});
            break;
        case Case::driveLetterPath:
            patch.files.append({QStringLiteral("C:/evil"), "x"});
            break;
        case Case::backslashPath:
            patch.files.append({QStringLiteral("qml\\..\\..\\..\\..\\evil"), "x"});
            break;
        case Case::wrongRelease:
            patch.release = QStringLiteral("3.0.0+1");
            break;
        case Case::noProgram:
            patch.files.removeFirst();
            break;
        default:
            break;
        }
        publish(server, patch, _key);
        const QString extraPath = release + QStringLiteral("/4/qml/Extra.qml");
        const QString sigPath = release + QStringLiteral("/manifest.sig");

        UpdaterConfig config = configFor(server.baseUrl(), store.root());
        // These changes come after publish(), so the signed manifest still describes the original
        // files and what is served no longer agrees with it.
        switch (scenario) {
        case Case::badSignature:
            // Signs the same manifest bytes with a different key, so the manifest itself is intact
            // and the key is the sole difference.
            server.setFile(sigPath, TestSigningKey().sign(patch.manifest()));
            break;
        case Case::tamperedFile:
            // "Rect" is as long as "Item", so the file keeps its 23 bytes and passes a length
            // check; the hash is what gives it away. The copy leaves the shared constant
            // unchanged.
            server.setFile(extraPath, QByteArray(extraQml).replace("Item", "Rect"));
            break;
        case Case::longerFile:
            // Serves 4119 bytes where the manifest lists 23.
            server.setFile(extraPath, extraQml + QByteArray(4096, 'x'));
            break;
        case Case::shorterFile:
            server.setFile(extraPath, extraQml.left(extraQml.size() - 1));
            break;
        case Case::fileOverLimit:
            config.limits.maxFileBytes = 20; // the program fits, qml/Extra.qml does not
            break;
        case Case::missingSignature:
            server.removeFile(sigPath);
            break;
        case Case::serverDown:
            config.serverUrl = deadLoopbackUrl();
            break;
        case Case::serverNeverAnswers:
            config.serverUrl = silent.baseUrl();
            break;
        case Case::untrustedCertificate:
            // Without the test authority the TLS connection is not accepted, and the service
            // reports that like a server that is down.
            config.extraCaCertificates.clear();
            break;
        default:
            break;
        }

        // Has to exist before the service runs, or the messages looked for below would not be
        // captured.
        LogCapture log;
        auto service = serviceOver(config);
        QCOMPARE(QCoro::waitFor(service->checkAndInstallLatest()), result);
        QVERIFY2(log.contains(logged), qPrintable(log.lines().join('\n')));
        switch (result) {
        case AppUpdateResult::failed:
            QCOMPARE(service->phase(), AppUpdatePhase::error);
            QVERIFY(!service->message());
            break;
        case AppUpdateResult::unavailable:
            QCOMPARE(service->phase(), AppUpdatePhase::unavailable);
            QCOMPARE(service->messageText(), AppUpdateService::serverUnavailableMessage);
            break;
        default:
            QCOMPARE(service->phase(), AppUpdatePhase::upToDate);
        }

        // Nothing staged, nothing left behind, the current patch as it was.
        QCOMPARE(store.readStaged(), std::nullopt);
        // Compares names of files and directories; the contents are covered by the state.json
        // bytes and by verifying the current patch below.
        QCOMPARE(everyPathBelow(store.root()), storeBefore);
        QCOMPARE(readFile(store.root() + QStringLiteral("/state.json")), stateBefore);
        QVERIFY(store.verifyPatch(current, _key.publicKey(), release).ok());
        // With nothing staged the next patch is the running one, so the label has no "pending",
        // for example "Patch 3".
        QCOMPARE(service->nextPatchLabel(), QStringLiteral("Patch %1").arg(current));
        QVERIFY(!QFile::exists(evil));
        // Searches the whole temporary directory by name, which also finds a file that an unsafe
        // path put somewhere other than the expected place, such as one with backslashes in its
        // name.
        QVERIFY(everyPathBelow(dir.path()).filter(QStringLiteral("evil")).isEmpty());
    }

    void withoutAddressOrKeyTheUpdaterIsNotInstalled_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("key");
        // Apart from "neither", each row spoils one input and keeps the other usable. The 62
        // characters of the short key are hex for 31 bytes, and the 64 letters z have a plausible
        // length but are not hex digits.
        const QByteArray goodKey = _key.publicKeyHex();
        QTest::newRow("neither") << QString() << QByteArray();
        QTest::newRow("no address") << QString() << goodKey;
        QTest::newRow("no key") << "https://127.0.0.1:1/updates/" << QByteArray();
        QTest::newRow("plain http") << "http://127.0.0.1:1/updates/" << goodKey;
        QTest::newRow("key not hex") << "https://127.0.0.1:1/updates/" << QByteArray(64, 'z');
        QTest::newRow("key too short") << "https://127.0.0.1:1/updates/" << goodKey.left(62);
    }

    void withoutAddressOrKeyTheUpdaterIsNotInstalled()
    {
        QFETCH(QString, url);
        QFETCH(QByteArray, key);
        QTemporaryDir dir;
        // A bad configuration does not stop the service from being built; it shows in
        // isAvailable() and in the result of a check.
        auto service = serviceOver(UpdaterConfig::from(url, key, release, dir.path()));
        QVERIFY(!service->isAvailable());
        QStringList phases;
        // Records the phase at each notification, so the comparison below fixes both the order and
        // the number of notifications: a repeated one would add an entry.
        connect(service.get(), &AppUpdateService::changed, this, [&] { phases << service->phaseName(); });
        QCOMPARE(QCoro::waitFor(service->checkAndInstallLatest()), AppUpdateResult::unavailable);
        QCOMPARE(phases, (QStringList{"checking", "unavailable"}));
        QCOMPARE(service->messageText(), AppUpdateService::notInstalledMessage);
        QCOMPARE(service->nextPatchLabel(), QString());
    }
};

// Sets up a QCoreApplication without a GUI, which provides the event handling that the sockets and
// QCoro::waitFor rely on.
QTEST_GUILESS_MAIN(TestSignedPatchUpdater)
#include "tst_signed_patch_updater.moc"
