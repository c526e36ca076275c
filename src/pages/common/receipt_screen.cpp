// The receipt page's state.
#include "receipt_screen.h"

#include "after_frame.h"
#include "app_state.h"
#include "detached_task.h"
#include "dialog_host.h"
#include "log.h"
#include "pdf_service.h"
#include "print_dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>
#include <functional>

namespace {
// Runs a receipt page from its start to its completion. start() copies the URLs, arms the time-out
// and launches the download coroutine, which fills the list model, waits for the first drawn frame
// and then renders the previews in order. Printing is a second coroutine, let in only after all
// downloads have succeeded. The coroutines can outlive the page, so after a wait they check a
// QPointer and _ended before touching it. Completion and destruction share _endWork, and
// _isPrinting decides whether that or the print coroutine removes the files.
Clock *gClock = nullptr;

void logLine(const QString &line)
{
    qCInfo(lcPrint).noquote() << line;
}

void warnLine(const QString &line)
{
    qCWarning(lcPrint).noquote() << line;
}

// Removes the page's receipt files that are still there.
void removeFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        // A path that is already gone is skipped without a warning, so handing in the same list
        // twice does no harm.
        if (path.isEmpty() || !QFileInfo::exists(path))
            continue;
        if (QFile::remove(path))
            logLine(QStringLiteral("Removed receipt file: ") + path);
        else
            warnLine(QStringLiteral("Could not remove receipt file: ") + path);
    }
}

} // namespace

// --- ReceiptScreenState ---

QString ReceiptScreenState::readyText(int count)
{
    return QStringLiteral("Your %1 receipts are ready").arg(count);
}

quint64 ReceiptScreenState::nextOwner()
{
    // The first page gets 1 and each later one the next number, which keeps the preview keys of
    // two pages apart in the shared store.
    static quint64 n = 0;
    return ++n;
}

// _owner is declared before _receipts, so it is already set when the model receives it; keep that
// order in the class. The clock is picked here once, so a later setClock does not reach this page.
ReceiptScreenState::ReceiptScreenState(QObject *parent)
    : QObject(parent), _clock(gClock ? gClock : Clock::system()), _appState(AppState::instance()), _owner(nextOwner()),
      _receipts(new ReceiptListModel(_owner, this)), _downloadScope(new QObject(this)), _drawn(new OneShot)
{
    // The one-shot is created without a parent; this ties its lifetime to the page.
    _drawn->setParent(this);
}

ReceiptScreenState::~ReceiptScreenState()
{
    // A completed page has done this work already. Setting _ended first lets any coroutine resumed
    // by _endWork see that the page is over.
    if (!_ended) {
        _ended = true;
        _endWork();
    }
    // The download scope goes with the children, after every QPointer to this page is
    // cleared: a download it abandons finds the page gone.
}

void ReceiptScreenState::setClock(Clock *clock)
{
    gClock = clock;
}

void ReceiptScreenState::setPdfUrls(const QStringList &urls)
{
    if (urls == _pdfUrls)
        return;
    _pdfUrls = urls;
    Q_EMIT pdfUrlsChanged();
}

void ReceiptScreenState::setCompletion(const QJSValue &completion)
{
    _completion = completion;
    Q_EMIT completionChanged();
}

void ReceiptScreenState::setAppState(AppState *state)
{
    if (_appState == state)
        return;
    _appState = state;
    Q_EMIT appStateChanged();
}

void ReceiptScreenState::componentComplete()
{
    // The engine is looked up here because an object has no QML context yet while its constructor
    // runs.
    ReceiptPreviewProvider::installOn(qmlEngine(this));
}

bool ReceiptScreenState::showsThumbnails() const
{
    // Receipts show together once all are in; after a failed download nothing can be
    // printed, so none of them is offered.
    return _downloadsDone && !_hasError && receiptCount() > 1;
}

QString ReceiptScreenState::countText() const
{
    return showsThumbnails() ? readyText(receiptCount()) : QString();
}

QString ReceiptScreenState::currentPath() const
{
    // This check also covers an empty list, where index 0 is out of range. The preview getters
    // rely on it: a path that is not empty means the index is valid for at().
    if (!_downloadsDone || _currentPdfIndex < 0 || _currentPdfIndex >= receiptCount())
        return {};
    return _receipts->at(_currentPdfIndex).path;
}

