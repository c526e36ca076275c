// The print port and the kiosk's CUPS implementation.
#include "print_sink.h"

#include "adapter_commands.h"

#include <QRegularExpression>

namespace {
PrintSink *gInstalled = nullptr;

// lp's own messages can run to several lines; one line reads better in the debug log.
QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
}
} // namespace

PrintOutcome PrintOutcome::printed(QString jobId)
{
    PrintOutcome o;
    o.status = PrintStatus::Printed;
    o.jobId = std::move(jobId);
    return o;
}

PrintOutcome PrintOutcome::cancelled()
{
    PrintOutcome o;
    o.status = PrintStatus::Cancelled;
    return o;
}

PrintOutcome PrintOutcome::failed(QString error)
{
    PrintOutcome o;
    o.status = PrintStatus::Failed;
    o.error = std::move(error);
    return o;
}

PrintSink *PrintSink::current()
{
    static CupsPrintSink kiosk;
    return gInstalled ? gInstalled : &kiosk;
}

void PrintSink::setCurrent(PrintSink *sink)
{
    gInstalled = sink;
}

QStringList CupsPrintSink::arguments(const QString &destination, const QString &path, const QString &jobName)
{
    QStringList args;
    if (!destination.isEmpty())
        args << QStringLiteral("-d") << destination;
    // No orientation option: the combined document's pages are landscape already and CUPS
    // turns them onto the sheet, while "landscape" would turn a portrait receipt over.
    args << QStringLiteral("-t") << jobName << QStringLiteral("-o") << QStringLiteral("media=A4")
         << QStringLiteral("--") << path;
    return args;
}

QCoro::Task<PrintOutcome> CupsPrintSink::printFile(QString path, QString jobName)
{
    SystemCommandRunner runner({{QStringLiteral("lp"), _config.lpPath}});
    const CommandRun run =
        co_await runner.run(QStringLiteral("lp"), arguments(_config.destination, path, jobName), _config.limit);
    if (!run.ended)
        co_return PrintOutcome::failed(run.error);
    if (run.exitCode != 0) {
        const QString said = oneLine(run.standardError.isEmpty() ? run.standardOutput : run.standardError);
        co_return PrintOutcome::failed(QStringLiteral("lp failed with exit code %1: %2")
                                           .arg(run.exitCode)
                                           .arg(said.isEmpty() ? QStringLiteral("no message") : said));
    }
    // "request id is Kiosk-12 (1 file(s))"
    static const QRegularExpression requestId(QStringLiteral("request id is (\\S+)"));
    co_return PrintOutcome::printed(requestId.match(run.standardOutput).captured(1));
}
