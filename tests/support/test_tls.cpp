// A throwaway certificate authority and server certificate for tests.
#include "test_tls.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {
QString runOpenssl(const QString &dir, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    // Merged, so the error text built below also holds what openssl wrote to its error output.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    // A tool that cannot be started ends up here as well, since waitForFinished() then returns
    // false.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("openssl %1 failed: %2").arg(args.value(0), QString::fromLocal8Bit(p.readAll()));
    return QString();
}

QByteArray readAll(const QString &path)
{
    // A file that cannot be read gives empty bytes and so a null certificate or key, which make()
    // reports at its end.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TestTls make()
{
    TestTls tls;
    // Kept for the whole process: the simulator and the CA setting read these files.
    static QTemporaryDir dir;
    tls.directory = dir.path();
    const QString d = dir.path();
    {
        // In a block of its own so the file is flushed and closed before openssl reads it in the
        // last step.
        QFile ext(dir.filePath(QStringLiteral("server.ext")));
        if (!ext.open(QIODevice::WriteOnly)) {
            tls.error = QStringLiteral("cannot write the certificate extensions");
            return tls;
        }
        // The server is reached by IP address, so the address has to stand in subjectAltName as an
        // IP entry for the host check to match.
        ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                  "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n");
    }
    // The order matters: the first step makes the authority's key and certificate, the second the
    // server's key and request, and the third signs that request with the files of the first. The
    // names are relative to the working directory runOpenssl() sets. -nodes leaves the keys
    // without a passphrase, so QSslKey can read the server's key directly.
    const QList<QStringList> steps = {
        {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", "ca.key",
         "-out", "ca.pem", "-days", "2", "-subj", "/CN=Gate Kiosk Test CA", "-addext",
         "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"},
        {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", "server.key", "-out",
         "server.csr", "-subj", "/CN=127.0.0.1"},
        {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
         "server.pem", "-days", "2", "-extfile", "server.ext"},
    };
    for (const QStringList &step : steps) {
        tls.error = runOpenssl(d, step);
        if (!tls.error.isEmpty())
            return tls;
    }
    tls.ca = QSslCertificate(readAll(dir.filePath(QStringLiteral("ca.pem"))));
    tls.serverCertificate = QSslCertificate(readAll(dir.filePath(QStringLiteral("server.pem"))));
    tls.serverKey = QSslKey(readAll(dir.filePath(QStringLiteral("server.key"))), QSsl::Ec);
    if (tls.ca.isNull() || tls.serverCertificate.isNull() || tls.serverKey.isNull())
        tls.error = QStringLiteral("the test certificates could not be read");
    return tls;
}
} // namespace

const TestTls &TestTls::shared()
{
    // A failure is kept like a success: make() is not tried again, and later callers see the same
    // error.
    static const TestTls tls = make();
    return tls;
}
