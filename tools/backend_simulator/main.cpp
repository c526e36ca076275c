// Starts the local backend simulator on 127.0.0.1 (HTTPS when given a certificate).
#include "simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QTextStream>

namespace {
// An unreadable file and an empty one look the same to the callers. For the sample and the
// certificate files main() notices it one step later, when the bytes do not parse.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns the exit code, so that main() can report and leave in one statement.
int fail(const QString &why)
{
    QTextStream(stderr) << "backend-simulator: " << why << Qt::endl;
    return 1;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("backend-simulator"));

    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Local backend simulator for the gate kiosk"));
    args.addHelpOption();
    const QCommandLineOption port("port", "Port on 127.0.0.1 (0: any free one).", "port", "0");
    const QCommandLineOption cert("cert", "Server certificate (PEM); with --key serves HTTPS.", "file");
    const QCommandLineOption key("key", "Private key of the certificate (PEM).", "file");
    const QCommandLineOption tokenFile("token-file", "File holding the bearer credential to require.", "file");
    const QCommandLineOption urlFile("url-file", "Writes the base address here once listening.", "file");
    const QCommandLineOption data("data", "Sample terminal (JSON) instead of the built-in one.", "file");
    args.addOptions({port, cert, key, tokenFile, urlFile, data});
    args.process(app);

    // Without --data the sample comes from the resources built into the program, so no file is
    // needed beside it.
    const QByteArray json =
        readAll(args.isSet(data) ? args.value(data) : QStringLiteral(":/simulator/sample_terminal.json"));
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject())
        return fail(QStringLiteral("the sample terminal is not a JSON object"));

    const QString token =
        args.isSet(tokenFile) ? QString::fromUtf8(readAll(args.value(tokenFile))).trimmed() : QString();
    BackendSimulator server(doc.object(), token);

    // Either option alone asks for HTTPS. The missing half is then read from an empty path, stays
    // null and ends in the error below, instead of the server quietly falling back to HTTP.
    const bool https = args.isSet(cert) || args.isSet(key);
    if (https) {
        const QSslCertificate certificate(readAll(args.value(cert)), QSsl::Pem);
        const QByteArray keyPem = readAll(args.value(key));
        // QSslKey must be told the algorithm and is null when the PEM holds another kind, so RSA
        // is tried first and elliptic-curve after it.
        QSslKey privateKey(keyPem, QSsl::Rsa, QSsl::Pem);
        if (privateKey.isNull())
            privateKey = QSslKey(keyPem, QSsl::Ec, QSsl::Pem); // RSA or elliptic-curve keys
        if (certificate.isNull() || privateKey.isNull())
            return fail(QStringLiteral("cannot read the certificate or its key"));
        // Set up before listen(), so that the first connection already speaks TLS.
        server.sslSetup(certificate, privateKey);
    }
    // listen() returns the port really bound, or 0 on failure. With --port 0 the system picks one,
    // so the address below must use this result and not the option.
    const quint16 bound = server.listen(QHostAddress(QHostAddress::LocalHost), args.value(port).toUShort());
    if (bound == 0)
        return fail(QStringLiteral("cannot listen on 127.0.0.1"));

    // The closing slash matters: receipt addresses are made by appending "Receipts/..." directly
    // to this text.
    const QString base = QStringLiteral("%1://127.0.0.1:%2/").arg(https ? "https" : "http").arg(bound);
    server.setBaseUrl(base);
    if (args.isSet(urlFile)) {
        // QSaveFile writes to a temporary file and puts it in place on commit(), so a script
        // waiting for the address never reads half of it. It is written only once the port is
        // bound.
        QSaveFile out(args.value(urlFile));
        if (!out.open(QIODevice::WriteOnly) || out.write(base.toUtf8() + '\n') < 0 || !out.commit())
            return fail(QStringLiteral("cannot write ") + args.value(urlFile));
    }
    QTextStream(stdout) << "backend-simulator: serving the sample terminal at " << base << Qt::endl;
    return app.exec();
}
