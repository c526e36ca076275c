// Prints the peak resident memory of the process while the kiosk's api reads one answer
// from the loopback fake backend: a 1 KB answer, and a 100 MB one (with and without a
// Content-Length), next to a bare Qt request that reads the same 100 MB in full.
#include "../record_payload.h"
#include "api_service.h"
#include "backend_http.h"
#include "fake_backend.h"
#include "json_util.h"
#include "reply_wait.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTextStream>

namespace {
constexpr qint64 largeBytes = qint64(100) * 1000 * 1000;

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
qint64 statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Sets the peak back to what is resident now, so each case measures its own peak.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (!f.open(QIODevice::WriteOnly) || f.write("5") != 1)
        qWarning("bench: cannot reset the peak resident memory; later figures include earlier peaks");
}

struct Figure
{
    qint64 startKb;
    qint64 peakKb;
    QString outcome;
};

template <typename Fn> Figure measure(Fn fn)
{
    resetPeak();
    const qint64 start = statusKb("VmRSS");
    const QString outcome = fn();
    return {start, statusKb("VmHWM"), outcome};
}

QCoro::Task<qint64> bareRead(QUrl url)
{
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(url));
    co_await waitForReply(reply);
    const qint64 size = reply->readAll().size();
    delete reply;
    co_return size;
}

QString apiOutcome(const QJsonValue &v)
{
    const QJsonObject o = v.toObject();
    if (o.value("success") == QJsonValue(false))
        return QStringLiteral("failed as too large");
    return QStringLiteral("read, %1 bytes of data").arg(Json::serialize(v).size());
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The api's own warning for the refused answer is expected here.
    QLoggingCategory::setFilterRules(QStringLiteral("kiosk.*.debug=false\nkiosk.*.warning=false"));

    FakeBackend backend;
    BackendScope scope(backend);
    backend.on("Bench/Small", FakeResponse::json(recordPayload()));
    backend.on("Bench/Large", FakeResponse::largeJson(largeBytes));
    backend.on("Bench/LargeNoLength", FakeResponse::largeJson(largeBytes).withoutLength());

    const Figure small = measure([] { return apiOutcome(QCoro::waitFor(api("Bench/Small", "GET"))); });
    const Figure large = measure([] { return apiOutcome(QCoro::waitFor(api("Bench/Large", "GET"))); });
    const Figure noLength = measure([] { return apiOutcome(QCoro::waitFor(api("Bench/LargeNoLength", "GET"))); });
    const QUrl url = backend.urlOf(QStringLiteral("Bench/Large"));
    const Figure bare = measure([url] { return QStringLiteral("read, %1 bytes").arg(QCoro::waitFor(bareRead(url))); });

    QTextStream out(stdout);
    out << "peak resident memory while one answer is read from the loopback fake backend (MB)\n";
    out << "answer limit " << BackendHttp::maxAnswerBytes << " bytes; large answer " << largeBytes << " bytes\n";
    const auto line = [&out](const char *what, const Figure &f) {
        out << QStringLiteral("  %1 start %2   peak %3   rise %4   (%5)\n")
                   .arg(QLatin1String(what), -44)
                   .arg(f.startKb / 1024.0, 7, 'f', 1)
                   .arg(f.peakKb / 1024.0, 7, 'f', 1)
                   .arg((f.peakKb - f.startKb) / 1024.0, 7, 'f', 1)
                   .arg(f.outcome);
    };
    line("api, 1 KB answer", small);
    line("api, 100 MB answer with Content-Length", large);
    line("api, 100 MB answer without Content-Length", noLength);
    line("bare Qt request reading 100 MB (no limit)", bare);
    return 0;
}
