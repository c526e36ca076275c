// Captures log lines.
#include "log_capture.h"

#include <QtGlobal>
#include <mutex>
#include <vector>

namespace {
struct Captured
{
    QString category;
    QString text;
    QtMsgType type;
};
// Guards gLines and gActive, since Qt may call the handler from whichever thread logs.
std::mutex gMutex;
std::vector<Captured> gLines;
// Number of live captures. Nested ones share one handler and one buffer, so an inner capture also
// sees lines logged before it began.
int gActive = 0;
QtMessageHandler gPrevious = nullptr;

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        // Released before gPrevious is called, so the earlier handler never runs while gMutex is
        // held.
        std::lock_guard lock(gMutex);
        gLines.push_back({QString::fromLatin1(context.category ? context.category : "default"), message, type});
    }
    if (gPrevious)
        gPrevious(type, context, message);
}
} // namespace

LogCapture::LogCapture()
{
    std::lock_guard lock(gMutex);
    // Only the first capture installs. A second install would return handler itself as gPrevious,
    // and handler would then call itself without end.
    if (gActive++ == 0) {
        gLines.clear();
        gPrevious = qInstallMessageHandler(handler);
    }
}

LogCapture::~LogCapture()
{
    std::lock_guard lock(gMutex);
    if (--gActive == 0)
        qInstallMessageHandler(gPrevious);
}

QStringList LogCapture::lines() const
{
    std::lock_guard lock(gMutex);
    QStringList out;
    for (const auto &l : gLines)
        out << l.text;
    return out;
}

QStringList LogCapture::lines(const QString &category) const
{
    std::lock_guard lock(gMutex);
    QStringList out;
    for (const auto &l : gLines)
        if (l.category == category)
            out << l.text;
    return out;
}

QStringList LogCapture::warnings() const
{
    std::lock_guard lock(gMutex);
    QStringList out;
    for (const auto &l : gLines)
        if (l.type == QtWarningMsg || l.type == QtCriticalMsg || l.type == QtFatalMsg)
            out << l.text;
    return out;
}

bool LogCapture::contains(const QString &text) const
{
    // lines() locks and returns a copy. Locking here as well would deadlock, because std::mutex is
    // not recursive.
    for (const QString &l : lines())
        if (l.contains(text))
            return true;
    return false;
}

void LogCapture::clear()
{
    std::lock_guard lock(gMutex);
    gLines.clear();
}

QString LogCapture::leaked(const QStringList &canaries) const
{
    // Line order wins over canary order: lines "x k2", "y k1" with canaries {k1, k2} give k2.
    // Empty canaries are skipped because every string contains the empty one.
    for (const QString &l : lines())
        for (const QString &c : canaries)
            if (!c.isEmpty() && l.contains(c))
                return c;
    return {};
}
