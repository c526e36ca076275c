// A print sink for tests.
#include "capturing_print_sink.h"

#include <QCoroSignal>
#include <QFile>

// Records print jobs and answers them from the test's script. The object makes itself the current
// PrintSink and on destruction withdraws only if it still is. printFile() stores and announces a
// job before any wait, so a test can inspect it while it is held.
CapturingPrintSink::CapturingPrintSink()
{
    PrintSink::setCurrent(this);
}

CapturingPrintSink::~CapturingPrintSink()
{
    if (PrintSink::current() == this)
        PrintSink::setCurrent(nullptr);
}

QCoro::Task<PrintOutcome> CapturingPrintSink::printFile(QString path, QString jobName)
{
    Job job{jobName, path, {}, false};
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        job.fileExisted = true;
        job.bytes = file.readAll();
    }
    jobs.append(job);
    Q_EMIT jobReceived();
    if (holding) {
        ++_waiting;
        co_await qCoro(this, &CapturingPrintSink::released);
        --_waiting;
    }
    // Chosen after the wait, so held jobs take their answers as they resume; with one job recorded
    // the default is "capture-1".
    co_return answers.isEmpty() ? PrintOutcome::printed(QStringLiteral("capture-%1").arg(jobs.size()))
                                : answers.takeFirst();
}
