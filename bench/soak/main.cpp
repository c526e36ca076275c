// Whole visits of every kind in turn in one kiosk window (offscreen), by taps and keys
// against the fake backend and exchange on 127.0.0.1, with the fixed waits shortened:
// prints resident memory, heap in use, open descriptors, threads and live objects every
// EVERY visits, then the growth per visit after the warm-up.
// Usage: bench_soak [VISITS (1000)] [WARMUP (200)] [EVERY (50)] [https|http (https)] [KIND,... (all)]
// (on a display with QT_QPA_PLATFORM=xcb, offscreen otherwise)
#include "app_state.h"
#include "fonts.h"
#include "live_census.h"
#include "translations.h"
#include "visit_walk.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

// Every visit kind the walks know, in turn.
const QStringList kVisits = {
    QStringLiteral("container_in_loaded"), QStringLiteral("container_in_empty"), QStringLiteral("container_out"),
    QStringLiteral("yard_move_new_leg"),   QStringLiteral("yard_move_last_leg"), QStringLiteral("passenger_in"),
    QStringLiteral("passenger_out"),       QStringLiteral("trailer_in"),         QStringLiteral("trailer_out"),
    QStringLiteral("straight_truck_in"),   QStringLiteral("straight_truck_out"), QStringLiteral("bobtail_in"),
};

struct Sample
{
    int visits = 0;
    double rssKiB = 0;
    double heapKiB = 0;
    double fds = 0;
    double threads = 0;
    double objects = 0;
    double connections = 0;
    double cpuMs = 0;
    std::map<QString, int> bySignal;
};

// CPU time of the process so far, user and system.
double cpuMs()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray s = stat.readAll();
    const QList<QByteArray> f = s.mid(s.lastIndexOf(')') + 2).split(' ');
    return (f.value(11).toDouble() + f.value(12).toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

Sample sample(int visits, VisitWalk &walk)
{
    // First: it runs the deferred deletes that are due.
    const LiveCensus census = LiveCensus::take(walk.window(), &walk.h.engine());
    Sample s;
    s.visits = visits;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n')) {
            const QList<QByteArray> f = line.simplified().split(' ');
            if (f.size() >= 2 && f[0] == "VmRSS:")
                s.rssKiB = f[1].toDouble();
            if (f.size() >= 2 && f[0] == "Threads:")
                s.threads = f[1].toDouble();
        }
    s.fds =
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
    s.heapKiB = double(mallinfo2().uordblks) / 1024.0;
    s.objects = double(census.objects + census.items);
    s.bySignal = census.connections;
    s.connections = double(census.connectionCount());
    s.cpuMs = cpuMs();
    return s;
}

// Least-squares growth per visit of one figure over the samples from the warm-up on.
double slope(const std::vector<Sample> &samples, int warmUp, double Sample::*field)
{
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const Sample &s : samples) {
        if (s.visits < warmUp)
            continue;
        const double x = s.visits, y = s.*field;
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double d = n * sxx - sx * sx;
    return n >= 2 && d != 0 ? (n * sxy - sx * sy) / d : 0.0;
}

QtMessageHandler gDefault = nullptr;

// Warnings and worse go to stderr; the debug lines of a thousand visits do not.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && gDefault)
        gDefault(type, context, message);
}

