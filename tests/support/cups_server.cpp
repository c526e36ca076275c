// A CUPS print server of the test's own.
#include "cups_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <unistd.h>

namespace {
// Runs a private cupsd for a test and reads its files to learn what was printed. The constructor
// does the whole setup through start(), which stops at the first failed step and leaves the state
// and the reason behind through fail(). The environment then points the printing tools at the
// server's socket, and waitForJob() polls the page log and the output folder for results. The
// destructor stops the server, removes the queue's settings file from /etc/cups and restores the
// environment.
const QString cupsd = QStringLiteral("/usr/sbin/cupsd");
const QString lpadmin = QStringLiteral("/usr/sbin/lpadmin");
const QString lp = QStringLiteral("/usr/bin/lp");
const QString cupsPdfBackend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
const QString cupsPdfPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
// cups-pdf reads "cups-pdf-<name>.conf" here for a queue whose device is cups-pdf:/<name>.
const QString cupsPdfConfigDir = QStringLiteral("/etc/cups");

// Replaces the whole file. The QFile closes on return, which flushes the text before another
// process reads it.
bool writeText(const QString &path, const QString &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}

// Gives the last lines, or nothing when the file cannot be opened. A final newline counts as one
// more, empty line: "a\nb\n" with lines = 2 gives "b" and an empty line.
QString tail(const QString &path, int lines = 25)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QStringList all = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    return all.mid(qMax(0, all.size() - lines)).join(QLatin1Char('\n'));
}
} // namespace

TestCupsServer::TestCupsServer()
{
    // The only place that sets Ready; when start() returns false, fail() has already stored the
    // other state and its reason.
    if (start())
        _state = State::Ready;
}

