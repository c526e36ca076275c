// Time from connect to the OriginateResponse through the exchange client, next to the
// same round trips made with a bare socket against the same fake exchange on loopback.
#include "ami_client.h"
#include "fake_exchange.h"
#include "one_shot.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {
// Times a call from connect to OriginateResponse through AmiClient and through hand-written
// messages on a plain socket, both against one fake exchange. run makes one unrecorded call of
// each kind, then alternates them, collects nanoseconds in two lists and reduces each list to
// median, mean and 95th percentile. A call reports failure as -1, and one such result ends the run
// with exit code 1 before anything is printed as a figure.
const QString secret = QStringLiteral("bench-secret");
// bareCall spells out this code and the secret again inside its raw messages, so a change here has
// to be made there too.
const QString toneCode = QStringLiteral("w5#w");

QCoro::Task<qint64> clientCall(FakeExchange *fake)
{
    QElapsedTimer timer;
    timer.start();
    AmiClient client(fake->credentials(secret, toneCode));
    // Stays -1 unless connect, login and originate all complete without throwing.
    qint64 ns = -1;
    try {
        co_await client.connect();
        co_await client.login();
        co_await client.originate(QStringLiteral("KELM_507"));
        ns = timer.nsecsElapsed();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "client call failed: %s\n", e.what());
    }
    // Placed after the handler because co_await is not allowed inside a catch block. It runs after
    // success and failure alike, with the time already taken.
    co_await client.close();
    co_return ns;
}

// Reads until the buffer holds `blocks` message ends (or, for 0, a greeting line).
QCoro::Task<bool> readUntil(QTcpSocket *socket, QByteArray *buffer, int blocks)
{
    for (;;) {
        // The buffer is tested before waiting, since one read may have brought several messages.
        // The count covers everything received so far: the caller asks for 2 after the login and 4
        // after the originate, not 2 more.
        if (blocks == 0 ? buffer->contains("\r\n") : buffer->count("\r\n\r\n") >= blocks)
            co_return true;
        // A new one for each pass, so the 2000 ms limit each wait for data, not the whole read. As
        // the context object it also ends the connection when the pass ends.
        OneShot arrived(std::chrono::milliseconds(2000));
        QObject::connect(socket, &QTcpSocket::readyRead, &arrived, [&arrived] { arrived.finish(true); });
        if (!co_await arrived.wait())
            co_return false;
        buffer->append(socket->readAll());
    }
}

QCoro::Task<qint64> bareCall(FakeExchange *fake)
{
    QElapsedTimer timer;
    timer.start();
    QTcpSocket socket;
    {
        OneShot connected(std::chrono::milliseconds(2000));
        // Connected before connectToHost, so the signal cannot be missed.
        QObject::connect(&socket, &QTcpSocket::connected, &connected, [&connected] { connected.finish(true); });
        socket.connectToHost(FakeExchange::host(), fake->port());
        if (!co_await connected.wait())
            co_return -1;
    }
    // Turns off Nagle's algorithm, so a small message is not held back until earlier data is
    // acknowledged.
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QByteArray buffer;
    bool ok = co_await readUntil(&socket, &buffer, 0);
    socket.write("Action: Login\r\nActionID: 1-0\r\nUsername: arm_controller\r\nSecret: bench-secret\r\n"
                 "Events: on\r\n\r\n");
    // The login answer and FullyBooted.
    ok = ok && co_await readUntil(&socket, &buffer, 2);
    socket.write("Action: Originate\r\nActionID: 1-1\r\nChannel: PJSIP/KELM_507\r\nApplication: SendDTMF\r\n"
                 "Data: w5#w,250,250\r\nTimeout: 20000\r\nCallerID: Kiosk Arm Controller <9000>\r\n"
                 "Async: true\r\n\r\n");
    // The queued answer and the OriginateResponse.
    ok = ok && co_await readUntil(&socket, &buffer, 4);
    // Read before the logoff, so both kinds of call are timed up to the same answer.
    const qint64 ns = ok ? timer.nsecsElapsed() : -1;
    socket.write("Action: Logoff\r\nActionID: 1-2\r\n\r\n");
    // Pushes the logoff out first, because abort discards whatever is still in the write buffer.
    socket.flush();
    socket.abort();
    co_return ns;
}

struct Figures
{
    double medianUs;
    double meanUs;
    double p95Us;
};

// Takes a copy to sort and needs at least one sample, which the minimum of one round ensures. With
// 300 samples the median is index 150 and the 95th percentile index 285; the min keeps the index
// inside the list.
Figures figures(std::vector<qint64> ns)
{
    std::sort(ns.begin(), ns.end());
    const double mean = std::accumulate(ns.begin(), ns.end(), 0.0) / double(ns.size());
    return {ns[ns.size() / 2] / 1000.0, mean / 1000.0, ns[std::min(ns.size() - 1, ns.size() * 95 / 100)] / 1000.0};
}

QCoro::Task<int> run(int rounds)
{
    FakeExchange fake;
    std::vector<qint64> client, bare;
    // One warm-up of each, then alternate so both see the same machine state.
    co_await clientCall(&fake);
    co_await bareCall(&fake);
    for (int i = 0; i < rounds; ++i) {
        const qint64 c = co_await clientCall(&fake);
        const qint64 b = co_await bareCall(&fake);
        if (c < 0 || b < 0) {
            std::fprintf(stderr, "round %d failed\n", i);
            co_return 1;
        }
        client.push_back(c);
        bare.push_back(b);
    }
    const Figures fc = figures(client);
    const Figures fb = figures(bare);
    std::printf("connect to OriginateResponse over %d rounds on loopback (microseconds)\n", rounds);
    std::printf("%-14s %10s %10s %10s\n", "", "median", "mean", "p95");
    std::printf("%-14s %10.1f %10.1f %10.1f\n", "AmiClient", fc.medianUs, fc.meanUs, fc.p95Us);
    std::printf("%-14s %10.1f %10.1f %10.1f\n", "bare socket", fb.medianUs, fb.meanUs, fb.p95Us);
    std::printf("ratio (median) %.2f; the client adds %.1f us per call\n", fc.medianUs / fb.medianUs,
                fc.medianUs - fb.medianUs);
    co_return 0;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 300;
    return QCoro::waitFor(run(rounds));
}
