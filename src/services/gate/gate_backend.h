// The gate's two direct backend calls share this: straight to the backend (no
// connectivity check, no overlay), and given up when the whole exchange takes too long.
#pragma once

#include "backend_http.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

namespace GateBackend {

inline constexpr int defaultDeadlineMs = 8000;

// How long one gate call may take in all, answer included (tests shorten it); 0 restores
// the default.
int deadlineMs();
void setDeadlineMs(int ms);

// POSTs body as JSON to endpoint through the shared backend road.
QCoro::Task<BackendReply> post(QString endpoint, QJsonObject body);

} // namespace GateBackend
