// Shared pieces of the fuzz targets.
#include "fuzz_support.h"

#include "log_capture.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <cstdio>
#include <cstdlib>

namespace {
// Provides what the targets share: process set-up, a cursor over the input, canary substitution
// and checks on captured log lines. The Input methods move one common position, forward only, so
// the order of calls divides the bytes; an exhausted input gives zero or empty data instead of an
// error. fail ends the process with abort, which the fuzzer records as a crash.
bool gVerbose = false;

void quietHandler(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (gVerbose)
        std::fprintf(stderr, "[%s] %s\n", context.category ? context.category : "default", qPrintable(message));
}
} // namespace

namespace Fuzz {

void fail(const char *file, int line, const char *condition, const QString &what)
{
    std::fprintf(stderr, "\nFUZZ CHECK FAILED at %s:%d: %s\n  %s\n", file, line, condition, qPrintable(what));
    // abort does not promise to flush open streams, so the report is pushed out first.
    std::fflush(stderr);
    std::abort();
}

void init(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    gVerbose = qEnvironmentVariableIsSet("KIOSK_FUZZ_VERBOSE");
    qInstallMessageHandler(quietHandler);
    // Debug lines too: a secret must not reach any of them.
    QLoggingCategory::setFilterRules(QStringLiteral("kiosk.*=true"));
    // The static keeps it to one application object however often init is called. Qt holds on to
    // argc by reference, so the caller's argc and argv must outlive it.
    static QCoreApplication *app = new QCoreApplication(*argc, *argv);
    Q_UNUSED(app);
}

// fromRawData does not copy, so the fuzzer's buffer must outlive this object. line and take
// therefore return deep copies, which stay valid afterwards.
Input::Input(const uint8_t *data, size_t size)
    : _bytes(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)))
{
}

quint8 Input::byte()
{
    // The cast keeps the value in 0 to 255, where a plain char may be negative.
    return atEnd() ? 0 : quint8(_bytes.at(_at++));
}

QByteArray Input::line()
{
    if (atEnd())
        return {};
    const qsizetype end = _bytes.indexOf('\n', _at);
    const qsizetype stop = end < 0 ? _bytes.size() : end;
    QByteArray out(_bytes.constData() + _at, stop - _at);
    // Steps past the newline without returning it: "ab\ncd" gives "ab" and moves to 3, then "cd".
    // A carriage return stays in the line.
    _at = end < 0 ? _bytes.size() : end + 1;
    return out;
}

QByteArray Input::take(qsizetype n)
{
    const qsizetype count = std::min(n, _bytes.size() - _at);
    // A zero or negative n gives an empty result and leaves the position alone.
    if (count <= 0)
        return {};
    QByteArray out(_bytes.constData() + _at, count);
    _at += count;
    return out;
}

QByteArray Input::rest()
{
    return take(_bytes.size() - _at);
}

QByteArray withCanaries(QByteArray bytes, const Canaries &canaries)
{
    // Replacements run in list order on the same bytes, so a value that contained a later
    // placeholder would be expanded as well.
    for (const auto &[placeholder, value] : canaries)
        bytes.replace(placeholder, value.toUtf8());
    return bytes;
}

QStringList canaryValues(const Canaries &canaries)
{
    QStringList out;
    for (const auto &c : canaries)
        out << c.second;
    return out;
}

void checkNoLeak(const LogCapture &log, const QStringList &canaries, const char *where)
{
    const QString leaked = log.leaked(canaries);
    FUZZ_CHECK(leaked.isEmpty(),
               QStringLiteral("a canary (%1) reached a log line in %2").arg(leaked, QLatin1String(where)));
}

void checkGateLinesEscaped(const LogCapture &log)
{
    for (const QString &line : log.lines(QStringLiteral("kiosk.gate"))) {
        for (const QChar c : line) {
            const char16_t u = c.unicode();
            // Covers the C0 and C1 ranges, DEL and the Unicode line and paragraph separators. Even
            // a newline or tab inside an entry counts.
            const bool control = u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || u == 0x2028 || u == 0x2029;
            FUZZ_CHECK(!control,
                       QStringLiteral("a gate-log line holds a raw control character: ") + line.toHtmlEscaped());
        }
    }
}

void flushDeferredDeletes()
{
    // Objects given to deleteLater wait for an event loop, and none runs between fuzz runs. A null
    // receiver delivers the pending deletions for all objects of this thread, so they do not pile
    // up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace Fuzz
