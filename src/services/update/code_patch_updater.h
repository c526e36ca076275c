// The two facilities the self-update service works over: the code-patch updater and the
// application restart. Both are ours; tests put doubles in their place.
#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>
#include <stdexcept>

// What the updater says about the update server's latest patch for this release.
enum class UpdaterStatus { upToDate, newerPatchAvailable, restartRequired, unavailable };

QString updaterStatusName(UpdaterStatus status);

// Thrown by the updater when a check or an installation fails.
class UpdateError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class CodePatchUpdater
{
public:
    virtual ~CodePatchUpdater() = default;

    // Whether this installation has an updater at all.
    virtual bool isPresent() const = 0;
    // The patch the kiosk runs now; none for the base release.
    virtual QCoro::Task<std::optional<int>> readCurrentPatch() = 0;
    // The patch the next start will run; none when neither a patch runs nor one waits.
    virtual QCoro::Task<std::optional<int>> readNextPatch() = 0;
    // Asks the update server; throws UpdateError when the answer cannot be trusted.
    virtual QCoro::Task<UpdaterStatus> checkStatus() = 0;
    // Downloads, checks and stages the newer patch found by the last checkStatus;
    // throws UpdateError when it cannot, leaving nothing staged.
    virtual QCoro::Task<> downloadAndInstall() = 0;
};

struct RestartOutcome
{
    bool success = false;
    std::optional<QString> code;
    std::optional<QString> message;
};

class RestartFacility
{
public:
    virtual ~RestartFacility() = default;
    // Ends the kiosk so that its launcher starts it again on the next patch; may throw.
    virtual QCoro::Task<RestartOutcome> restartApplication() = 0;
};
