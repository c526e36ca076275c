// Helpers of the equipment-step tests: the alerts open on the dialog host, the overlay's
// toasts as they came, a loopback address where nothing listens, a backend answer that
// found a record, and a step's coroutine run to its end.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QMetaObject>
#include <QStringList>
#include <QUrl>
#include <qcorotask.h>

// The messages of the open alerts, bottom to top.
QStringList openAlerts();

// The toasts and notices of the overlay while it lives, as "kind: text".
struct Notices
{
    Notices();
    ~Notices();
    Notices(const Notices &) = delete;
    Notices &operator=(const Notices &) = delete;

    QStringList seen;

private:
    QMetaObject::Connection _c;
};

// A port on loopback where nothing listens: the backend is down.
QUrl downUrl();

// The backend's answer of a lookup that found data: {"success": true, "data": data}.
QJsonObject found(const QJsonValue &data);

// Runs a step's coroutine until it ends or opens an alert (an alert counts as its end);
// false when neither comes in time.
bool runsToEnd(QCoro::Task<> task, int timeoutMs = 10000);
