// The signed manifest of a code patch: which release it is for, its number and every
// file with its size and SHA-256. Nothing of it is read before its signature checks out.
#pragma once

#include "result.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Bounds on what a patch may hold; tests lower them.
struct PatchLimits
{
    qint64 maxManifestBytes = 256 * 1024;
    qint64 maxSignatureBytes = 1024;
    qint64 maxFileBytes = qint64(512) * 1024 * 1024;
    qint64 maxTotalBytes = qint64(1024) * 1024 * 1024;
    int maxFiles = 5000;
};

struct PatchFile
{
    QString path; // relative, '/'-separated
    qint64 size = 0;
    QByteArray sha256; // 32 raw bytes
};

struct PatchManifest
{
    // The program every patch carries and the launcher starts.
    static inline const QString programPath = QStringLiteral("gate-kiosk");

    QString release;
    int patch = 0;
    QList<PatchFile> files;

    // Checks signatureHex (an Ed25519 signature, hex) over the exact manifest bytes
    // with publicKey (32 raw bytes), then reads the fields; the release must be ours.
    static Result<PatchManifest> verify(const QByteArray &manifestBytes, const QByteArray &signatureHex,
                                        const QByteArray &publicKey, const QString &release,
                                        const PatchLimits &limits = {});

    // A path that stays inside the patch folder on any system: segments of letters,
    // digits and "._+-", none starting with a dot, no backslash, colon or drive letter.
    static bool isSafeRelativePath(const QString &path);
};

namespace PatchKeys {
// Strict hex of exactly bytes bytes (surrounding blanks allowed); else a failure.
Result<QByteArray> decodeHex(const QByteArray &text, int bytes);
// The public key of a hex text, or a failure when it is not an Ed25519 key.
Result<QByteArray> publicKeyFromHex(const QByteArray &text);
} // namespace PatchKeys
