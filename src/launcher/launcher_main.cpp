// gate-kiosk-launcher: what the installation starts instead of the kiosk. It applies a
// staged code patch that checks out, runs the kiosk, rolls a failing patch back and starts
// the kiosk again when it crashes or ends unasked.
#include "build_settings.h"
#include "detached_task.h"
#include "log.h"
#include "patch_launcher.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTimer>

namespace {
QCoro::Task<> runAndExit(PatchLauncher *launcher)
{
    int code = 1;
    // The launcher ends in every case: a failure it did not foresee must not leave it
    // waiting forever with no kiosk.
    struct ExitAtEnd
    {
        int &code;
        ~ExitAtEnd() { QCoreApplication::exit(code); }
    } exitAtEnd{code};
    code = co_await launcher->run();
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The kiosk's name, so both find the same application data folder.
    QCoreApplication::setApplicationName(QStringLiteral("gate-kiosk"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Starts the gate kiosk on its current code patch."));
    parser.addHelpOption();
    const QCommandLineOption store(QStringLiteral("store"), QStringLiteral("Folder of the code patches."),
                                   QStringLiteral("dir"));
    const QCommandLineOption kiosk(QStringLiteral("kiosk"), QStringLiteral("The kiosk program of the base release."),
                                   QStringLiteral("path"));
    const QCommandLineOption healthTimeout(QStringLiteral("health-timeout-ms"),
                                           QStringLiteral("How long a new patch has to report healthy."),
                                           QStringLiteral("ms"));
    parser.addOptions({store, kiosk, healthTimeout});
    parser.addPositionalArgument(QStringLiteral("-- arguments"), QStringLiteral("Passed on to the kiosk."));
    parser.process(app);

    LauncherConfig config;
    config.storeRoot = parser.isSet(store) ? parser.value(store) : PatchStore::defaultRoot();
    config.baseProgram = parser.isSet(kiosk)
                             ? parser.value(kiosk)
                             : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("gate-kiosk"));
    config.arguments = parser.positionalArguments();
    config.release = QString::fromUtf8(BuildSettings::versionText);
    if (const auto key = PatchKeys::publicKeyFromHex(QByteArray(BuildSettings::updatePublicKey)))
        config.publicKey = *key;
    if (parser.isSet(healthTimeout)) {
        bool ok = false;
        const int ms = parser.value(healthTimeout).toInt(&ok);
        if (!ok || ms <= 0) {
            qCCritical(lcUpdate) << "--health-timeout-ms needs a positive number";
            return 2;
        }
        config.healthTimeoutMs = ms;
    }

    PatchLauncher launcher(config);
    // Start once the event loop runs, so an early end still reaches exit().
    QTimer::singleShot(0, &launcher, [&launcher] { runDetached("Launcher", runAndExit(&launcher), lcUpdate()); });
    return app.exec();
}
