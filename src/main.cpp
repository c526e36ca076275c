// Start-up of the gate kiosk.
#include "fonts.h"
#include "installation_settings.h"
#include "log.h"
#include "startup.h"
#include "window_host.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(KioskPlugin)

namespace {
QCoro::Task<> boot(QQmlApplicationEngine *engine)
{
    StartupSteps steps = StartupSteps::standard();
    steps.runApplication = [engine] {
        engine->load(QUrl(QStringLiteral("qrc:/Kiosk/Main.qml")));
        auto *window = engine->rootObjects().isEmpty() ? nullptr
                                                       : qobject_cast<QQuickWindow *>(engine->rootObjects().first());
        if (!window) {
            qCCritical(lcApp) << "The kiosk window could not be created";
            QCoreApplication::exit(1);
            return;
        }
        auto *host = static_cast<QuickWindowHost *>(WindowHost::instance());
        host->attach(window);
        host->show();
    };
    const QString failure = co_await runStartup(std::move(steps));
    if (!failure.isEmpty())
        engine->load(QUrl(QStringLiteral("qrc:/Kiosk/screens/OutOfService.qml")));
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

    Fonts::install();
    InstallationSettings::current();

    QQmlApplicationEngine engine;
    // The module's qmldir sits at qrc:/Kiosk: files outside the module's root folder find
    // the QML types of the other folders only through this import path.
    engine.addImportPath(QStringLiteral("qrc:/"));
    boot(&engine);
    return app.exec();
}
