// Runs the system commands that list the network adapters.
#include "adapter_commands.h"

#include "one_shot.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <memory>

SystemCommandRunner::SystemCommandRunner(QHash<QString, QString> paths, std::chrono::milliseconds killWait)
    : _paths(std::move(paths)), _killWait(killWait)
{
}

QHash<QString, QString> SystemCommandRunner::standardPaths()
{
#ifdef Q_OS_WIN
    return {{QStringLiteral("powershell"), QStringLiteral("C:/Windows/System32/WindowsPowerShell/v1.0/powershell.exe")},
            {QStringLiteral("getmac"), QStringLiteral("C:/Windows/System32/getmac.exe")}};
#else
    return {};
#endif
}

namespace {
// Waits, at most limit, until the process has left its starting state (forEnd false) or has
// ended (forEnd true); resumes exactly once. True when that state was reached in time.
QCoro::Task<bool> waitForState(QProcess *process, bool forEnd, std::chrono::milliseconds limit)
{
    const auto reached = [process, forEnd] {
        return forEnd ? process->state() == QProcess::NotRunning : process->state() != QProcess::Starting;
    };
    if (!reached()) {
        OneShot shot(limit);
        QObject::connect(process, &QProcess::stateChanged, &shot, [&shot, reached] {
            if (reached())
                shot.finish(true);
        });
        co_await shot.wait();
    }
    co_return forEnd ? process->state() == QProcess::NotRunning : process->state() == QProcess::Running;
}
} // namespace

QCoro::Task<CommandRun> SystemCommandRunner::run(QString program, QStringList arguments,
                                                 std::chrono::milliseconds limit)
{
    CommandRun outcome;
    const QString path = _paths.value(program);
    // Only a full path counts: a bare name would be looked up where anyone may put a program.
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isAbsolute() || !file.isExecutable()) {
        outcome.error = program + QStringLiteral(" is not available on this system");
        co_return outcome;
    }
    const QDeadlineTimer deadline(limit);
    // Owned here until it has ended. One still running at the end is killed and left to
    // delete itself once it has exited: deleting a running QProcess waits for it on the
    // spot, holding up the event loop.
    std::unique_ptr<QProcess, void (*)(QProcess *)> process(new QProcess, [](QProcess *p) {
        if (p->state() == QProcess::NotRunning) {
            p->deleteLater();
            return;
        }
        p->kill();
        QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
        QObject::connect(p, &QProcess::errorOccurred, p, [p] {
            if (p->state() == QProcess::NotRunning)
                p->deleteLater();
        });
    });
    process->setProgram(path);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->start(QIODevice::ReadOnly);
    const bool started = co_await waitForState(process.get(), false, limit);
    if (!started) {
        outcome.error = program + QStringLiteral(" could not be started: ") + process->errorString();
        co_return outcome;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline.remainingTimeAsDuration());
    bool finished = false;
    if (left > std::chrono::milliseconds::zero())
        finished = co_await waitForState(process.get(), true, left);
    if (!finished) {
        // A hung listing must not keep running beside the kiosk.
        process->kill();
        co_await waitForState(process.get(), true, _killWait);
        outcome.error = program + QStringLiteral(" did not end within %1 ms and was stopped").arg(limit.count());
        co_return outcome;
    }
    if (process->exitStatus() != QProcess::NormalExit) {
        outcome.error = program + QStringLiteral(" crashed: ") + process->errorString();
        co_return outcome;
    }
    outcome.ended = true;
    outcome.exitCode = process->exitCode();
    outcome.standardOutput = QString::fromLocal8Bit(process->readAllStandardOutput());
    outcome.standardError = QString::fromLocal8Bit(process->readAllStandardError());
    co_return outcome;
}
