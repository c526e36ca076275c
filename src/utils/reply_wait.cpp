// Waits for a network reply to finish, resuming exactly once; bounded reads.
#include "reply_wait.h"

#include "one_shot.h"

#include <QMetaObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace {
// What Qt may hold of a body before it is taken off the reply: reading the socket pauses
// while this much waits, so a sender faster than the loop cannot fill the memory.
constexpr qint64 replyBufferBytes = 256 * 1024;
} // namespace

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

QCoro::Task<BoundedRead> readBounded(QNetworkReply *reply, int deadlineMs, qint64 maxBytes)
{
    auto out = std::make_shared<BoundedRead>();
    const QPointer<QNetworkReply> guard(reply);
    if (!reply) {
        out->gone = true;
        co_return *out;
    }
    // Every connection and timer of this read dies with it.
    QObject context;
    const auto stop = [out, guard, &context](BoundedRead::Stop why) {
        if (out->stop != BoundedRead::Stop::None)
            return;
        out->stop = why;
        out->body.clear();
        // Aborted on the next turn: aborting inside the reply's own signal would finish it
        // there. Bound to the context, so nothing reaches a reply this read no longer waits for.
        QMetaObject::invokeMethod(
            &context,
            [guard] {
                if (guard)
                    guard->abort();
            },
            Qt::QueuedConnection);
    };
    const auto declaredTooLarge = [reply, maxBytes, out] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!length.isValid())
            return false;
        const qint64 declared = length.toLongLong();
        if (declared > maxBytes)
            return true;
        if (out->body.isEmpty() && declared > 0)
            out->body.reserve(declared);
        return false;
    };
    const auto drain = [reply, maxBytes, out, stop] {
        // A reply that Qt's own time-out cancelled is closed: nothing more to read.
        if (out->stop != BoundedRead::Stop::None || !reply->isOpen())
            return;
        const QByteArray chunk = reply->readAll();
        out->received += chunk.size();
        if (out->received > maxBytes) {
            stop(BoundedRead::Stop::TooLarge);
            return;
        }
        out->body += chunk;
    };

    reply->setReadBufferSize(replyBufferBytes);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &context, [declaredTooLarge, stop] {
        if (declaredTooLarge())
            stop(BoundedRead::Stop::TooLarge);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &context, drain);
    if (deadlineMs > 0)
        QTimer::singleShot(deadlineMs, &context, [stop] { stop(BoundedRead::Stop::Deadline); });

    co_await waitForReply(reply);
    if (!guard) {
        out->gone = true;
        co_return *out;
    }
    // The headers of a reply that finished at once never announced themselves.
    if (out->stop == BoundedRead::Stop::None && declaredTooLarge())
        stop(BoundedRead::Stop::TooLarge);
    drain();
    co_return *out;
}
