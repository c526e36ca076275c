// A CUPS print server of the test's own: cupsd in the foreground with its configuration,
// spool, logs and socket in a temporary folder, a cups-pdf queue added with lpadmin as its
// default destination, and CUPS_SERVER pointing lp at it while it lives. cupsd is stopped
// at the end. cups-pdf runs only as root, so a test run by another user is skipped.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

class TestCupsServer
{
public:
    enum class State {
        Ready,
        Unavailable, // a prerequisite is missing (packages, root): skip with why()
        Failed,      // everything was there and it still did not start: a failure
    };

    TestCupsServer();
    ~TestCupsServer();
    TestCupsServer(const TestCupsServer &) = delete;
    TestCupsServer &operator=(const TestCupsServer &) = delete;

    State state() const { return _state; }
    QString why() const { return _why; }

    QString queue() const { return _queue; }
    // The server's unix socket, as CUPS_SERVER names it.
    QString socketPath() const;
    // Where cups-pdf writes what the queue prints.
    QString outputDir() const;

    struct Job
    {
        int id = 0;
        QString title;   // the job's name as CUPS recorded it
        QString media;   // as CUPS recorded it ("A4")
        QString pdfPath; // what cups-pdf wrote
    };
    // Waits until the job ("Queue-12", or "12") has completed and its PDF was written.
    std::optional<Job> waitForJob(const QString &jobId, int timeoutMs = 90000);
    // Waits for the job after the last one waited for (job ids count from 1), for callers
    // that never see the id (a print through PdfService).
    std::optional<Job> waitForNextJob(int timeoutMs = 90000);

    // The ends of the server's logs, for a failure message.
    QString diagnostics() const;

    // Stops cupsd now (the destructor does it too).
    void stop();

private:
    bool fail(State state, QString why);
    bool start();
    int runTool(const QString &program, const QStringList &arguments, QString *output = nullptr);

    int _lastJob = 0;
    State _state = State::Failed;
    QString _why;
    QString _queue;
    QString _pdfConfig; // the queue's own cups-pdf configuration in /etc/cups
    std::unique_ptr<QTemporaryDir> _dir;
    QProcess _cupsd;
    QList<QPair<QByteArray, std::optional<QByteArray>>> _savedEnvironment;
};
