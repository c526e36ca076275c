// Our code-patch updater.
#include "signed_patch_updater.h"

#include "reply_wait.h"

#include "build_settings.h"
#include "log.h"

#include <QCoroNetworkReply>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSslConfiguration>
#include <QTemporaryDir>

namespace {
// Asks the update server for a signed manifest, decides whether its patch is newer than what the
// kiosk has, and downloads and stages it. All requests go through one fetch coroutine, which
// reports its outcome as a value; the updater turns that into a status or an UpdateError. A check
// that finds a newer patch leaves the verified manifest and its raw bytes in _pending, and
// downloadAndInstall consumes them, so a check must come first. Files are gathered in a temporary
// folder, renamed into the store and then named in staged.json. Nothing here starts the patch;
// that takes a restart.
struct Fetched
{
    enum class Kind { ok, notFound, unreachable, tooLarge, writeFailed };
    Kind kind = Kind::unreachable;
    QByteArray body;
    qint64 received = 0;
    QString error;
};

// Qt asks that a reply not be deleted inside a slot of its own finished signal, so deletion is
// left to the event loop.
struct DeleteLater
{
    void operator()(QObject *o) const { o->deleteLater(); }
};

// One GET with TLS checks on, at most maxBytes of body, into sink (with hash) or memory.
QCoro::Task<Fetched> fetch(QNetworkAccessManager *nam, QUrl url, const UpdaterConfig *config, qint64 maxBytes,
                           QFile *sink, QCryptographicHash *hash)
{
    // The pointer arguments are used across the co_await and must outlive the task. A redirect to
    // another scheme, host or port ends in an error.
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // Counts time without progress, so a slow download that keeps moving is not cut off.
    request.setTransferTimeout(config->transferTimeoutMs);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // Added to the system's certificates, not put in their place.
    if (!config->extraCaCertificates.isEmpty())
        ssl.addCaCertificates(config->extraCaCertificates);
    request.setSslConfiguration(ssl);

    std::unique_ptr<QNetworkReply, DeleteLater> reply(nam->get(request));
    Fetched out;
    bool stopped = false;
    // Declared after reply and so destroyed before it, which cuts the readyRead connection while
    // everything drain refers to still exists.
    QObject context;
    const auto drain = [&] {
        if (stopped || !reply->isOpen())
            return;
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty())
            return;
        out.received += chunk.size();
        // The chunk that crosses the limit is counted but not stored. With a limit of 1000 and
        // chunks of 600, the second makes 1200 and stops the fetch with 600 bytes in the sink;
        // exactly 1000 would pass.
        if (out.received > maxBytes) {
            stopped = true;
            out.kind = Fetched::Kind::tooLarge;
        } else {
            // Hashing the chunks as they arrive gives the digest without reading the file again.
            if (hash)
                hash->addData(chunk);
            if (!sink)
                out.body += chunk;
            else if (sink->write(chunk) != chunk.size()) {
                stopped = true;
                out.kind = Fetched::Kind::writeFailed;
            }
        }
        // Abort on the next turn: aborting here would finish the reply inside its own signal.
        // The call is bound to this fetch's context, so it is dropped once the fetch is over
        // (a late abort would reach a finished reply whose manager may be gone).
        if (stopped)
            QMetaObject::invokeMethod(
                &context, [r = reply.get()] { r->abort(); }, Qt::QueuedConnection);
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &context, drain);
    co_await waitForReply(reply.get());
    // Picks up bytes still buffered when the reply finished; with none left it does nothing.
    drain();
    // Must come before the status checks, because an aborted reply also carries an error and would
    // be taken for an unreachable server.
    if (stopped)
        co_return out;

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Tested before error(), since Qt reports a 404 as an error too and the callers need to tell
    // "no such file" from "no answer".
    if (status == 404) {
        out.kind = Fetched::Kind::notFound;
    } else if (reply->error() != QNetworkReply::NoError) {
        out.kind = Fetched::Kind::unreachable;
        out.error = reply->errorString();
    } else if (status != 200) {
        out.kind = Fetched::Kind::unreachable;
        out.error = QStringLiteral("HTTP status %1").arg(status);
    } else if (reply->url().scheme() != QLatin1String("https")) {
        // url() is the address after redirects, so this judges where the body really came from.
        out.kind = Fetched::Kind::unreachable;
        out.error = QStringLiteral("the answer did not come over https");
    } else {
        out.kind = Fetched::Kind::ok;
    }
    co_return out;
}