TestCupsServer::~TestCupsServer()
{
    // cupsd ends first, so nothing prints while its settings are taken away. The temporary folder
    // goes last, when the members are destroyed.
    stop();
    if (!_pdfConfig.isEmpty())
        QFile::remove(_pdfConfig);
    // Empty when start() gave up before touching the environment. A variable that was not set
    // before is removed again, not left as an empty string.
    for (const auto &[name, value] : _savedEnvironment) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

// Returns false so that start() can record the outcome and leave in one statement.
bool TestCupsServer::fail(State state, QString why)
{
    _state = state;
    _why = std::move(why);
    return false;
}

QString TestCupsServer::socketPath() const
{
    return _dir ? _dir->filePath(QStringLiteral("cups.sock")) : QString();
}

QString TestCupsServer::outputDir() const
{
    return _dir ? _dir->filePath(QStringLiteral("out")) : QString();
}

// Blocks for at most 30 seconds and returns the exit code, or -1 when the tool could not start,
// timed out or crashed. Error text arrives in output too, because the channels are merged; after a
// timeout or a failed start, output keeps its old value.
int TestCupsServer::runTool(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (output)
        *output = QString::fromLocal8Bit(p.readAll()).trimmed();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The order matters: prerequisites, folder, configuration files, daemon, environment, then the
// queue, which needs the running server. A prerequisite that fails leaves _dir null, and the
// methods that give paths or logs allow for that.
bool TestCupsServer::start()
{
    for (const QString &file : {cupsd, lpadmin, lp, cupsPdfBackend, cupsPdfPpd})
        if (!QFileInfo::exists(file))
            return fail(State::Unavailable, file + QStringLiteral(" is not installed (scripts/setup.sh installs "
                                                                  "cups-daemon, cups-client and "
                                                                  "printer-driver-cups-pdf)"));
    if (geteuid() != 0)
        return fail(State::Unavailable, QStringLiteral("cups-pdf prints only under a cupsd run as root"));
    if (!QFileInfo(cupsPdfConfigDir).isWritable())
        return fail(State::Unavailable, cupsPdfConfigDir + QStringLiteral(" is not writable"));

    // Short and fixed: a unix socket path has a length limit, whatever TMPDIR says.
    _dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/kiosk-cups-XXXXXX"));
    if (!_dir->isValid())
        return fail(State::Failed, QStringLiteral("no temporary folder: ") + _dir->errorString());
    // Filters run as the lp user and read the spool below.
    QFile::setPermissions(_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                            QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    const QString root = _dir->path();
    for (const char *sub : {"etc", "spool", "spool/tmp", "cache", "state", "log", "out"})
        QDir(root).mkpath(QLatin1String(sub));

    // Settings left by a run that crashed: their process is gone.
    static const QRegularExpression leftOver(QStringLiteral("^cups-pdf-kiosk-test-(\\d+)-[0-9a-f]+\\.conf$"));
    // The captured number is the process id in the name: "cups-pdf-kiosk-test-4711-a3f.conf" stays
    // while /proc/4711 exists and is removed otherwise, so a test running in parallel keeps its
    // settings.
    for (const QString &name : QDir(cupsPdfConfigDir).entryList(QDir::Files)) {
        const QRegularExpressionMatch m = leftOver.match(name);
        if (m.hasMatch() && !QFileInfo::exists(QStringLiteral("/proc/") + m.captured(1)))
            QFile::remove(QDir(cupsPdfConfigDir).filePath(name));
    }

    // The process id and a random lowercase hex number keep the queues of parallel runs apart. The
    // leftover pattern above must match this form, since the settings file is named after the
    // queue.
    _queue = QStringLiteral("kiosk-test-%1-%2")
                 .arg(QCoreApplication::applicationPid())
                 .arg(QRandomGenerator::global()->bounded(1 << 20), 0, 16);

    const QString conf = root + QStringLiteral("/etc/cupsd.conf");
    const QString files = root + QStringLiteral("/etc/cups-files.conf");
    // PageLogFormat and the parser in waitForJob() belong together: the job id comes first and the
    // job name last, because a name may contain spaces.
    const bool written =
        writeText(conf, QStringLiteral("LogLevel info\n"
                                       "PageLogFormat %j %P %{media} %{job-name}\n"
                                       "Listen %1\n"
                                       "Browsing No\n"
                                       "WebInterface No\n"
                                       "DefaultAuthType None\n"
                                       "<Location />\n  Order allow,deny\n  Allow localhost\n</Location>\n"
                                       "<Location /admin>\n  Order allow,deny\n  Allow localhost\n</Location>\n"
                                       "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                       "</Policy>\n")
                            .arg(socketPath())) &&
        writeText(files, QStringLiteral("ServerRoot %1/etc\n"
                                        "RequestRoot %1/spool\n"
                                        "TempDir %1/spool/tmp\n"
                                        "CacheDir %1/cache\n"
                                        "StateDir %1/state\n"
                                        "ErrorLog %1/log/error_log\n"
                                        "AccessLog %1/log/access_log\n"
                                        "PageLog %1/log/page_log\n"
                                        // Nothing of the test server's outside its folder.
                                        "Printcap %1/printcap\n"
                                        "ServerKeychain %1/ssl\n")
                             .arg(root));
    if (!written)
        return fail(State::Failed, QStringLiteral("cannot write the cupsd configuration in ") + root);

    // The queue's own cups-pdf settings: output, spool and log in the temporary folder,
    // every file named with its job id.
    _pdfConfig = cupsPdfConfigDir + QStringLiteral("/cups-pdf-") + _queue + QStringLiteral(".conf");
    // _pdfConfig is set before the write, so the destructor also removes a file that was only
    // partly written.
    if (!writeText(_pdfConfig, QStringLiteral("Out %1/out\nAnonDirName %1/out\nSpool %1/pdf-spool\nLog %1/log\n"
                                              "Label 2\n")
                                   .arg(root)))
        return fail(State::Unavailable, QStringLiteral("cannot write ") + _pdfConfig);

    _cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // Sent to a file so that diagnostics() can quote it, even after the process has ended.
    _cupsd.setStandardOutputFile(root + QStringLiteral("/log/cupsd.out"));
    // With -f cupsd stays in the foreground, so _cupsd is the daemon itself and stop() can end it.
    // The other options name the two files written above.
    _cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), conf, QStringLiteral("-s"), files});
    if (!_cupsd.waitForStarted(10000))
        return fail(State::Failed, QStringLiteral("cupsd could not be started: ") + _cupsd.errorString());

    // A started process does not accept connections yet, so a new socket tries until one gets
    // through. The loop ends early if cupsd exits, for example over a bad configuration, rather
    // than using up the 20 seconds.
    const QDeadlineTimer deadline(20000);
    bool listening = false;
    while (!listening && !deadline.hasExpired() && _cupsd.state() == QProcess::Running) {
        QLocalSocket probe;
        probe.connectToServer(socketPath());
        listening = probe.waitForConnected(200);
        if (!listening)
            QTest::qWait(50);
    }
    if (!listening)
        return fail(State::Failed,
                    QStringLiteral("cupsd did not listen on ") + socketPath() + QLatin1Char('\n') + diagnostics());

    // Saved before the first change. nullopt marks a variable that was not set, as distinct from
    // one set to an empty value.
    for (const char *name : {"CUPS_SERVER", "LPDEST", "PRINTER"})
        _savedEnvironment.append({QByteArray(name), qEnvironmentVariableIsSet(name)
                                                        ? std::optional<QByteArray>(qgetenv(name))
                                                        : std::nullopt});
    // Must come before the lpadmin calls, which inherit it and would otherwise address the
    // system's own server. LPDEST and PRINTER would take precedence over the default queue set
    // below.
    qputenv("CUPS_SERVER", QFile::encodeName(socketPath()));
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");

    QString said;
    // -E has to follow -p: there it enables the queue and lets it accept jobs, while ahead of -p
    // it asks for encryption.
    if (runTool(lpadmin,
                {QStringLiteral("-p"), _queue, QStringLiteral("-E"), QStringLiteral("-v"),
                 QStringLiteral("cups-pdf:/") + _queue, QStringLiteral("-P"), cupsPdfPpd},
                &said) != 0)
        return fail(State::Failed, QStringLiteral("lpadmin could not add the queue: ") + said);
    if (runTool(lpadmin, {QStringLiteral("-d"), _queue}, &said) != 0)
        return fail(State::Failed, QStringLiteral("lpadmin could not make the queue the default: ") + said);
    return true;
}

std::optional<TestCupsServer::Job> TestCupsServer::waitForJob(const QString &jobId, int timeoutMs)
{
    bool numeric = false;
    // Takes the text after the last dash, since the queue name has dashes of its own:
    // "kiosk-test-812-3f-12" gives 12, and so does a plain "12".
    const int id = jobId.section(QLatin1Char('-'), -1).toInt(&numeric);
    if (!numeric || _state != State::Ready)
        return std::nullopt;
    // The id must not be part of a longer number: for job 1, "job_1.pdf" matches and "job_12.pdf"
    // does not.
    const QRegularExpression named(QStringLiteral("(^|[^0-9])job_%1([^0-9]|$)").arg(id));
    Job job;
    // Polled until it returns true, reading the whole log afresh each time and filling in job on
    // the way. It needs both the log's total line and the PDF.
    const auto done = [&] {
        QFile log(_dir->filePath(QStringLiteral("log/page_log")));
        if (!log.open(QIODevice::ReadOnly))
            return false;
        // "<job> total <media> <job name>"
        bool completed = false;
        for (const QString &line : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'))) {
            const QStringList f = line.split(QLatin1Char(' '));
            // "12 total A4 Gate receipt" splits into five fields; from the fourth on they are
            // joined again, which gives the title "Gate receipt".
            if (f.size() >= 4 && f.at(0).toInt() == id && f.at(1) == QLatin1String("total")) {
                job.media = f.at(2);
                job.title = f.mid(3).join(QLatin1Char(' '));
                completed = true;
            }
        }
        if (!completed)
            return false;
        // The total line may be there before the PDF is, in which case the next poll looks again.
        for (const QString &name : QDir(outputDir()).entryList({QStringLiteral("*.pdf")}, QDir::Files))
            if (named.match(name).hasMatch()) {
                job.pdfPath = QDir(outputDir()).filePath(name);
                return true;
            }
        return false;
    };
    if (!QTest::qWaitFor(done, timeoutMs))
        return std::nullopt;
    job.id = id;
    // Keeps the highest id, so waiting for an older job afterwards does not set waitForNextJob()
    // back.
    _lastJob = qMax(_lastJob, id);
    return job;
}

// Advances only when a job was found: after job 3 it waits for 4, and after a timeout the next
// call waits for 4 again.
std::optional<TestCupsServer::Job> TestCupsServer::waitForNextJob(int timeoutMs)
{
    return waitForJob(QString::number(_lastJob + 1), timeoutMs);
}

// Reads the files and not the process, so it also works once cupsd has stopped. Logs that are
// missing or empty are left out.
QString TestCupsServer::diagnostics() const
{
    if (!_dir)
        return {};
    QString out;
    const QStringList logs{QStringLiteral("log/cupsd.out"), QStringLiteral("log/error_log"),
                           QStringLiteral("log/cups-pdf-") + _queue + QStringLiteral("_log")};
    for (const QString &name : logs) {
        const QString text = tail(_dir->filePath(name));
        if (!text.isEmpty())
            out += QStringLiteral("--- ") + name + QLatin1Char('\n') + text + QLatin1Char('\n');
    }
    return out;
}

// Does nothing when cupsd is not running, so the destructor may call it after a test did. cupsd
// gets ten seconds to end by itself before it is killed. _state stays as it was, so waitForJob()
// can still read finished jobs.
void TestCupsServer::stop()
{
    if (_cupsd.state() == QProcess::NotRunning)
        return;
    _cupsd.terminate();
    if (!_cupsd.waitForFinished(10000)) {
        _cupsd.kill();
        _cupsd.waitForFinished(5000);
    }
}
