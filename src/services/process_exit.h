// Ending the kiosk process at once: the platform's process exit behind a port that tests
// replace, so a test can see the exit code without going down with it.
#pragma once

class ProcessExit
{
public:
    virtual ~ProcessExit() = default;

    // Ends the process with code; nothing is saved or closed first.
    virtual void exit(int code) = 0;

    // The exit the kiosk uses: the platform's unless one was installed.
    static ProcessExit *current();
    // Installs an exit (not owned); nullptr restores the platform's.
    static void setCurrent(ProcessExit *exit);
};

class SystemProcessExit : public ProcessExit
{
public:
    void exit(int code) override;
};
