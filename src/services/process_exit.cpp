// Ending the kiosk process.
#include "process_exit.h"

#include "log.h"

#include <cstdio>
#include <cstdlib>

namespace {
ProcessExit *gInstalled = nullptr;
}

ProcessExit *ProcessExit::current()
{
    static SystemProcessExit system;
    return gInstalled ? gInstalled : &system;
}

void ProcessExit::setCurrent(ProcessExit *exit)
{
    gInstalled = exit;
}

void SystemProcessExit::exit(int code)
{
    qCInfo(lcApp) << "The kiosk ends with exit code" << code;
    // The log lines written so far still reach their file; nothing else is closed.
    std::fflush(nullptr);
    std::_Exit(code);
}
