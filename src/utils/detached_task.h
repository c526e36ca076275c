// Running a coroutine that nobody awaits: whatever it throws is logged instead of lost.
#pragma once

#include <QCoroTask>
#include <QLoggingCategory>
#include <QString>
#include <exception>

// Starts task's continuation; what names it in the warning when it throws.
QCoro::Task<> runDetached(const char *what, QCoro::Task<> task, const QLoggingCategory &category);

// What a caught exception says, for a log line: its what(), or "unknown error".
QString errorText(std::exception_ptr error);
