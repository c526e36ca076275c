// The signed manifest of a code patch.
#include "patch_manifest.h"

#include "json_util.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <sodium.h>

namespace {
// Turns the raw bytes of a manifest into a PatchManifest, or into a failure that names the first
// rule broken. The verify method checks the key and manifest sizes, decodes the hex signature,
// checks it over the bytes and only then parses JSON and copies fields. The order matters, because
// the parser should see nothing that the update key did not sign. The hex decoder and the path
// check are shared: the updater reads its key through the same strict decoder that reads
// signatures and file hashes here. libsodium must be initialised before it is used, so verify asks
// for that first.
bool sodiumReady()
{
    // sodium_init gives 0 on the first success, 1 when already initialised and -1 on failure, so
    // both good answers pass. The static runs it once and keeps a failure for the life of the
    // process.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// A whole JSON number in [min, max], else nothing.
std::optional<qint64> wholeNumber(const QJsonValue &v, qint64 min, qint64 max)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // The range is tested before the cast, since casting a double that does not fit is undefined.
    // 3.5 fails against its floor 3, while 1e3 passes as 1000.
    if (!std::isfinite(d) || d != std::floor(d) || d < double(min) || d > double(max))
        return std::nullopt;
    return qint64(d);
}
} // namespace

Result<QByteArray> PatchKeys::decodeHex(const QByteArray &text, int bytes)
{
    const QByteArray t = text.trimmed();
    // Two digits make a byte, so a 32-byte key needs exactly 64 digits after trimming.
    if (t.size() != bytes * 2)
        return Result<QByteArray>::failure(
            QStringLiteral("expected %1 hex digits, got %2").arg(bytes * 2).arg(t.size()));
    for (char c : t) {
        // fromHex skips characters that are not hex digits, so without this test a bad text would
        // quietly give fewer bytes than asked for. The cast is needed because isxdigit is
        // undefined for negative char values.
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return Result<QByteArray>::failure(QStringLiteral("not a hex text"));
    }
    return QByteArray::fromHex(t);
}

Result<QByteArray> PatchKeys::publicKeyFromHex(const QByteArray &text)
{
    return decodeHex(text, crypto_sign_PUBLICKEYBYTES);
}

bool PatchManifest::isSafeRelativePath(const QString &path)
{
    // The pattern is anchored, so a whole segment has to match. "a/../b" fails on its leading dot;
    // "/a", "a//b" and "a/" fail because the split leaves an empty segment.
    static const QRegularExpression segment(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_+-][A-Za-z0-9._+-]*")));
    if (path.isEmpty() || path.size() > 240)
        return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() > 16)
        return false;
    for (const QString &p : parts) {
        if (!segment.match(p).hasMatch())
            return false;
    }
    return true;
}

