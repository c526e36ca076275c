// Waits for a network reply to finish, resuming exactly once.
#include "reply_wait.h"

#include "one_shot.h"

#include <QNetworkReply>
#include <QPointer>

QCoro::Task<> waitForReply(QNetworkReply *reply)
{
    if (!reply || reply->isFinished())
        co_return;
    OneShot finished;
    QObject::connect(reply, &QNetworkReply::finished, &finished, [&finished] { finished.finish(true); });
    // A reply deleted before it finished ends the wait too.
    QObject::connect(reply, &QObject::destroyed, &finished, [&finished] { finished.finish(false); });
    co_await finished.wait();
}
