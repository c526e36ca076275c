// Signed code patches made inside a test.
#include "patch_fixture.h"

#include "patch_manifest.h"
#include "patch_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <sodium.h>

// Makes signed patches with libsodium and writes them to disk. A key pair is generated per
// TestSigningKey; TestPatch turns its file list into a JSON manifest; writePatchInto() signs that
// manifest and lays out manifest, signature and files in the store's folder for the patch number.
// Any failure to start or write aborts the test run through qFatal.
TestSigningKey::TestSigningKey()
{
    // sodium_init() returns 1 when the library is already initialised, so only a negative result
    // is a failure.
    if (sodium_init() < 0)
        qFatal("libsodium did not start");
    // Both buffers need their full size first, because the key generator writes through raw
    // pointers.
    _public.resize(crypto_sign_PUBLICKEYBYTES);
    _secret.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(_public.data()),
                        reinterpret_cast<unsigned char *>(_secret.data()));
}

QByteArray TestSigningKey::sign(const QByteArray &bytes) const
{
    // A detached signature has a fixed length of 64 bytes, so the length output is not requested;
    // the hex returned has 128 characters.
    QByteArray sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(bytes.constData()), quint64(bytes.size()),
                         reinterpret_cast<const unsigned char *>(_secret.constData()));
    return sig.toHex();
}

TestPatch TestPatch::withProgram(const QString &release, int patch, const QByteArray &script)
{
    TestPatch p;
    p.release = release;
    p.patch = patch;
    p.files.append({PatchManifest::programPath, script});
    return p;
}

QByteArray TestPatch::manifest() const
{
    QJsonArray list;
    for (const auto &[path, content] : files) {
        QJsonObject f;
        f.insert(QStringLiteral("path"), path);
        f.insert(QStringLiteral("size"), content.size());
        f.insert(QStringLiteral("sha256"),
                 QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()));
        list.append(f);
    }
    QJsonObject o;
    o.insert(QStringLiteral("release"), release);
    o.insert(QStringLiteral("patch"), patch);
    o.insert(QStringLiteral("files"), list);
    return QJsonDocument(o).toJson();
}

void writePatchInto(const PatchStore &store, const TestPatch &patch, const TestSigningKey &key)
{
    const QString dir = store.patchDir(patch.patch);
    // Clears files left by an earlier patch with the same number.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    // Built once, so that the signature covers exactly the bytes written to disk.
    const QByteArray manifest = patch.manifest();
    const auto write = [](const QString &path, const QByteArray &bytes) {
        // A listed path may contain subfolders, and QFile does not create them.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("could not write a test patch file");
    };
    write(dir + QLatin1Char('/') + PatchStore::manifestName(), manifest);
    write(dir + QLatin1Char('/') + PatchStore::signatureName(), key.sign(manifest));
    for (const auto &[path, content] : patch.files)
        write(store.filesDir(patch.patch) + QLatin1Char('/') + path, content);
    // Has to follow the writes: a newly created file has no execute permission.
    QFile::setPermissions(store.programPath(patch.patch), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
