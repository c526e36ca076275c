// Start-up of the gate kiosk.
#include "after_frame.h"
#include "detached_task.h"
#include "fonts.h"
#include "installation_settings.h"
#include "launcher_restart.h"
#include "log.h"
#include "startup.h"
#include "window_host.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QtQml/QQmlExtensionPlugin>
#include <atomic>
#include <stdexcept>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(KioskPlugin)

namespace {
// Milliseconds since the process started, from the kernel's own start time.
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

QCoro::Task<> boot(QQmlApplicationEngine *engine)
{
    StartupSteps steps = StartupSteps::standard();
    auto *host = static_cast<QuickWindowHost *>(WindowHost::instance());
    steps.runApplication = [engine, host] {
        engine->load(QUrl(QStringLiteral("qrc:/Kiosk/Main.qml")));
        auto *window =
            engine->rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine->rootObjects().first());
        if (!window)
            throw std::runtime_error("the kiosk window could not be created");
        host->attach(window);
        host->show();
        // Tells the launcher (when it started us) that this patch came up, and logs what the
        // window system gave the window.
        AfterFrame::run(window, window, [window] {
            KioskHealth::reportHealthy();
            const QSize screen = window->screen() ? window->screen()->size() : QSize();
            qCInfo(lcApp).noquote() << QStringLiteral("First frame: window %1x%2, screen %3x%4")
                                           .arg(window->width())
                                           .arg(window->height())
                                           .arg(screen.width())
                                           .arg(screen.height());
            // For the session test: a close request as the window system sends one (a
            // compositor of a gate PC offers none of its own).
            if (qEnvironmentVariableIsSet("GATE_KIOSK_TEST_CLOSE_REQUEST"))
                window->close();
        });
        if (qEnvironmentVariableIsSet("GATE_KIOSK_BENCH_FIRST_FRAME")) {
            // For bench/startup.sh: one line once the chooser has been drawn, taken at the
            // swap itself (on the render thread), not after a trip through the GUI queue.
            QObject::connect(
                window, &QQuickWindow::frameSwapped, window,
                [] {
                    static std::atomic_bool once{false};
                    if (once.exchange(true))
                        return;
                    qCInfo(lcApp).noquote() << "first frame of the service chooser after" << processUptimeMs() << "ms";
                },
                Qt::DirectConnection);
        }
    };
    steps.showOutOfService = [engine, host](const QString &) {
        // Without even this page the kiosk ends, so that whatever started it can tell.
        QPointer<QQuickWindow> page = showOutOfService(engine, host);
        if (!page) {
            QCoreApplication::exit(1);
            return;
        }
        // It stays until the kiosk ends, and goes before the engine.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, page, [page] { delete page.data(); });
    };
    co_await runStartup(std::move(steps));
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QUICK_CONTROLS_STYLE"))
        qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    // A print dialog is a widget: the application object is a QApplication.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("gate-kiosk"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    Fonts::quietCoveredScriptProbes();
    Fonts::install();
    InstallationSettings::current();

    QQmlApplicationEngine engine;
    // The module's qmldir lives at qrc:/Kiosk.
    engine.addImportPath(QStringLiteral("qrc:/"));
    runDetached("Start-up", boot(&engine), lcApp());
    return app.exec();
}
