// The gate's direct backend calls.
#include "gate_backend.h"

#include "json_util.h"

namespace {
// Sends JSON posts to the backend under one process-wide deadline, which post() reads when it
// hands the request over.
int gDeadlineMs = GateBackend::defaultDeadlineMs;
}

namespace GateBackend {

int deadlineMs()
{
    return gDeadlineMs;
}

void setDeadlineMs(int ms)
{
    // Negative values restore the default too: -5 gives 8000.
    gDeadlineMs = ms > 0 ? ms : defaultDeadlineMs;
}

QCoro::Task<BackendReply> post(QString endpoint, QJsonObject body)
{
    const QByteArray bytes = Json::serialize(body);
    co_return co_await BackendHttp::send(HttpMethod::Post, endpoint, bytes, gDeadlineMs);
}

} // namespace GateBackend
