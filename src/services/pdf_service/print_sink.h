// Where finished receipt documents go to be printed: a small port with the kiosk's CUPS
// implementation; tests put a capturing one in its place.
#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <chrono>

enum class PrintStatus { Printed, Cancelled, Failed };

struct PrintOutcome
{
    PrintStatus status = PrintStatus::Failed;
    QString error; // why it failed; empty otherwise
    QString jobId; // the print service's name of the job when it gives one ("Kiosk-12")

    static PrintOutcome printed(QString jobId = {});
    static PrintOutcome cancelled();
    static PrintOutcome failed(QString error);
};

class PrintSink
{
public:
    virtual ~PrintSink() = default;

    // Prints the PDF file at path as one job titled jobName. The file is read before this
    // completes, so it may be deleted afterwards. Never throws.
    virtual QCoro::Task<PrintOutcome> printFile(QString path, QString jobName) = 0;

    // The sink receipts print through: the installed one, else the kiosk's CUPS sink.
    static PrintSink *current();
    // Installs a sink (not owned); nullptr restores the kiosk's.
    static void setCurrent(PrintSink *sink);
};

// Prints through CUPS with its lp command: the file goes to the print service as it is
// (no shell, the path after "--"), on A4, the job name as its title. A job counts as printed
// once CUPS has accepted it; lp shows no dialog, so nothing here is ever cancelled.
class CupsPrintSink : public PrintSink
{
public:
    struct Config
    {
        QString lpPath = QStringLiteral("/usr/bin/lp");
        QString destination;                    // a queue; empty: the system's default destination
        std::chrono::milliseconds limit{60000}; // lp that hangs (an unreachable server) is stopped
    };

    CupsPrintSink() = default;
    explicit CupsPrintSink(Config config) : _config(std::move(config)) {}

    QCoro::Task<PrintOutcome> printFile(QString path, QString jobName) override;

    // The lp arguments for one job.
    static QStringList arguments(const QString &destination, const QString &path, const QString &jobName);

private:
    Config _config;
};
