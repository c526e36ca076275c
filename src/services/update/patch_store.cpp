// Where code patches live on the kiosk.
#include "patch_store.h"

#include "log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <cmath>

namespace {
// Keeps patches and their pointer files under one root folder and checks a stored patch against
// its manifest again. Patch N lives in patches/N, with the manifest, its signature and a files
// folder; state.json and staged.json lie beside patches. The store remembers nothing but the root,
// so every read goes to the disk and sees what another process wrote. Pointers that cannot be read
// come back as none, which stands for the base release. Changing a pointer and removing folders
// are separate calls, so callers must put them in the right order.
const QString stateFileName = QStringLiteral("state.json");
const QString stagedFileName = QStringLiteral("staged.json");
const QString patchesFolder = QStringLiteral("patches");
const QString incomingPrefix = QStringLiteral("incoming-");
constexpr qint64 maxPointerBytes = 4096;

// Keeps two cases apart: a file that does not exist gives an empty object, as on a first start,
// while one that is unreadable, too large or not a JSON object gives nothing.
std::optional<QJsonObject> readObject(const QString &path)
{
    QFile f(path);
    if (!f.exists())
        return QJsonObject();
    if (!f.open(QIODevice::ReadOnly) || f.size() > maxPointerBytes)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
}

bool writeObject(const QString &path, const QJsonObject &o)
{
    // QSaveFile does not create missing folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
    // The new content replaces the old in this step. An earlier write error makes commit fail and
    // leaves the old file as it was, so write needs no check of its own.
    return f.commit();
}

// A missing field, null, 0 and 2.5 all give none, so a damaged number is read like an unset
// pointer.
std::optional<int> patchNumber(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (d < 1 || d > std::numeric_limits<int>::max() || d != std::floor(d))
        return std::nullopt;
    return int(d);
}

QJsonValue numberOrNull(const std::optional<int> &n)
{
    return n ? QJsonValue(*n) : QJsonValue(QJsonValue::Null);
}

// Reads from the file's current position to its end in pieces, so a large program is not held in
// memory. The file must be open and at its start.
QByteArray sha256Of(QFile &f)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return hash.result();
}
} // namespace

// cleanPath drops a trailing slash, so the paths below can add their own.
PatchStore::PatchStore(QString root) : _root(QDir::cleanPath(std::move(root))) {}

QString PatchStore::defaultRoot()
{
    const QString fromLauncher = qEnvironmentVariable(LauncherProtocol::storeEnv);
    if (!fromLauncher.isEmpty())
        return fromLauncher;
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/patches");
}

QString PatchStore::patchDir(int patch) const
{
    return _root + QLatin1Char('/') + patchesFolder + QLatin1Char('/') + QString::number(patch);
}

QString PatchStore::filesDir(int patch) const
{
    return patchDir(patch) + QStringLiteral("/files");
}

QString PatchStore::programPath(int patch) const
{
    return filesDir(patch) + QLatin1Char('/') + PatchManifest::programPath;
}

QString PatchStore::healthFile() const
{
    return _root + QStringLiteral("/healthy");
}

// One bad field loses only that pointer; an unreadable file loses all four and so selects the base
// release.
PatchStoreState PatchStore::readState() const
{
    const auto o = readObject(_root + QLatin1Char('/') + stateFileName);
    if (!o) {
        qCWarning(lcUpdate) << "The patch state is unreadable; starting the base release";
        return {};
    }
    PatchStoreState s;
    s.current = patchNumber(o->value(QStringLiteral("current")));
    s.previous = patchNumber(o->value(QStringLiteral("previous")));
    s.trial = patchNumber(o->value(QStringLiteral("trial")));
    s.refused = patchNumber(o->value(QStringLiteral("refused")));
    return s;
}

// Writes all four fields, none as null. To change one, start from readState, or the others are
// cleared.
bool PatchStore::writeState(const PatchStoreState &state) const
{
    QJsonObject o;
    o.insert(QStringLiteral("current"), numberOrNull(state.current));
    o.insert(QStringLiteral("previous"), numberOrNull(state.previous));
    o.insert(QStringLiteral("trial"), numberOrNull(state.trial));
    o.insert(QStringLiteral("refused"), numberOrNull(state.refused));
    return writeObject(_root + QLatin1Char('/') + stateFileName, o);
}

std::optional<int> PatchStore::readStaged() const
{
    const auto o = readObject(_root + QLatin1Char('/') + stagedFileName);
    if (!o)
        return std::nullopt;
    return patchNumber(o->value(QStringLiteral("patch")));
}

