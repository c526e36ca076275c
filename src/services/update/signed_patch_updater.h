// Our code-patch updater: fetches the signed manifest of this release's latest patch over
// https, and stages a newer patch only after every file matches the manifest.
#pragma once

#include "code_patch_updater.h"
#include "patch_manifest.h"
#include "patch_store.h"

#include <QList>
#include <QSslCertificate>
#include <QUrl>

struct UpdaterConfig
{
    QUrl serverUrl;       // https; below it <release>/manifest.json, .sig and <patch>/<file>
    QByteArray publicKey; // the Ed25519 key of the manifests, 32 raw bytes
    QString release;      // the kiosk's version text
    QString storeRoot;
    // Certificate authorities trusted besides the system's (a private CA, or a test's).
    QList<QSslCertificate> extraCaCertificates;
    // A download with no data for this long is given up.
    int transferTimeoutMs = 30000;
    PatchLimits limits;

    // From the build-time settings; an empty or unusable address or key leaves the
    // updater out of this installation.
    static UpdaterConfig fromBuildSettings();
    static UpdaterConfig from(const QString &url, const QByteArray &publicKeyHex, const QString &release,
                              const QString &storeRoot);
    bool isComplete() const;
};

class SignedPatchUpdater : public CodePatchUpdater
{
public:
    explicit SignedPatchUpdater(UpdaterConfig config);
    ~SignedPatchUpdater() override;

    bool isPresent() const override;
    QCoro::Task<std::optional<int>> readCurrentPatch() override;
    QCoro::Task<std::optional<int>> readNextPatch() override;
    QCoro::Task<UpdaterStatus> checkStatus() override;
    QCoro::Task<> downloadAndInstall() override;

    const UpdaterConfig &config() const { return _config; }
    const PatchStore &store() const { return _store; }

private:
    struct Pending
    {
        PatchManifest manifest;
        QByteArray manifestBytes;
        QByteArray signature;
    };

    QUrl releaseUrl(const QString &relative) const;

    UpdaterConfig _config;
    PatchStore _store;
    std::optional<Pending> _pending; // the verified manifest of the last newer-patch answer
};
