// Running a coroutine that nobody awaits.
#include "detached_task.h"

// Awaits the task inside a try block, so an exception from it ends as a warning in the given
// category and the returned task still completes normally.
QCoro::Task<> runDetached(const char *what, QCoro::Task<> task, const QLoggingCategory &category)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        qCWarning(category).noquote() << QLatin1String(what) << "failed:" << QString::fromUtf8(e.what());
    } catch (...) {
        qCWarning(category).noquote() << QLatin1String(what) << "failed";
    }
}

QString errorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    // Reached when something other than a std::exception was thrown, which carries no what().
    return QStringLiteral("unknown error");
}
