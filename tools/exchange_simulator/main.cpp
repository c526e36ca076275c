// Starts the local exchange simulator on 127.0.0.1 (the manager-interface port by default).
#include "exchange_simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {
// Returns the exit code, so main can report and leave in one statement. Errors go to stderr, apart
// from the call log on stdout.
int fail(const QString &why)
{
    QTextStream(stderr) << "exchange-simulator: " << why << Qt::endl;
    return 1;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("exchange-simulator"));

    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Local telephone exchange (manager interface) for the gate kiosk"));
    args.addHelpOption();
    const QCommandLineOption port("port", "Port on 127.0.0.1 (0: any free one).", "port", "5038");
    const QCommandLineOption user("user", "The one user that may log in.", "name", "arm_controller");
    const QCommandLineOption secretFile("secret-file", "File holding that user's secret.", "file");
    const QCommandLineOption portFile("port-file", "Writes the port here once listening.", "file");
    args.addOptions({port, user, secretFile, portFile});
    // Ends the process itself after --help or an unknown option, so the code below sees only
    // accepted arguments.
    args.process(app);

    QFile secret(args.value(secretFile));
    if (!args.isSet(secretFile) || !secret.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("--secret-file must name a readable file"));
    // The secret is trimmed because a text file usually ends in a newline, which would otherwise
    // make each login fail. Each log line is flushed by endl, so a reader of a pipe sees it at
    // once.
    ExchangeSimulator exchange(
        args.value(user), QString::fromUtf8(secret.readAll()).trimmed(), [](const QString &line) {
            QTextStream(stdout) << QDateTime::currentDateTime().toString(Qt::ISODate) << ' ' << line << Qt::endl;
        });
    const quint16 bound = exchange.listen(args.value(port).toUShort());
    // A listening socket has a nonzero port, so 0 can only mean failure, even when any free port
    // was asked for.
    if (bound == 0)
        return fail(QStringLiteral("cannot listen on 127.0.0.1:") + args.value(port));
    // Written only after listening has begun, and with the bound port, which differs from the
    // argument for --port 0. QSaveFile puts the file in place at commit(), so a reader doesn't
    // find half a number.
    if (args.isSet(portFile)) {
        QSaveFile out(args.value(portFile));
        if (!out.open(QIODevice::WriteOnly) || out.write(QByteArray::number(bound) + '\n') < 0 || !out.commit())
            return fail(QStringLiteral("cannot write ") + args.value(portFile));
    }
    QTextStream(stdout) << "exchange-simulator: manager interface at 127.0.0.1:" << bound << " for user "
                        << args.value(user) << Qt::endl;
    return app.exec();
}
