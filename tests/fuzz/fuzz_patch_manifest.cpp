// Fuzz target: the code-patch manifest and its signature check. A key pair made at start
// (never stored) signs what the fuzzer writes, so the manifest's fields are reached; no
// manifest is ever accepted without a valid signature from that key.
//
// Input: one mode byte, then
//   mode 0: the manifest, signed here: if accepted, every field keeps its promises;
//   mode 1: a signature (hex) line, then the manifest: accepted only if that signature is valid;
//   mode 2: two bytes and the manifest, signed here and then changed at a place the two
//           bytes choose, or checked against another key: never accepted.
#include "fuzz_support.h"
#include "patch_fixture.h"
#include "patch_manifest.h"

#include <QSet>
#include <sodium.h>

namespace {
const QString release = QStringLiteral("3.0.0+2");
TestSigningKey *key = nullptr;
TestSigningKey *otherKey = nullptr;

bool validSignature(const QByteArray &manifest, const QByteArray &signatureHex, const QByteArray &publicKey)
{
    const QByteArray sig = QByteArray::fromHex(signatureHex.trimmed());
    return sig.size() == crypto_sign_BYTES &&
           crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(sig.constData()),
                                       reinterpret_cast<const unsigned char *>(manifest.constData()),
                                       quint64(manifest.size()),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData())) == 0;
}

void checkAccepted(const PatchManifest &m, const PatchLimits &limits)
{
    FUZZ_CHECK(m.release == release, QStringLiteral("a manifest of release ") + m.release);
    FUZZ_CHECK(m.patch >= 1, QStringLiteral("patch number %1").arg(m.patch));
    FUZZ_CHECK(!m.files.isEmpty() && m.files.size() <= limits.maxFiles, QStringLiteral("file count"));
    QSet<QString> paths;
    qint64 total = 0;
    for (const PatchFile &f : m.files) {
        FUZZ_CHECK(PatchManifest::isSafeRelativePath(f.path), QStringLiteral("unsafe path ") + f.path);
        FUZZ_CHECK(!f.path.startsWith(QLatin1Char('/')) && !f.path.contains(QLatin1Char('\\')) &&
                       !f.path.contains(QLatin1Char(':')),
                   QStringLiteral("a path that leaves the patch folder: ") + f.path);
        for (const QString &segment : f.path.split(QLatin1Char('/')))
            FUZZ_CHECK(!segment.isEmpty() && !segment.startsWith(QLatin1Char('.')),
                       QStringLiteral("a path that leaves the patch folder: ") + f.path);
        FUZZ_CHECK(f.size >= 0 && f.size <= limits.maxFileBytes, QStringLiteral("size of ") + f.path);
        FUZZ_CHECK(f.sha256.size() == 32, QStringLiteral("hash of ") + f.path);
        FUZZ_CHECK(!paths.contains(f.path), QStringLiteral("listed twice: ") + f.path);
        paths.insert(f.path);
        total += f.size;
    }
    FUZZ_CHECK(total <= limits.maxTotalBytes, QStringLiteral("total size"));
    FUZZ_CHECK(paths.contains(PatchManifest::programPath), QStringLiteral("no program"));
    for (const QString &p : paths)
        for (const QString &q : paths)
            FUZZ_CHECK(!q.startsWith(p + QLatin1Char('/')), QStringLiteral("%1 is a file and a folder").arg(p));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::init(argc, argv);
    key = new TestSigningKey;
    otherKey = new TestSigningKey;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::Input in(data, size);
    const quint8 mode = in.byte() % 3;
    PatchLimits small;
    small.maxFiles = 8;
    small.maxFileBytes = 4096;
    small.maxTotalBytes = 8192;

    if (mode == 0) {
        const QByteArray manifest = in.rest();
        const QByteArray signature = key->sign(manifest);
        for (const PatchLimits &limits : {PatchLimits(), small}) {
            const Result<PatchManifest> m =
                PatchManifest::verify(manifest, signature, key->publicKey(), release, limits);
            if (m)
                checkAccepted(*m, limits);
        }
    } else if (mode == 1) {
        const QByteArray signature = in.line();
        const QByteArray manifest = in.rest();
        const Result<PatchManifest> m = PatchManifest::verify(manifest, signature, key->publicKey(), release);
        FUZZ_CHECK(!m || validSignature(manifest, signature, key->publicKey()),
                   QStringLiteral("a manifest accepted without a valid signature"));
    } else {
        const quint8 where = in.byte();
        const quint8 change = in.byte();
        const QByteArray manifest = in.rest();
        const QByteArray signature = key->sign(manifest);
        QByteArray changed = manifest;
        if (change == 0)
            changed.append(char(where));
        else if (!changed.isEmpty())
            changed[(where * 131) % changed.size()] ^= char(change);
        const Result<PatchManifest> tampered = PatchManifest::verify(changed, signature, key->publicKey(), release);
        FUZZ_CHECK(!tampered, QStringLiteral("a changed manifest kept its signature"));
        const Result<PatchManifest> foreign =
            PatchManifest::verify(manifest, otherKey->sign(manifest), key->publicKey(), release);
        FUZZ_CHECK(!foreign, QStringLiteral("a manifest signed with another key was accepted"));
        const Result<PatchManifest> unsigned_ =
            PatchManifest::verify(manifest, QByteArray(), key->publicKey(), release);
        FUZZ_CHECK(!unsigned_, QStringLiteral("an unsigned manifest was accepted"));
    }
    return 0;
}