// None stands for the base release, so any patch is newer than it. Equal numbers are not newer.
bool isNewer(int patch, const std::optional<int> &than)
{
    return !than || patch > *than;
}
} // namespace

// Does not fail: a bad address or key leaves its field empty, and isComplete then reports the
// updater as off.
UpdaterConfig UpdaterConfig::from(const QString &url, const QByteArray &publicKeyHex, const QString &release,
                                  const QString &storeRoot)
{
    UpdaterConfig c;
    c.release = release;
    c.storeRoot = storeRoot;
    // A build without an address or key simply has no updater, so this case logs no warning.
    if (url.isEmpty() || publicKeyHex.trimmed().isEmpty())
        return c;
    c.serverUrl = QUrl(url, QUrl::StrictMode);
    if (!c.serverUrl.isValid() || c.serverUrl.scheme() != QLatin1String("https") || c.serverUrl.host().isEmpty()) {
        qCWarning(lcUpdate) << "The update address is not an https address; the updater stays off";
        c.serverUrl = QUrl();
    }
    const Result<QByteArray> key = PatchKeys::publicKeyFromHex(publicKeyHex);
    if (key)
        c.publicKey = *key;
    else
        qCWarning(lcUpdate).noquote() << "The update key is unusable; the updater stays off:" << key.error();
    return c;
}

UpdaterConfig UpdaterConfig::fromBuildSettings()
{
    return from(QString::fromUtf8(BuildSettings::updateUrl), QByteArray(BuildSettings::updatePublicKey),
                QString::fromUtf8(BuildSettings::versionText), PatchStore::defaultRoot());
}

bool UpdaterConfig::isComplete() const
{
    return serverUrl.isValid() && serverUrl.scheme() == QLatin1String("https") && !serverUrl.host().isEmpty() &&
           publicKey.size() == 32 && !release.isEmpty() && !storeRoot.isEmpty();
}

// The store takes its root from _config because the parameter has been moved from, so _config must
// be declared before _store in the class.
SignedPatchUpdater::SignedPatchUpdater(UpdaterConfig config) : _config(std::move(config)), _store(_config.storeRoot) {}

SignedPatchUpdater::~SignedPatchUpdater() = default;

bool SignedPatchUpdater::isPresent() const
{
    return _config.isComplete();
}

