// Runs system commands (the network adapter listings, the print command): started by full path only,
// killed when they outlive their time limit. Tests put recorded outputs in its place.
#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>
#include <chrono>

struct CommandRun
{
    // False when the program could not be started or did not end within its limit.
    bool ended = false;
    int exitCode = -1;
    QString standardOutput;
    QString standardError;
    QString error; // why it did not end, when it did not
};

class AdapterCommandRunner
{
public:
    virtual ~AdapterCommandRunner() = default;
    // Runs program (a name like "getmac") with arguments, waits at most limit.
    virtual QCoro::Task<CommandRun> run(QString program, QStringList arguments, std::chrono::milliseconds limit) = 0;
};

class SystemCommandRunner : public AdapterCommandRunner
{
public:
    // paths maps a program name to the one full path it may be started from. killWait:
    // how long a killed command is awaited before it is left to end on its own.
    explicit SystemCommandRunner(QHash<QString, QString> paths = standardPaths(),
                                 std::chrono::milliseconds killWait = std::chrono::milliseconds(1000));

    // The operating system's own copies of the adapter commands; none on a system that
    // has no such commands.
    static QHash<QString, QString> standardPaths();

    QCoro::Task<CommandRun> run(QString program, QStringList arguments, std::chrono::milliseconds limit) override;

private:
    QHash<QString, QString> _paths;
    std::chrono::milliseconds _killWait;
};
