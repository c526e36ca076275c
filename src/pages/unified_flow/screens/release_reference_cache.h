// The release references of the shipping lines on the container in-gate step: which lines
// are being fetched, and the fetch of one line into the visit's cache. A cached line is
// never fetched again in the visit; only a usable answer is kept, so a failed one is
// retried on the next selection of the line.
//
// The cache lives in the visit (IngateFlowState::referenceNumbersByLine); this object
// only runs the fetches and says when the card should look again (changed()). A fetch
// that ends after this object has gone still fills the visit's cache, while the visit
// exists.
#pragma once

#include "container_submission_validator.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class IngateFlowState;

class ReleaseReferenceCache : public QObject
{
    Q_OBJECT

public:
    using Fetcher = ContainerSubmissionValidator::ReferenceFetcher;

    // fetcher empty: ConfigApiService::getMovementReferences.
    explicit ReleaseReferenceCache(IngateFlowState *visit, QObject *parent = nullptr, Fetcher fetcher = {});

    // A fetch of the line runs (several may run for one line: only a cached line is skipped).
    bool isLoading(const QString &line) const { return _loading.value(line) > 0; }
    // The visit holds the line's list.
    bool isCached(const QString &line) const;
    QStringList loadingLines() const;

    // Loads the line's references into the visit's cache unless it holds them already.
    QCoro::Task<> fetch(QString line);
    // The lines of the given texts, trimmed, without empty ones and repeats (first
    // occurrence order), each fetched without waiting.
    void prefetch(const QStringList &lines);

Q_SIGNALS:
    // A fetch began or ended: suggestions and their "nothing found" text may differ now.
    void changed();

private:
    void setLoading(const QString &line, int delta);

    QPointer<IngateFlowState> _visit;
    Fetcher _fetcher;
    QHash<QString, int> _loading;
};