// With the server path "/kiosk", release "1.2 b" and "manifest.json" the path becomes
// "/kiosk/1.2%20b/manifest.json". A slash in the release is encoded as well and cannot add a
// folder; relative is inserted as it is, so it must already be valid in a URL.
QUrl SignedPatchUpdater::releaseUrl(const QString &relative) const
{
    QUrl url = _config.serverUrl;
    QString path = url.path(QUrl::FullyEncoded);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += QString::fromLatin1(QUrl::toPercentEncoding(_config.release)) + QLatin1Char('/') + relative;
    url.setPath(path, QUrl::StrictMode);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QCoro::Task<std::optional<int>> SignedPatchUpdater::readCurrentPatch()
{
    co_return _store.readState().current;
}

// A staged patch wins over the current one, as it is what a restart applies.
QCoro::Task<std::optional<int>> SignedPatchUpdater::readNextPatch()
{
    const std::optional<int> staged = _store.readStaged();
    co_return staged ? staged : _store.readState().current;
}

// Lack of an answer gives a status, while an answer that breaks the rules throws. Each quiet
// outcome still reports restartRequired when a patch is staged, so an earlier download is not
// forgotten.
QCoro::Task<UpdaterStatus> SignedPatchUpdater::checkStatus()
{
    // Dropped first, so that a check that fails or finds nothing leaves no old offer to install.
    _pending.reset();
    if (!isPresent())
        co_return UpdaterStatus::unavailable;

    QNetworkAccessManager nam;
    const Fetched manifest = co_await fetch(&nam, releaseUrl(PatchStore::manifestName()), &_config,
                                            _config.limits.maxManifestBytes, nullptr, nullptr);
    const std::optional<int> staged = _store.readStaged();
    // A patch already staged needs no server to be applied.
    const UpdaterStatus noAnswer = staged ? UpdaterStatus::restartRequired : UpdaterStatus::unavailable;
    switch (manifest.kind) {
    case Fetched::Kind::ok:
        break;
    case Fetched::Kind::notFound:
        qCDebug(lcUpdate) << "The update server has no patch for this release";
        co_return staged ? UpdaterStatus::restartRequired : UpdaterStatus::upToDate;
    case Fetched::Kind::tooLarge:
        throw UpdateError("the manifest is larger than allowed");
    // writeFailed cannot occur without a sink; it is listed to complete the switch.
    case Fetched::Kind::unreachable:
    case Fetched::Kind::writeFailed:
        qCWarning(lcUpdate).noquote() << "The update server did not answer:" << manifest.error;
        co_return noAnswer;
    }

    const Fetched signature = co_await fetch(&nam, releaseUrl(PatchStore::signatureName()), &_config,
                                             _config.limits.maxSignatureBytes, nullptr, nullptr);
    switch (signature.kind) {
    case Fetched::Kind::ok:
        break;
    case Fetched::Kind::notFound:
        // Unlike a missing manifest, which means no patch, a manifest without its signature is an
        // error.
        throw UpdateError("the manifest has no signature");
    case Fetched::Kind::tooLarge:
        throw UpdateError("the manifest signature is larger than allowed");
    case Fetched::Kind::unreachable:
    case Fetched::Kind::writeFailed:
        qCWarning(lcUpdate).noquote() << "The update server did not answer:" << signature.error;
        co_return noAnswer;
    }

    Result<PatchManifest> verified =
        PatchManifest::verify(manifest.body, signature.body, _config.publicKey, _config.release, _config.limits);
    if (!verified)
        throw UpdateError(("refused the update manifest: " + verified.error()).toStdString());

    const int patch = verified->patch;
    const PatchStoreState state = _store.readState();
    if (staged && patch == *staged)
        co_return UpdaterStatus::restartRequired;
    // With current 6 and refused 7, an offer of 7 counts as up to date and is not fetched again,
    // while 8 goes on to the checks below.
    if ((state.current && patch == *state.current) || (state.refused && patch == *state.refused))
        co_return staged ? UpdaterStatus::restartRequired : UpdaterStatus::upToDate;
    // An old signed manifest served again must not take the kiosk back.
    if (!isNewer(patch, state.current) || !isNewer(patch, staged))
        throw UpdateError(
            QStringLiteral("refused patch %1: it is older than the patch this kiosk has").arg(patch).toStdString());
    qCInfo(lcUpdate) << "The update server offers patch" << patch;
    // The raw bytes are kept beside the parsed manifest because the signature fits only them; they
    // are what goes to disk for verifyPatch.
    _pending = Pending{std::move(verified).value(), manifest.body, signature.body};
    co_return UpdaterStatus::newerPatchAvailable;
}

// Any failure throws, and before the rename the temporary folder then removes itself. The offer is
// used up either way, so another attempt needs a new checkStatus.
QCoro::Task<> SignedPatchUpdater::downloadAndInstall()
{
    if (!_pending)
        throw UpdateError("no newer patch was found to download");
    // Taken out before the first co_await, so a second call made during the download finds no
    // offer and throws.
    const Pending pending = std::move(*_pending);
    _pending.reset();
    const PatchManifest &m = pending.manifest;

    // Read again, since the store may have changed between the check and this call.
    const PatchStoreState state = _store.readState();
    const std::optional<int> staged = _store.readStaged();
    if (!isNewer(m.patch, state.current) || !isNewer(m.patch, staged))
        throw UpdateError(QStringLiteral("patch %1 is no longer newer than this kiosk's").arg(m.patch).toStdString());

    // Everything goes into a private folder first; it becomes the patch in one rename.
    QDir().mkpath(_store.root());
    // Made inside the store's root so that the later rename stays on one file system. The prefix
    // is the one removeAllBut looks for when it clears leftovers.
    QTemporaryDir incoming(_store.root() + QStringLiteral("/incoming-XXXXXX"));
    if (!incoming.isValid())
        throw UpdateError("could not make a folder for the download");
    const auto writeWhole = [&](const QString &name, const QByteArray &bytes) {
        QFile f(incoming.filePath(name));
        // write may only fill a buffer; flush brings out a full disk here.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
            throw UpdateError("could not write the manifest");
    };
    writeWhole(PatchStore::manifestName(), pending.manifestBytes);
    writeWhole(PatchStore::signatureName(), pending.signature);

    QNetworkAccessManager nam;
    for (const PatchFile &file : m.files) {
        // Uses the layout of filesDir, so the renamed folder is already in the form verifyPatch
        // reads.
        const QString target = incoming.filePath(QStringLiteral("files/") + file.path);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            throw UpdateError(QStringLiteral("could not make the folder of %1").arg(file.path).toStdString());
        QFile sink(target);
        // NewOnly refuses an existing file, so "A" and "a" on a file system that ignores case fail
        // instead of overwriting each other.
        if (!sink.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw UpdateError(QStringLiteral("could not write %1").arg(file.path).toStdString());
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // Files lie under the patch number, the manifest directly under the release: patch 7
        // fetches "lib/x" as "7/lib/x".
        const QString relative = QString::number(m.patch) + QLatin1Char('/') + file.path;
        // The listed size is the limit, so a longer body stops early as tooLarge; a shorter one is
        // caught by the comparison below.
        const Fetched got = co_await fetch(&nam, releaseUrl(relative), &_config, file.size, &sink, &hash);
        sink.close();
        switch (got.kind) {
        case Fetched::Kind::ok:
            break;
        case Fetched::Kind::tooLarge:
            throw UpdateError(QStringLiteral("%1 is larger than its manifest says").arg(file.path).toStdString());
        case Fetched::Kind::notFound:
            throw UpdateError(QStringLiteral("%1 is missing on the update server").arg(file.path).toStdString());
        case Fetched::Kind::writeFailed:
            throw UpdateError(QStringLiteral("could not write %1").arg(file.path).toStdString());
        case Fetched::Kind::unreachable:
            throw UpdateError(QStringLiteral("the download of %1 failed: %2").arg(file.path, got.error).toStdString());
        }
        // close writes out the last buffered bytes, so a disk error may show up only now.
        if (sink.error() != QFileDevice::NoError)
            throw UpdateError(QStringLiteral("could not write %1").arg(file.path).toStdString());
        if (got.received != file.size)
            throw UpdateError(QStringLiteral("%1 is shorter than its manifest says").arg(file.path).toStdString());
        if (hash.result() != file.sha256)
            throw UpdateError(QStringLiteral("%1 does not match its SHA-256").arg(file.path).toStdString());
        const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
        // Only the program itself gets the execute bit.
        sink.setPermissions(file.path == PatchManifest::programPath ? owner | QFile::ExeOwner : owner);
    }

    // A folder of this number can only be the leftover of an interrupted stage.
    _store.removePatch(m.patch);
    // Makes the parent folder alone; the patch folder must not exist yet, or the rename could
    // fail.
    QDir().mkpath(QFileInfo(_store.patchDir(m.patch)).absolutePath());
    if (!QDir().rename(incoming.path(), _store.patchDir(m.patch)))
        throw UpdateError("could not move the downloaded patch into place");
    // Turned off only after the rename worked, so a failed one still clears the download.
    incoming.setAutoRemove(false);
    // Written last, so staged.json does not name a patch before its files are in place. If this
    // fails the new folder is removed, and the patch staged before still has its files.
    if (!_store.writeStaged(m.patch)) {
        _store.removePatch(m.patch);
        throw UpdateError("could not record the staged patch");
    }
    // The older staged patch goes only once the pointer has left it: from 7 to 8, staged.json
    // names 8 before folder 7 is deleted.
    if (staged && *staged != m.patch)
        _store.removePatch(*staged);
    qCInfo(lcUpdate) << "Patch" << m.patch << "is staged; a restart applies it";
}
