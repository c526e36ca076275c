// The PC's position through Qt Positioning.
#include "position_provider.h"

#include "log.h"
#include "one_shot.h"

#include <QGeoPositionInfoSource>
#include <memory>

namespace {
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
    return QString();
}
} // namespace

PositionProvider *PositionProvider::current()
{
    static SystemPositionProvider system;
    return gInstalled ? gInstalled : &system;
}

void PositionProvider::setCurrent(PositionProvider *provider)
{
    gInstalled = provider;
}

QCoro::Task<PositionReading> SystemPositionProvider::currentPosition()
{
    std::unique_ptr<QGeoPositionInfoSource> source(QGeoPositionInfoSource::createDefaultSource(nullptr));
    if (!source)
        co_return PositionReading{PositionReading::Status::Unavailable, 0, 0,
                                  QStringLiteral("this PC has no location service")};

    // Ends once, by the first of the two answers or the limit.
    OneShot answered{std::chrono::milliseconds(answerLimitMs)};
    PositionReading reading{PositionReading::Status::Failed, 0, 0, QString()};
    QObject::connect(source.get(), &QGeoPositionInfoSource::positionUpdated, &answered,
                     [&reading, &answered](const QGeoPositionInfo &info) {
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
    QObject::connect(source.get(), &QGeoPositionInfoSource::errorOccurred, &answered,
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
    source->requestUpdate();
    co_await answered.wait();
    if (reading.status == PositionReading::Status::Failed && reading.error.isEmpty())
        reading.error = QStringLiteral("the location service did not answer");
    co_return reading;
}