int fail(const QString &why)
{
    std::fprintf(stderr, "bench_soak: %s\n", qPrintable(why));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_CONTROLS_STYLE"))
        qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    // The walk's frame waits spy on the window from this thread: on a display the window
    // draws here too, not on a render thread of its own.
    if (qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP"))
        qputenv("QSG_RENDER_LOOP", "basic");
    qputenv("TZ", "UTC");
    tzset();
    gDefault = qInstallMessageHandler(quietHandler);
    QApplication app(argc, argv);
    const int visits = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int warmUp = argc > 2 ? std::max(0, atoi(argv[2])) : 200;
    const int every = argc > 3 ? std::max(1, atoi(argv[3])) : 50;
    // The kiosk talks HTTPS to its backend: a handshake on every call, as at the gate.
    const bool https = argc <= 4 || QByteArray(argv[4]) != "http";
    const QStringList kinds = argc > 5 ? QString::fromLocal8Bit(argv[5]).split(QLatin1Char(',')) : kVisits;

    Fonts::install();
    if (const QString error = QCoro::waitFor(Translations::loadTranslations()); !error.isEmpty())
        return fail(QStringLiteral("no translations: ") + error);

    std::printf("%d visits in one kiosk window (%s), %lld kinds in turn, in-gate kiosk, backend over %s;\n"
                "fixed waits shortened: flow pauses and review waits pass at once, receipt wait 1 ms\n",
                visits, qgetenv("QT_QPA_PLATFORM").constData(), static_cast<long long>(kinds.size()),
                https ? "HTTPS" : "HTTP");
    std::printf("%7s %10s %10s %5s %8s %8s %8s %9s %11s\n", "visits", "RSS KiB", "heap KiB", "fds", "threads",
                "objects", "connects", "s/visit", "CPU ms/visit");
    std::fflush(stdout);

    std::vector<Sample> samples;
    {
        VisitWalk walk(KioskRole::ingate, false, https ? FakeBackend::Transport::Https : FakeBackend::Transport::Http);
        if (!walk.load(kinds.first()) || !walk.start())
            return fail(walk.error());
        samples.push_back(sample(0, walk));
        const Sample &s0 = samples.back();
        std::printf("%7d %10.0f %10.0f %5.0f %8.0f %8.0f %8.0f\n", 0, s0.rssKiB, s0.heapKiB, s0.fds, s0.threads,
                    s0.objects, s0.connections);
        QElapsedTimer batch;
        batch.start();
        for (int i = 0; i < visits; ++i) {
            const QString &name = kinds.at(i % kinds.size());
            if (i > 0 && !walk.load(name))
                return fail(walk.error());
            // Each visit is checked on its own: what the fakes saw of the last one goes.
            AppState::instance()->setReceiptPdfUrls({});
            walk.gate.backend.clearRequests();
            walk.gate.exchange.clearActions();
            walk.sink->jobs.clear();
            walk.gate.log.clear();
            if (!walk.walk())
                return fail(QStringLiteral("visit %1 (%2): %3").arg(i + 1).arg(name, walk.error()));
            for (const QString &problem :
                 {walk.checkRequests(), walk.checkArm(), walk.checkPrinted(), walk.checkEndState(), walk.gate.finish()})
                if (!problem.isEmpty())
                    return fail(QStringLiteral("visit %1 (%2): %3").arg(i + 1).arg(name, problem));
            if ((i + 1) % every == 0 || i + 1 == visits) {
                const Sample last = samples.back();
                const double inBatch = double(i + 1 - last.visits);
                const double perVisit = double(batch.elapsed()) / 1000.0 / inBatch;
                samples.push_back(sample(i + 1, walk));
                const Sample &s = samples.back();
                std::printf("%7d %10.0f %10.0f %5.0f %8.0f %8.0f %8.0f %9.2f %11.1f\n", s.visits, s.rssKiB, s.heapKiB,
                            s.fds, s.threads, s.objects, s.connections, perVisit, (s.cpuMs - last.cpuMs) / inBatch);
                // Which signal gained or lost receivers since the last sample.
                for (const auto &[signal, n] : s.bySignal)
                    if (const auto it = last.bySignal.find(signal);
                        last.visits > 0 && (it == last.bySignal.end() ? 0 : it->second) != n)
                        std::printf("        connections to %s: %d -> %d\n", qPrintable(signal),
                                    it == last.bySignal.end() ? 0 : it->second, n);
                for (const auto &[signal, n] : last.bySignal)
                    if (last.visits > 0 && !s.bySignal.count(signal))
                        std::printf("        connections to %s: %d -> 0\n", qPrintable(signal), n);
                std::fflush(stdout);
                batch.restart();
            }
        }
    }

    if (visits <= warmUp) {
        std::printf("no growth figures: %d visits are not past the warm-up of %d\n", visits, warmUp);
        return 0;
    }
    const double rss = slope(samples, warmUp, &Sample::rssKiB) * 1024.0;
    const double heap = slope(samples, warmUp, &Sample::heapKiB) * 1024.0;
    std::printf("growth per visit after %d visits of warm-up (least squares over the samples from there):\n", warmUp);
    std::printf("  resident memory %8.0f bytes   (goal < 1024)\n", rss);
    std::printf("  heap in use     %8.0f bytes\n", heap);
    std::printf("  descriptors     %8.3f         (goal 0)\n", slope(samples, warmUp, &Sample::fds));
    std::printf("  threads         %8.3f         (goal 0)\n", slope(samples, warmUp, &Sample::threads));
    std::printf("  live objects    %8.3f\n", slope(samples, warmUp, &Sample::objects));
    std::printf("  connections     %8.3f\n", slope(samples, warmUp, &Sample::connections));
    // Slowing down shows as more CPU a visit late in the run than early after the warm-up.
    const auto firstAfter =
        std::find_if(samples.begin(), samples.end(), [&](const Sample &s) { return s.visits >= warmUp; });
    if (firstAfter != samples.end() && firstAfter + 1 < samples.end()) {
        const auto perVisit = [](const Sample &a, const Sample &b) {
            return (b.cpuMs - a.cpuMs) / (b.visits - a.visits);
        };
        std::printf("  CPU a visit     %8.1f ms in the first batch after the warm-up, %.1f ms in the last\n",
                    perVisit(*firstAfter, *(firstAfter + 1)), perVisit(*(samples.end() - 2), samples.back()));
    }
    return 0;
}
