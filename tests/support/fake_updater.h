// Doubles of the code-patch updater and the restart facility, and a self-update service
// over them that stands in for the kiosk's own while the scope lives.
#pragma once

#include "app_update_service.h"
#include "code_patch_updater.h"

#include <QCoroSignal>
#include <QObject>
#include <memory>
#include <optional>

class FakeUpdater : public QObject, public CodePatchUpdater
{
    Q_OBJECT
public:
    bool present = true;
    std::optional<int> current;
    std::optional<int> next;
    UpdaterStatus status = UpdaterStatus::upToDate;
    bool throwOnStatus = false;
    // Holds every status request until release() is emitted.
    bool holdStatus = false;

    bool isPresent() const override { return present; }
    QCoro::Task<std::optional<int>> readCurrentPatch() override { co_return current; }
    QCoro::Task<std::optional<int>> readNextPatch() override { co_return next; }
    QCoro::Task<UpdaterStatus> checkStatus() override
    {
        // A release() emitted before this point is not remembered; the request waits for the next
        // one. throwOnStatus and status are read after the wait, so a test can still change them
        // while the request is held.
        if (holdStatus)
            co_await qCoro(this, &FakeUpdater::released);
        if (throwOnStatus)
            throw UpdateError("manifest refused");
        co_return status;
    }
    QCoro::Task<> downloadAndInstall() override { co_return; }

Q_SIGNALS:
    void released();
};

class FakeRestart : public RestartFacility
{
public:
    bool succeed = true;
    int calls = 0;

    QCoro::Task<RestartOutcome> restartApplication() override
    {
        ++calls;
        // Success carries no error text; failure carries "gone".
        co_return RestartOutcome{succeed, std::nullopt, succeed ? std::nullopt : std::optional<QString>("gone")};
    }
};

class UpdateServiceScope
{
public:
    // Both doubles must stay declared above service, whose initializer takes ownership of them,
    // because members are initialized in declaration order.
    FakeUpdater *updater = new FakeUpdater;
    FakeRestart *restart = new FakeRestart;
    std::unique_ptr<AppUpdateService> service =
        AppUpdateService::make(std::unique_ptr<CodePatchUpdater>(updater), std::unique_ptr<RestartFacility>(restart));

    UpdateServiceScope() { AppUpdateService::setInstance(service.get()); }
    // Runs before the service member is destroyed, so the registered instance never points at a
    // dead service.
    ~UpdateServiceScope() { AppUpdateService::setInstance(nullptr); }
    UpdateServiceScope(const UpdateServiceScope &) = delete;
    UpdateServiceScope &operator=(const UpdateServiceScope &) = delete;
};
