// A bare Qt Quick window of one page: prints the time from process start to its first
// frame, taken at the swap, in the form the kiosk prints it.
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace {
qint64 processUptimeMs()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray s = stat.readAll();
    const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();
    const double now = uptime.readAll().split(' ').value(0).toDouble();
    return qint64((now - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000);
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/BareWindow/Page.qml")));
    auto *window =
        engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return 1;
    static std::atomic_bool once{false};
    // Direct: on the render thread, at the swap itself.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            if (!once.exchange(true)) {
                std::fprintf(stderr, "first frame after %lld ms\n", static_cast<long long>(processUptimeMs()));
                std::fflush(stderr);
            }
        },
        Qt::DirectConnection);
    return app.exec();
}
