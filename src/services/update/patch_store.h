// Where code patches live on the kiosk, shared by the updater (which stages a patch) and
// the launcher (which promotes, runs and rolls back). Every pointer is a small file
// replaced atomically; each has one writer: staged.json the kiosk, state.json the launcher.
#pragma once

#include "patch_manifest.h"
#include "result.h"

#include <QSet>
#include <QString>
#include <optional>

namespace LauncherProtocol {
// Set by the launcher for the kiosk it starts: the store's folder.
inline constexpr const char *storeEnv = "GATE_KIOSK_PATCH_STORE";
// The kiosk ends with this code to have the launcher apply the staged patch and start again.
inline constexpr int restartExitCode = 75;
// The kiosk ends with this code when staff closed it: the launcher ends too, with code 0.
inline constexpr int closeExitCode = 76;
} // namespace LauncherProtocol

struct PatchStoreState
{
    std::optional<int> current;  // the patch the launcher starts; none: the base release
    std::optional<int> previous; // where a failed current patch rolls back to; none: base
    std::optional<int> trial;    // the current patch while it has not yet reported healthy
    std::optional<int> refused;  // the last patch rolled back, never staged again

    bool operator==(const PatchStoreState &) const = default;
};

class PatchStore
{
public:
    explicit PatchStore(QString root);

    // The launcher's choice when it started us, else a folder of the application's
    // local data.
    static QString defaultRoot();

    const QString &root() const { return _root; }
    QString patchDir(int patch) const;
    QString filesDir(int patch) const;
    QString programPath(int patch) const;
    QString healthFile() const;
    static QString manifestName() { return QStringLiteral("manifest.json"); }
    static QString signatureName() { return QStringLiteral("manifest.sig"); }

    PatchStoreState readState() const;
    bool writeState(const PatchStoreState &state) const;
    std::optional<int> readStaged() const;
    // None removes the pointer.
    bool writeStaged(std::optional<int> patch) const;

    // Checks a stored patch again against its signed manifest: the signature, the release,
    // its number, each file's size and SHA-256, and no file the manifest does not list.
    Result<PatchManifest> verifyPatch(int patch, const QByteArray &publicKey, const QString &release,
                                      const PatchLimits &limits = {}) const;

    // The numbers of the patch folders present.
    QList<int> storedPatches() const;
    void removePatch(int patch) const;
    // Removes every patch folder not in keep, and leftovers of interrupted downloads.
    void removeAllBut(const QSet<int> &keep) const;

private:
    QString _root;
};
