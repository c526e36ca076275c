// Signed code patches made inside a test: an Ed25519 key pair that lives only in memory,
// manifests over given files, and patches written straight into a patch store.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class PatchStore;

class TestSigningKey
{
public:
    TestSigningKey();
    QByteArray publicKey() const { return _public; }
    QByteArray publicKeyHex() const { return _public.toHex(); }
    // Hex of the detached signature over bytes.
    QByteArray sign(const QByteArray &bytes) const;

private:
    QByteArray _public;
    QByteArray _secret;
};

struct TestPatch
{
    QString release;
    int patch = 1;
    QList<QPair<QString, QByteArray>> files; // path, content

    // A patch whose program is the given shell script.
    static TestPatch withProgram(const QString &release, int patch, const QByteArray &script);
    // The manifest listing every file with its real size and SHA-256.
    QByteArray manifest() const;
};

// Writes the patch as the updater would have staged it (manifest, signature, files).
void writePatchInto(const PatchStore &store, const TestPatch &patch, const TestSigningKey &key);
