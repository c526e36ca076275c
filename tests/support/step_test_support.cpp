// Helpers of the equipment-step tests.
#include "step_test_support.h"

#include "custom_alert.h"
#include "dialog_host.h"
#include "fonts.h"
#include "json_util.h"
#include "loading_overlay.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTest>
#include <memory>

QJsonValue json(const char *text)
{
    return Json::parse(QByteArray(text)).value();
}

// The toast duration is set on the shared overlay and stays set after the case: endStepTest()
// dismisses the overlay but does not put the duration back.
void startStepCase()
{
    Fonts::install();
    LoadingOverlay::instance()->setToastDuration(10);
}

void endStepTest()
{
    DialogHost::instance()->closeAll();
    LoadingOverlay::instance()->dismiss();
}

QStringList openAlerts()
{
    QStringList out;
    DialogHost *host = DialogHost::instance();
    // A row whose properties hold no message adds an empty string, so the list is as long as the
    // host's row count.
    for (int i = 0; i < host->rowCount(); ++i)
        out.append(host->data(host->index(i), DialogHost::PropertiesRole).toMap().value("message").toString());
    return out;
}

Notices::Notices()
{
    // The connection has no context object and the lambda captures this, so it ends only when the
    // destructor disconnects it.
    _c = QObject::connect(LoadingOverlay::instance(), &LoadingOverlay::toasted,
                          [this](LoadingOverlay::ToastKind kind, const QString &text) {
                              const char *k = kind == LoadingOverlay::ToastKind::Success ? "success"
                                              : kind == LoadingOverlay::ToastKind::Error ? "error"
                                                                                         : "toast";
                              seen.append(QLatin1String(k) + QStringLiteral(": ") + text);
                          });
}

Notices::~Notices()
{
    QObject::disconnect(_c);
}

QUrl downUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // Port 0 let the system pick a free port; it must be read before close(), which leaves nobody
    // listening there.
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
}

QJsonObject found(const QJsonValue &data)
{
    return QJsonObject{{"success", true}, {"data", data}};
}

bool runsToEnd(QCoro::Task<> task, int timeoutMs)
{
    // Shared, not a plain local: after an alert ends the wait, the step's coroutine may still
    // resume and set the flag once this function has returned.
    auto done = std::make_shared<bool>(false);
    // Task and flag come in as parameters because those live in the coroutine's frame, while
    // captures would go with the lambda.
    auto run = [](QCoro::Task<> t, std::shared_ptr<bool> flag) -> QCoro::Task<> {
        co_await std::move(t);
        *flag = true;
    };
    run(std::move(task), done);
    return QTest::qWaitFor([&] { return *done || CustomAlert::pendingCount() > 0; }, timeoutMs);
}
