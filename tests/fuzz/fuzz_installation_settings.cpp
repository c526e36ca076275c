// Fuzz target: the installation-settings reader over any file. "$SECRET" in the input
// stands for a canary value: wherever it lands (a value, a key, a broken line), it may
// reach no log line.
#include "fuzz_support.h"
#include "installation_settings.h"
#include "log_capture.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
const Fuzz::Canaries canaries = {{"$SECRET", QStringLiteral("c4nary-s3ttings-0711")}};
QTemporaryDir *folder = nullptr;

QStringList valuesOf(const InstallationSettings &s)
{
    return {s.backendCredential.reveal(),     s.backendCaFile,    s.pbxAmiSecret.reveal(), s.barrierToneCode.reveal(),
            s.driverInitialPassword.reveal(), s.adminPin.reveal()};
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::init(argc, argv);
    folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Fresh names each time: the kiosk reads its file once per process, and a reader may
    // keep what it read from a path (QSettings does, and reports a format error only once).
    static int count = 0;
    const QByteArray content =
        Fuzz::withCanaries(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), canaries);
    QStringList paths;
    for (int copy = 0; copy < 2; ++copy) {
        paths << folder->filePath(QStringLiteral("settings-%1.ini").arg(count++));
        QFile f(paths.last());
        FUZZ_CHECK(f.open(QIODevice::WriteOnly), QStringLiteral("cannot write ") + paths.last());
        f.write(content);
    }
    LogCapture log;
    const InstallationSettings first = InstallationSettings::readFrom(paths[0]);
    const InstallationSettings second = InstallationSettings::readFrom(paths[1]);
    for (const QString &path : paths)
        QFile::remove(path);
    Fuzz::checkNoLeak(log, Fuzz::canaryValues(canaries), "reading the settings");
    FUZZ_CHECK(first.sourcePath == paths[0], QStringLiteral("the settings name another source"));
    FUZZ_CHECK(valuesOf(first) == valuesOf(second), QStringLiteral("one content read twice gave two results"));
    return 0;
}