QString ReceiptScreenState::currentPreviewUrl() const
{
    return currentPath().isEmpty() ? QString() : _receipts->previewUrl(_currentPdfIndex);
}

bool ReceiptScreenState::currentPreviewFailed() const
{
    return !currentPath().isEmpty() && _receipts->at(_currentPdfIndex).previewFailed;
}

QString ReceiptScreenState::viewerKey() const
{
    // The key changes with the selection and with the path: it is "0|" until the downloads are
    // done, then "0|" followed by the first file's path.
    return QString::number(_currentPdfIndex) + QLatin1Char('|') + currentPath();
}

PdfViewer::Content ReceiptScreenState::viewerContent() const
{
    const bool hasPath = !currentPath().isEmpty();
    const bool hasImage = hasPath && _receipts->at(_currentPdfIndex).preview.has_value();
    return PdfViewer::viewerState(_isLoading, _hasError, hasPath, hasImage, currentPreviewFailed());
}

QString ReceiptScreenState::firstPath() const
{
    return _downloadsDone && receiptCount() > 0 ? _receipts->at(0).path : QString();
}

ReceiptComponents::ActionButtons ReceiptScreenState::actionButtons() const
{
    return ReceiptComponents::actionButtons(_hasError, _isPrinting, !firstPath().isEmpty(), receiptCount());
}

QStringList ReceiptScreenState::localPdfPaths() const
{
    QStringList paths;
    for (int i = 0; i < receiptCount(); ++i)
        paths << _receipts->at(i).path;
    return paths;
}

QList<std::optional<QByteArray>> ReceiptScreenState::pdfPreviews() const
{
    QList<std::optional<QByteArray>> previews;
    for (int i = 0; i < receiptCount(); ++i)
        previews << _receipts->at(i).preview;
    return previews;
}

QList<bool> ReceiptScreenState::previewFailed() const
{
    QList<bool> failed;
    for (int i = 0; i < receiptCount(); ++i)
        failed << _receipts->at(i).previewFailed;
    return failed;
}

void ReceiptScreenState::start()
{
    // A second start would clear the list under the first download run.
    if (_started)
        return;
    _started = true;
    _urlsToProcess = _pdfUrls;
    _startTimeout();
    Q_EMIT changed();
    // The callback holds a QPointer to the one-shot rather than the page, so it does nothing once
    // that object is deleted.
    QPointer<OneShot> drawn = _drawn;
    AfterFrame::runFor(this, [drawn] {
        if (drawn)
            drawn->finish(true);
    });
    runDetached("Receipt downloads", _downloadAndSavePdfs(), lcPrint());
}

void ReceiptScreenState::pageTapped()
{
    // Without this check a tap before start() would arm the time-out of a page that is not
    // running.
    if (_started && !_ended)
        _resetTimeout();
}

QCoro::Task<> ReceiptScreenState::_downloadAndSavePdfs()
{
    QPointer guard(this);
    _receipts->clear();
    // The loop walks a copy held in the coroutine's frame, which stays valid if the page is
    // deleted during a wait.
    const QStringList urls = _urlsToProcess;
    logLine(QStringLiteral("Downloading ") + QString::number(urls.size()) + QStringLiteral(" PDFs..."));
    for (const QString &url : urls) {
        // Downloads run one after another, so the rows keep the order of the URLs.
        const Result<QString> saved = co_await PdfService::downloadPdf(url, _downloadScope);
        if (!guard || guard->_ended) {
            // A download that lands after the page ended leaves nothing behind.
            if (saved)
                removeFiles({*saved});
            co_return;
        }
        if (!saved) {
            // The remaining receipts are not tried: the driver is told to ask for help.
            warnLine(QStringLiteral("Error in _downloadAndSavePdfs: ") + saved.error());
            // _downloadsDone stays false, which keeps the current and first paths empty and
            // printing refused. Rows saved before the failure stay in the model, so _endWork still
            // finds their files.
            _hasError = true;
            _errorMessage = downloadFailedText;
            _isLoading = false;
            Q_EMIT changed();
            co_return;
        }
        _receipts->append(*saved);
    }
    // Set before any preview is rendered: paths are offered and printing is allowed from here on,
    // while _isLoading stays true until the last preview is through.
    _downloadsDone = true;
    Q_EMIT changed();
    if (urls.isEmpty()) {
        logLine(QStringLiteral("No receipt to download"));
    } else {
        logLine(QStringLiteral("All PDFs downloaded. Generating previews..."));
        // Rendering a preview holds the event loop for tens of milliseconds: a download
        // that came before the page's first frame would hold that frame back.
        if (!_drawn->finished()) {
            // The wait may outlast the page, hence the check after it. If the frame has already
            // been drawn, the wait is skipped altogether.
            co_await _drawn->wait();
            if (!guard || guard->_ended)
                co_return;
        }
        const QStringList paths = localPdfPaths();
        for (int i = 0; i < paths.size(); ++i) {
            co_await _generatePdfPreview(paths.at(i), i);
            if (!guard || guard->_ended)
                co_return;
        }
        logLine(QStringLiteral("All previews generated."));
    }
    _isLoading = false;
    Q_EMIT changed();
}

