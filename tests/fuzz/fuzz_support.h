// Shared pieces of the fuzz targets: the application object, captured log lines, cutting
// an input into fields, and the check that stops a run with a reproducer.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <utility>

class LogCapture;

// A property of the parser that must hold for every input. On failure the run ends with
// an abort, so libFuzzer keeps the input as a reproducer (and a corpus replay fails).
#define FUZZ_CHECK(cond, what)                                                                                         \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            Fuzz::fail(__FILE__, __LINE__, #cond, (what));                                                             \
    } while (0)

namespace Fuzz {

[[noreturn]] void fail(const char *file, int line, const char *condition, const QString &what);

// Makes the one application object (offscreen, the kiosk's log categories on, log lines
// captured and not printed unless KIOSK_FUZZ_VERBOSE is set). Call from LLVMFuzzerInitialize.
void init(int *argc, char ***argv);

// Reads an input front to back; every read past the end gives an empty value.
class Input
{
public:
    Input(const uint8_t *data, size_t size);
    bool atEnd() const { return _at >= _bytes.size(); }
    quint8 byte();
    // Up to the next LF (not included), or the rest.
    QByteArray line();
    QByteArray take(qsizetype n);
    QByteArray rest();

private:
    QByteArray _bytes;
    qsizetype _at = 0;
};

// Each placeholder replaced by its value: a fuzzer reaches the canaries through its dictionary.
using Canaries = QList<std::pair<QByteArray, QString>>;
QByteArray withCanaries(QByteArray bytes, const Canaries &canaries);
QStringList canaryValues(const Canaries &canaries);

// Fails when a captured line holds a canary.
void checkNoLeak(const LogCapture &log, const QStringList &canaries, const char *where);
// Fails when a gate-log line holds a raw line break or another control character.
void checkGateLinesEscaped(const LogCapture &log);

// Deletes what was handed to deleteLater during the input, so memory stays flat.
void flushDeferredDeletes();

} // namespace Fuzz
