// The release references of the shipping lines on the container in-gate step.
#include "release_reference_cache.h"

#include "config_api_service.h"
#include "detached_task.h"
#include "ingate_flow_state.h"
#include "log.h"

#include <exception>

// Asks a replaceable fetcher for a line's references and hands the answer to the visit, which
// decides whether to keep it. prefetch() starts one detached fetch() per distinct line; fetch()
// raises the line's count, waits for the answer, offers it to the visit and lowers the count
// again. The counts live here and change through setLoading(), which also tells listeners to look
// again.
ReleaseReferenceCache::ReleaseReferenceCache(IngateFlowState *visit, QObject *parent, Fetcher fetcher)
    : QObject(parent), _visit(visit),
      _fetcher(fetcher ? std::move(fetcher) : Fetcher(&ConfigApiService::getMovementReferences))
{
}

bool ReleaseReferenceCache::isCached(const QString &line) const
{
    return _visit && _visit->referenceNumbersByLine().contains(line);
}

QStringList ReleaseReferenceCache::loadingLines() const
{
    QStringList out;
    for (auto it = _loading.begin(); it != _loading.end(); ++it)
        if (it.value() > 0)
            out.append(it.key());
    return out;
}

QCoro::Task<> ReleaseReferenceCache::fetch(QString line)
{
    if (!_visit || line.isEmpty() || isCached(line))
        co_return;
    // Both may go while the request runs: the visit's cache is still filled while it lives.
    QPointer<ReleaseReferenceCache> guard(this);
    QPointer<IngateFlowState> visit = _visit;
    // A copy in the coroutine, because the member goes with this object while the request may
    // still be running.
    const Fetcher fetcher = _fetcher;
    setLoading(line, +1);

    bool stored = false;
    // A failure must not leave the coroutine here: the count raised above would never come down
    // and the line would show as loading for good.
    try {
        const QJsonValue answer = co_await fetcher(line);
        if (visit)
            stored = visit->cacheReferenceAnswer(line, answer);
    } catch (const std::exception &e) {
        qCWarning(lcFlow).noquote() << "Release references of" << line << "failed:" << e.what();
    } catch (...) {
        qCWarning(lcFlow).noquote() << "Release references of" << line << "failed";
    }
    if (!stored)
        qCDebug(lcFlow).noquote() << "Release references of" << line << "not cached; the next selection asks again";
    if (!guard)
        co_return;
    setLoading(line, -1);
}

void ReleaseReferenceCache::prefetch(const QStringList &lines)
{
    QStringList distinct;
    for (const QString &text : lines) {
        const QString line = text.trimmed();
        if (!line.isEmpty() && !distinct.contains(line))
            distinct.append(line);
    }
    for (const QString &line : distinct)
        runDetached("Release reference prefetch", fetch(line), lcFlow());
}

void ReleaseReferenceCache::setLoading(const QString &line, int delta)
{
    // Counts overlapping fetches: two of one line go 1, 2, then back to 1 and 0, so the line stays
    // loading until the last one ends. An absent line counts as 0.
    const int now = _loading.value(line) + delta;
    if (now > 0)
        _loading.insert(line, now);
    else
        _loading.remove(line);
    Q_EMIT changed();
}