// path is taken by value because the coroutine goes on after its caller's argument, possibly a row
// of the model, may have changed or gone.
QCoro::Task<> ReceiptScreenState::_generatePdfPreview(QString path, int index)
{
    QPointer guard(this);
    std::optional<QByteArray> png;
    // An exception becomes an empty preview here, so one bad PDF does not stop the loop from
    // reaching the next receipt.
    try {
        png = co_await PdfService::generatePdfPreview(path);
    } catch (const std::exception &e) {
        warnLine(QStringLiteral("Error generating PDF preview: ") + QString::fromUtf8(e.what()));
        png.reset();
    }
    if (!guard || guard->_ended)
        co_return;
    // The row may have changed during the rendering. A result is stored only if the index still
    // exists and holds the same path; otherwise it is dropped.
    if (index < 0 || index >= receiptCount() || _receipts->at(index).path != path)
        co_return;
    _receipts->setPreview(index, std::move(png));
    Q_EMIT changed();
}

void ReceiptScreenState::_navigateToPdf(int index)
{
    if (_ended || index < 0 || index >= receiptCount())
        return;
    // Choosing the receipt that is already shown counts as a tap too, though it emits no change.
    // An invalid index returns earlier and leaves the time-out running.
    _resetTimeout();
    if (index != _currentPdfIndex) {
        _currentPdfIndex = index;
        Q_EMIT changed();
    }
    // A receipt without a preview, its failed one included, is tried again when chosen.
    if (!_receipts->at(index).preview)
        runDetached("Receipt preview", _generatePdfPreview(_receipts->at(index).path, index), lcPrint());
}

void ReceiptScreenState::_printAllReceipts()
{
    if (_ended)
        return;
    if (receiptCount() == 0) {
        logLine(QStringLiteral("Cannot print: no receipts available"));
        return;
    }
    if (_isPrinting) {
        logLine(QStringLiteral("A print is already under way"));
        return;
    }
    // The count alone is not enough: if the third of 3 downloads fails, 2 rows exist and pass the
    // first check, and this one stops the print.
    if (!_downloadsDone || _hasError) {
        // Printing before the last download would leave receipts out of the job.
        logLine(QStringLiteral("Cannot print yet: the receipts are still downloading"));
        return;
    }
    runDetached("Receipt print", _printReceipts(), lcPrint());
}

