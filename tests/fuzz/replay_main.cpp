// Runs a fuzz target once over every file of the given corpus folders (and files), as a
// plain regression test: no libFuzzer, any compiler.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstdio>

// Both functions are defined by the fuzz target that is linked with this main, so each target gets
// its own replay program.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv)
{
    // Comes before the arguments are read, because it receives pointers to argc and argv and may
    // change them.
    LLVMFuzzerInitialize(&argc, &argv);
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // A folder gives only the files directly inside it, sorted by name, so the order is the
        // same on each run. A path that does not exist goes into the list and fails when it is
        // opened.
        if (QFileInfo(arg).isDir()) {
            const QDir dir(arg);
            for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
                files << dir.filePath(name);
        } else {
            files << arg;
        }
    }
    // An empty corpus is a failure: otherwise a wrong folder would look like a passed test.
    if (files.isEmpty()) {
        std::fprintf(stderr, "replay: no inputs given\n");
        return 1;
    }
    for (const QString &path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "replay: cannot read %s\n", qPrintable(path));
            return 1;
        }
        const QByteArray bytes = f.readAll();
        // Printed before the input runs: a failed check aborts the process, and the last line then
        // names the file that caused it.
        std::fprintf(stderr, "replay: %s (%lld bytes)\n", qPrintable(path), static_cast<long long>(bytes.size()));
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    }
    std::printf("replayed %lld inputs without a failure\n", static_cast<long long>(files.size()));
    return 0;
}