Result<PatchManifest> PatchManifest::verify(const QByteArray &manifestBytes, const QByteArray &signatureHex,
                                            const QByteArray &publicKey, const QString &release,
                                            const PatchLimits &limits)
{
    using R = Result<PatchManifest>;
    if (!sodiumReady())
        return R::failure(QStringLiteral("the signature library could not start"));
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return R::failure(QStringLiteral("the update key is not an Ed25519 public key"));
    // Checked before the signature, so an oversized manifest costs neither hashing nor parsing.
    if (manifestBytes.size() > limits.maxManifestBytes)
        return R::failure(QStringLiteral("the manifest is larger than %1 bytes").arg(limits.maxManifestBytes));
    const Result<QByteArray> signature = PatchKeys::decodeHex(signatureHex, crypto_sign_BYTES);
    if (!signature)
        return R::failure(QStringLiteral("the manifest signature is malformed: ") + signature.error());
    // The signature covers the bytes as received, so even the same JSON with other spacing fails.
    // Zero means a match.
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature->constData()),
                                    reinterpret_cast<const unsigned char *>(manifestBytes.constData()),
                                    quint64(manifestBytes.size()),
                                    reinterpret_cast<const unsigned char *>(publicKey.constData())) != 0)
        return R::failure(QStringLiteral("the manifest signature does not match the update key"));

    // Signed by us from here on; still checked field by field.
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(manifestBytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return R::failure(QStringLiteral("the manifest is not a JSON object"));
    const QJsonObject o = doc.object();

    PatchManifest m;
    if (!o.value(QStringLiteral("release")).isString())
        return R::failure(QStringLiteral("the manifest names no release"));
    m.release = o.value(QStringLiteral("release")).toString();
    if (m.release != release)
        return R::failure(QStringLiteral("the patch is for release %1, this kiosk runs %2").arg(m.release, release));

    // Patch numbers start at 1, as they do in the store's pointer files; the upper bound makes the
    // cast to int lossless.
    const auto patch = wholeNumber(o.value(QStringLiteral("patch")), 1, std::numeric_limits<int>::max());
    if (!patch)
        return R::failure(QStringLiteral("the manifest's patch number is not a whole number from 1"));
    m.patch = int(*patch);

    const QJsonValue filesValue = o.value(QStringLiteral("files"));
    if (!filesValue.isArray() || filesValue.toArray().isEmpty())
        return R::failure(QStringLiteral("the manifest lists no files"));
    const QJsonArray files = filesValue.toArray();
    if (files.size() > limits.maxFiles)
        return R::failure(QStringLiteral("the manifest lists more than %1 files").arg(limits.maxFiles));

    QSet<QString> paths;
    qint64 total = 0;
    for (const QJsonValue &fv : files) {
        if (!fv.isObject())
            return R::failure(QStringLiteral("a file entry of the manifest is not an object"));
        const QJsonObject f = fv.toObject();
        PatchFile file;
        file.path = Json::textOrEmpty(f, QStringLiteral("path"));
        if (!f.value(QStringLiteral("path")).isString() || !isSafeRelativePath(file.path))
            return R::failure(QStringLiteral("the manifest names an unsafe file path"));
        const auto size = wholeNumber(f.value(QStringLiteral("size")), 0, std::numeric_limits<qint64>::max() / 2);
        if (!size)
            return R::failure(QStringLiteral("the size of %1 is not a whole number").arg(file.path));
        if (*size > limits.maxFileBytes)
            return R::failure(QStringLiteral("%1 is larger than %2 bytes").arg(file.path).arg(limits.maxFileBytes));
        file.size = *size;
        // Each size is capped before it is added and the sum is tested after each step, so it
        // cannot run away. With the default limits two files of 512 MiB just fit, and one more
        // byte in a third is refused.
        total += file.size;
        if (total > limits.maxTotalBytes)
            return R::failure(QStringLiteral("the patch is larger than %1 bytes").arg(limits.maxTotalBytes));
        const Result<QByteArray> hash =
            PatchKeys::decodeHex(Json::textOrEmpty(f, QStringLiteral("sha256")).toLatin1(), 32);
        if (!hash)
            return R::failure(QStringLiteral("the SHA-256 of %1 is malformed").arg(file.path));
        file.sha256 = *hash;
        if (paths.contains(file.path))
            return R::failure(QStringLiteral("the manifest lists %1 twice").arg(file.path));
        paths.insert(file.path);
        m.files.append(file);
    }
    // A file may not stand where another needs a folder ("a" and "a/b").
    for (const QString &p : std::as_const(paths)) {
        // Tests each parent folder of the path: "a/b/c" looks up "a" and then "a/b". It needs the
        // complete set, since the manifest may list the clashing file before or after.
        for (qsizetype i = p.indexOf(QLatin1Char('/')); i >= 0; i = p.indexOf(QLatin1Char('/'), i + 1)) {
            if (paths.contains(p.left(i)))
                return R::failure(QStringLiteral("the manifest lists %1 both as a file and a folder").arg(p.left(i)));
        }
    }
    if (!paths.contains(programPath))
        return R::failure(QStringLiteral("the patch carries no %1 program").arg(programPath));
    return m;
}