QCoro::Task<> ReceiptScreenState::_printReceipts()
{
    QPointer guard(this);
    _resetTimeout();
    // Set before the first wait, so a second press is refused and a page that ends meanwhile
    // leaves the files to this coroutine.
    _isPrinting = true;
    Q_EMIT changed();
    // This copy lets the files be removed at the end even when the page and its model no longer
    // exist.
    const QStringList paths = localPdfPaths();
    const QString count = QString::number(paths.size());
    logLine(QStringLiteral("Printing all ") + count + QStringLiteral(" receipts in landscape format"));

    const Result<PrintStatus> result = co_await PdfService::printMultiplePdfs(paths);
    // A page that ended while this print ran left its files to it.
    if (!guard || guard->_ended) {
        removeFiles(paths);
        co_return;
    }
    // Named before the waits: GCC 12 mishandles temporaries that live across a co_await.
    int shown = 0;
    // The id is kept twice: in _dialogIds so that _endWork can close the dialog, and in shown so
    // that this coroutine can drop it afterwards.
    const std::function<void(int)> opened = [this, &shown](int id) {
        shown = id;
        _dialogIds.insert(id);
    };
    // Goes through the guard because the driver may answer when the page is already gone.
    const std::function<void()> onContinue = [guard] {
        if (guard)
            guard->_handleComplete();
    };
    if (result && *result == PrintStatus::Printed) {
        logLine(QStringLiteral("Successfully printed all ") + count + QStringLiteral(" receipts in landscape format"));
        co_await PrintDialogs::showPrintConfirmation(this, onContinue, opened);
    } else if (result) {
        // Nothing was printed: telling the driver it was sent would be wrong. The files
        // stay for another try.
        logLine(QStringLiteral("Print cancelled: no receipt was printed"));
    } else {
        warnLine(QStringLiteral("Print error: ") + result.error());
        co_await PrintDialogs::showPrintError(this, opened);
    }
    // If the page ended while the dialog was up, _isPrinting was still true and _endWork skipped
    // the files, so they are removed here.
    if (!guard || guard->_ended) {
        removeFiles(paths);
        co_return;
    }
    // After a cancelled print no dialog was opened and shown is still 0; removing an id that the
    // set lacks changes nothing.
    _dialogIds.remove(shown);
    // From here the files belong to the page again: they serve another print, and _endWork removes
    // them.
    _isPrinting = false;
    Q_EMIT changed();
}

void ReceiptScreenState::_startTimeout()
{
    // Cancelling first keeps at most one timer per page, so each restart gives the full 60 s
    // again.
    _cancelTimeout();
    _timeoutTimer = _clock->singleShot(timeoutMs, this, [this] {
        // The timer has fired, so its id is cleared before _handleComplete, whose _cancelTimeout
        // would otherwise cancel a spent timer.
        _timeoutTimer = 0;
        if (_ended)
            return;
        logLine(QStringLiteral("No tap on the receipt page for %1 s: returning to the start").arg(timeoutMs / 1000));
        _handleComplete();
    });
}

void ReceiptScreenState::_resetTimeout()
{
    if (_ended)
        return;
    _startTimeout();
}

void ReceiptScreenState::_cancelTimeout()
{
    // 0 means that no timer runs. The id is cleared as it is handed over, so a second call does
    // nothing.
    if (_timeoutTimer)
        _clock->cancel(std::exchange(_timeoutTimer, 0));
}

void ReceiptScreenState::_endWork()
{
    _cancelTimeout();
    // Only this page's dialogs: whatever else is on top stays.
    const QList<int> dialogs = _dialogIds.values();
    // The set is emptied before the first close and the loop uses the copy, so code that runs on
    // closing may change _dialogIds without disturbing it.
    _dialogIds.clear();
    for (int id : dialogs)
        DialogHost::instance()->close(id);
    if (!_isPrinting)
        removeFiles(localPdfPaths());
}

void ReceiptScreenState::_handleComplete()
{
    // The time-out, the print dialog's continue and the view can all end up here; only the first
    // call resets the state and runs the completion.
    if (_completed) {
        logLine(QStringLiteral("The receipt page has completed already"));
        return;
    }
    _completed = true;
    // Must come before _endWork and the deletion of the download scope: a coroutine resumed by
    // either one has to find the page ended.
    _ended = true;
    logLine(QStringLiteral("Receipt page complete"));
    _endWork();
    // Downloads still running are abandoned.
    delete std::exchange(_downloadScope, nullptr);
    Q_EMIT changed();

    // Resetting the shared state may make the view drop this page, so the guard is checked before
    // any member is read again.
    QPointer guard(this);
    if (_appState)
        _appState->resetState();
    if (!guard)
        return;
    // Taken first: the reset may already have taken the view away.
    const QJSValue completion = _completion;
    // A completion that was never set is not callable and is skipped; completed() is still
    // emitted. A script error is logged and does not stop the page from ending.
    if (completion.isCallable()) {
        const QJSValue result = QJSValue(completion).call();
        if (result.isError())
            warnLine(QStringLiteral("The receipt page's completion failed: ") + result.toString());
    }
    // The script may have deleted the page as well, so the guard is checked once more.
    if (guard)
        Q_EMIT completed();
}
