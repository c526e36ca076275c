// Prints the cost of one api call against the loopback fake backend next to a bare
// request of the same size sent directly with Qt's network manager.
#include "../record_payload.h"
#include "api_service.h"
#include "backend_http.h"
#include "fake_backend.h"
#include "json_util.h"
#include "loading_overlay.h"
#include "reply_wait.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace {
QNetworkRequest bareRequest(const QUrl &url)
{
    QNetworkRequest r(url);
    r.setRawHeader("Content-Type", "application/json; charset=utf-8");
    r.setRawHeader("Accept", "application/json");
    r.setRawHeader("Authorization", QByteArray("Bearer ") + BackendScope::credential);
    return r;
}

// The url and body come in by value so that the coroutine frame owns them across the suspension
// below. The manager is only a pointer, so it has to outlive the task; both callers ensure that by
// blocking in waitFor until the task is done.
QCoro::Task<bool> bare(QNetworkAccessManager *manager, QUrl url, QByteArray body)
{
    QNetworkReply *reply = manager->post(bareRequest(url), body);
    co_await waitForReply(reply);
    const QByteArray answer = reply->readAll();
    // Parsing here puts the decode inside the timed span, and an answer that does not parse counts
    // as a failed call just like a network error.
    const bool ok = reply->error() == QNetworkReply::NoError && Json::parse(answer).has_value();
    reply->deleteLater();
    co_return ok;
}

// Median microseconds per call of fn over n calls.
template <typename Fn> double medianUs(int n, Fn fn)
{
    std::vector<double> us;
    us.reserve(n);
    QElapsedTimer t;
    for (int i = 0; i < n; ++i) {
        t.start();
        // A failed call ends the whole run, so a quick error can never enter the samples and pull
        // the median down.
        if (!fn())
            qFatal("bench: a call failed");
        us.push_back(t.nsecsElapsed() / 1000.0);
    }
    std::sort(us.begin(), us.end());
    // For an even count this is the upper of the two middle values: 500 samples give index 250. n
    // must be at least 1, which main ensures with its floor of 10.
    return us[us.size() / 2];
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("kiosk.*.debug=false"));
    // atoi yields 0 for text that is not a number, so such an argument runs 10 calls, as does "5".
    const int n = argc > 1 ? std::max(10, atoi(argv[1])) : 500;

    FakeBackend backend;
    BackendScope scope(backend);
    const QJsonObject data = recordPayload();
    const QByteArray body = Json::serialize(data);
    // The endpoint answers with the same object that is posted to it, which is why the report
    // gives one size for body and answer.
    backend.on("Bench/Echo", FakeResponse::json(data));
    const QUrl url = backend.baseUrl().resolved(QUrl("Bench/Echo"));

    // A result that is not an object turns into an empty one, and its missing "success" reads as
    // false, so it counts as a failure.
    auto viaApi = [&] { return QCoro::waitFor(api("Bench/Echo", "POST", data)).toObject().value("success").toBool(); };
    auto bareFresh = [&] {
        // A manager per request, as api uses one per call.
        QNetworkAccessManager manager;
        // The manager is built and destroyed within the timed call, so both costs belong to this
        // figure.
        return QCoro::waitFor(bare(&manager, url, body));
    };
    // Lives through the warm-up and all measured rounds, so its requests can reuse a kept-alive
    // connection.
    QNetworkAccessManager shared;
    auto bareShared = [&] { return QCoro::waitFor(bare(&shared, url, body)); };

    for (int i = 0; i < 20; ++i) { // warm up
        viaApi();
        bareFresh();
        bareShared();
    }
    const double apiUs = medianUs(n, viaApi);
    const double freshUs = medianUs(n, bareFresh);
    const double sharedUs = medianUs(n, bareShared);

    QTextStream out(stdout);
    out << "api call vs bare request, " << n << " calls each, " << body.size() << "-byte body and answer, loopback\n";
    out << QStringLiteral("  api (overlay, connection check, decode)   %1 us median\n").arg(apiUs, 0, 'f', 1);
    out << QStringLiteral("  bare request, new manager per request     %1 us median   ratio api/bare %2\n")
               .arg(freshUs, 0, 'f', 1)
               .arg(apiUs / freshUs, 0, 'f', 2);
    out << QStringLiteral("  bare request, one shared manager          %1 us median   ratio api/bare %2\n")
               .arg(sharedUs, 0, 'f', 1)
               .arg(apiUs / sharedUs, 0, 'f', 2);
    return 0;
}