bool PatchStore::writeStaged(std::optional<int> patch) const
{
    const QString path = _root + QLatin1Char('/') + stagedFileName;
    // A pointer that is already gone counts as removed.
    if (!patch)
        return !QFile::exists(path) || QFile::remove(path);
    QJsonObject o;
    o.insert(QStringLiteral("patch"), *patch);
    return writeObject(path, o);
}

Result<PatchManifest> PatchStore::verifyPatch(int patch, const QByteArray &publicKey, const QString &release,
                                              const PatchLimits &limits) const
{
    using R = Result<PatchManifest>;
    const QString dir = patchDir(patch);
    QFile manifestFile(dir + QLatin1Char('/') + manifestName());
    QFile signatureFile(dir + QLatin1Char('/') + signatureName());
    if (!manifestFile.open(QIODevice::ReadOnly) || !signatureFile.open(QIODevice::ReadOnly))
        return R::failure(QStringLiteral("patch %1 has no manifest").arg(patch));
    // Sizes are compared before readAll, so an oversized file is not loaded.
    if (manifestFile.size() > limits.maxManifestBytes || signatureFile.size() > limits.maxSignatureBytes)
        return R::failure(QStringLiteral("the manifest of patch %1 is too large").arg(patch));
    Result<PatchManifest> m =
        PatchManifest::verify(manifestFile.readAll(), signatureFile.readAll(), publicKey, release, limits);
    if (!m)
        return m;
    // The signature says nothing about the folder: the genuine manifest of patch 6 placed in
    // folder 7 passes verify and fails here.
    if (m->patch != patch)
        return R::failure(QStringLiteral("the folder of patch %1 holds patch %2").arg(patch).arg(m->patch));

    const QString files = filesDir(patch);
    QSet<QString> listed;
    for (const PatchFile &pf : m->files) {
        listed.insert(pf.path);
        const QString path = files + QLatin1Char('/') + pf.path;
        const QFileInfo info(path);
        // isFile follows links, so a link to a regular file would pass without the separate test.
        if (info.isSymLink() || !info.isFile())
            return R::failure(QStringLiteral("%1 of patch %2 is missing").arg(pf.path).arg(patch));
        // Comparing sizes first spares hashing a file that cannot match.
        if (info.size() != pf.size)
            return R::failure(QStringLiteral("%1 of patch %2 has the wrong size").arg(pf.path).arg(patch));
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || sha256Of(f) != pf.sha256)
            return R::failure(QStringLiteral("%1 of patch %2 does not match its SHA-256").arg(pf.path).arg(patch));
    }
    // The loop above proves that listed files are right; this one finds extra files. Hidden and
    // System are needed so that dotfiles and broken links show up too.
    QDirIterator it(files, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // The manifest lists files, so plain folders are passed over. A link to a folder is not,
        // and fails as unlisted.
        if (info.isDir() && !info.isSymLink())
            continue;
        const QString relative = QDir(files).relativeFilePath(path);
        if (!listed.contains(relative))
            return R::failure(
                QStringLiteral("patch %1 holds %2, which its manifest does not list").arg(patch).arg(relative));
    }
    return m;
}

QList<int> PatchStore::storedPatches() const
{
    QList<int> out;
    const QDir dir(_root + QLatin1Char('/') + patchesFolder);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        bool ok = false;
        const int n = name.toInt(&ok);
        // toInt also reads "007" and "+7" as 7; comparing the text keeps only the spelling that
        // patchDir produces.
        if (ok && n > 0 && QString::number(n) == name)
            out.append(n);
    }
    std::sort(out.begin(), out.end());
    return out;
}

void PatchStore::removePatch(int patch) const
{
    QDir(patchDir(patch)).removeRecursively();
}

// Files of a current, previous or staged patch survive only if the caller put its number in keep.
// It also deletes the folder of a download still running, so it must not overlap with one.
void PatchStore::removeAllBut(const QSet<int> &keep) const
{
    const QDir dir(_root + QLatin1Char('/') + patchesFolder);
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        bool ok = false;
        const int n = name.toInt(&ok);
        if (ok && QString::number(n) == name && keep.contains(n))
            continue;
        // An entry may be a folder or a stray file; the first call clears the one, the second the
        // other.
        QDir(dir.filePath(name)).removeRecursively();
        QFile::remove(dir.filePath(name));
    }
    const QDir root(_root);
    for (const QString &name : root.entryList({incomingPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot))
        QDir(root.filePath(name)).removeRecursively();
}
