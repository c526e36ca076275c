// Waits for a network reply to finish, resuming exactly once: QCoro's own reply wait is
// resumed per emission, and an abort after the end can emit finished a second time. And
// reads a reply within a deadline and a size limit.
#pragma once

#include <QByteArray>
#include <QCoroTask>

class QNetworkReply;

QCoro::Task<> waitForReply(QNetworkReply *reply);

// How a bounded read of a reply ended.
struct BoundedRead
{
    enum class Stop {
        None,     // the reply ended by itself (an error of its own included)
        Deadline, // the deadline passed first; the reply was aborted
        TooLarge, // the body passed the limit (or its Content-Length did); the reply was aborted
    };
    Stop stop = Stop::None;
    bool gone = false;   // the reply was deleted during the wait
    QByteArray body;     // the whole body when the reply ended by itself
    qint64 received = 0; // bytes of body taken off the reply
};

// Waits for reply to finish, taking its body off it as it arrives so that Qt keeps little
// of it in its own buffers. The reply is aborted once deadlineMs pass (0: no deadline) or
// once its body is larger than maxBytes, as announced by Content-Length or as counted.
QCoro::Task<BoundedRead> readBounded(QNetworkReply *reply, int deadlineMs, qint64 maxBytes);
