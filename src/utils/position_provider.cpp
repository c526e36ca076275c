// The PC's position through Qt Positioning.
#include "position_provider.h"

#include "log.h"
#include "one_shot.h"

#include <QGeoPositionInfoSource>
#include <QPointer>
#include <memory>

namespace {
// Asks Qt Positioning for a position and turns its signals into one awaited reading. current()
// gives the installed provider, or else a system one made on first use. That one makes its source
// at the first request, ties both answer signals to a local OneShot and suspends until an answer
// or the limit. An Unavailable reading is kept in _unavailable and answers later calls; a Failed
// one is not kept, so the next call asks the source again.
PositionProvider *gInstalled = nullptr;

QString errorText(QGeoPositionInfoSource::Error error)
{
    switch (error) {
    case QGeoPositionInfoSource::AccessError:
        return QStringLiteral("reading the position is not allowed");
    case QGeoPositionInfoSource::ClosedError:
        return QStringLiteral("the location service is switched off");
    case QGeoPositionInfoSource::UpdateTimeoutError:
        return QStringLiteral("no position within the service's time limit");
    case QGeoPositionInfoSource::UnknownSourceError:
        return QStringLiteral("the location service failed");
    case QGeoPositionInfoSource::NoError:
        break;
    }
    // NoError has no text of its own; currentPosition() fills in an empty text when the reading is
    // Failed.
    return QString();
}
} // namespace

PositionProvider *PositionProvider::current()
{
    // Never destroyed: the platform's source must not outlive the application object.
    static auto *system = new SystemPositionProvider;
    return gInstalled ? gInstalled : system;
}

void PositionProvider::setCurrent(PositionProvider *provider)
{
    gInstalled = provider;
}

SystemPositionProvider::SystemPositionProvider(SourceFactory makeSource) : _makeSource(std::move(makeSource))
{
    if (!_makeSource)
        _makeSource = [] { return QGeoPositionInfoSource::createDefaultSource(nullptr); };
}

SystemPositionProvider::~SystemPositionProvider() = default;

QCoro::Task<PositionReading> SystemPositionProvider::currentPosition()
{
    // Returned as copies: the task takes what it returns by move.
    if (_unavailable)
        co_return PositionReading(*_unavailable);
    if (!_sourceMade) {
        _sourceMade = true;
        // _source takes ownership, so a factory must hand over a source that nothing else deletes.
        _source.reset(_makeSource());
    }
    if (!_source) {
        _unavailable = PositionReading{PositionReading::Status::Unavailable, 0, 0,
                                       QStringLiteral("this PC has no location service")};
        co_return PositionReading(*_unavailable);
    }

    // Ends once, by the first of the two answers or the limit. The source is shared by
    // every reading: a second reading while one is under way waits for the same answer.
    QGeoPositionInfoSource *source = _source.get();
    OneShot answered{std::chrono::milliseconds(_answerLimitMs)};
    // Starts as Failed without a text. A limit that runs out touches only answered, so this state
    // survives and gets its text after the wait.
    PositionReading reading{PositionReading::Status::Failed, 0, 0, QString()};
    // The lambdas refer to locals of this coroutine, while the source lives on. With answered as
    // context, the connections end together with those locals.
    QObject::connect(source, &QGeoPositionInfoSource::positionUpdated, &answered,
                     [&reading, &answered](const QGeoPositionInfo &info) {
                         // A second signal can arrive before the coroutine resumes; it must not
                         // overwrite the first answer.
                         if (answered.finished())
                             return;
                         if (info.isValid()) {
                             reading.status = PositionReading::Status::Position;
                             reading.latitude = info.coordinate().latitude();
                             reading.longitude = info.coordinate().longitude();
                         } else {
                             reading.error = QStringLiteral("the service gave no valid position");
                         }
                         answered.finish(true);
                     });
    QObject::connect(source, &QGeoPositionInfoSource::errorOccurred, &answered,
                     [&reading, &answered](QGeoPositionInfoSource::Error error) {
                         if (answered.finished())
                             return;
                         reading.status = error == QGeoPositionInfoSource::AccessError ||
                                                  error == QGeoPositionInfoSource::ClosedError
                                              ? PositionReading::Status::Unavailable
                                              : PositionReading::Status::Failed;
                         reading.error = errorText(error);
                         answered.finish(false);
                     });
    // Asked only after both connections exist, so an error emitted during this call is caught too;
    // wait() then returns at once.
    source->requestUpdate();
    QPointer<QGeoPositionInfoSource> guard(source);
    co_await answered.wait();
    if (reading.status == PositionReading::Status::Failed && reading.error.isEmpty())
        reading.error = QStringLiteral("the location service did not answer");
    // If the provider is destroyed during the wait, its source goes too and guard becomes null.
    // The member must not be written then.
    if (reading.status == PositionReading::Status::Unavailable && guard)
        _unavailable = reading;
    co_return reading;
}
