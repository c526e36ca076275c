// Receipt documents: download, preview and printing.
#include "pdf_service.h"

#include "backend_http.h"
#include "log.h"
#include "reply_wait.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <algorithm>
#include <memory>

namespace {
// Fetches receipt PDFs into the temporary folder, renders a preview of the first page and sends
// receipts to the print sink. Every document is opened from bytes in memory through OpenedPdf, and
// pages become images on white in renderOnWhite(), which the preview and the combined print share.
// downloadPdf() follows redirects itself and writes a file only after pdfProblem() accepts the
// body; the path it returns is what the preview and print methods take. Several receipts are first
// merged into one landscape document and sent as a single job. Failures are logged and returned as
// results, and receipt files are deleted only after the sink reports Printed.
constexpr int maxRedirects = 5;
// How far from its ends a whole PDF shows its header and its end marker.
constexpr qsizetype pdfMarkerWindow = 1024;

void logLine(const QString &line)
{
    // Without noquote() the text would be logged in quotation marks and with its special
    // characters escaped.
    qCInfo(lcPrint).noquote() << line;
}

void warnLine(const QString &line)
{
    qCWarning(lcPrint).noquote() << line;
}

QString documentError(QPdfDocument::Error e)
{
    // There is no default, so a compiler can warn when an enumerator is not handled. Unknown
    // leaves the switch and gets the general text below.
    switch (e) {
    case QPdfDocument::Error::None:
        return QStringLiteral("no error");
    case QPdfDocument::Error::DataNotYetAvailable:
        return QStringLiteral("the document is incomplete");
    case QPdfDocument::Error::FileNotFound:
        return QStringLiteral("the file was not found");
    case QPdfDocument::Error::InvalidFileFormat:
        return QStringLiteral("not a PDF document");
    case QPdfDocument::Error::IncorrectPassword:
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return QStringLiteral("the document is protected");
    case QPdfDocument::Error::Unknown:
        break;
    }
    return QStringLiteral("the document cannot be read");
}

// A PDF opened from bytes in memory; the buffer lives as long as the document.
class OpenedPdf
{
public:
    // The buffer points at this object's own copy of the bytes, so the caller's array may go at
    // once.
    explicit OpenedPdf(const QByteArray &bytes) : _bytes(bytes), _buffer(&_bytes)
    {
        _buffer.open(QIODevice::ReadOnly);
        // A random-access device loads at once.
        _doc.load(&_buffer);
    }

    // Why the document cannot be used; empty when it can.
    QString error() const
    {
        // A document that is not ready but reports no error is treated as Unknown. The text is
        // therefore never empty for an unusable document, which callers rely on when they test it
        // with isEmpty().
        if (_doc.status() != QPdfDocument::Status::Ready)
            return documentError(_doc.error() == QPdfDocument::Error::None ? QPdfDocument::Error::Unknown
                                                                           : _doc.error());
        return {};
    }
    QPdfDocument &doc() { return _doc; }

private:
    // The order of these three matters: each one reads from the one before it, and members are
    // destroyed in reverse, so the document goes first and the bytes last.
    QByteArray _bytes;
    QBuffer _buffer;
    QPdfDocument _doc;
};

// Page index rendered at dpi and painted on white: the rasteriser leaves the page's
// background transparent.
Result<QImage> renderOnWhite(QPdfDocument &doc, int index, int dpi)
{
    // The size is in points, 72 to the inch. An empty size is refused here, as no image could be
    // made from it.
    const QSizeF points = doc.pagePointSize(index);
    if (points.isEmpty())
        return Result<QImage>::failure(QStringLiteral("page %1 has no size").arg(index + 1));
    // Points become pixels by dpi / 72: a page of 595 x 842 points at 144 dpi gives 1190 x 1684
    // pixels. At least one pixel each way keeps a tiny page from rounding down to an empty image.
    const QSize pixels(qMax(1, qRound(points.width() * dpi / 72.0)), qMax(1, qRound(points.height() * dpi / 72.0)));
    const QImage drawn = doc.render(index, pixels);
    if (drawn.isNull())
        return Result<QImage>::failure(QStringLiteral("page %1 could not be rendered").arg(index + 1));
    QImage page(pixels, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.drawImage(0, 0, drawn);
    // Ended before the image is handed over, so that it is no longer being painted on when the
    // result takes it.
    painter.end();
    return page;
}

// Whether bytes are a whole PDF that QtPdf opens with at least one page. A body cut off
// on the way may still be "repaired" by the rasteriser, so its end marker must be there.
QString pdfProblem(const QByteArray &bytes)
{
    // Returns the reason as text, empty when the document is usable. The cheap checks on the bytes
    // come first; the document is parsed only when both markers are there.
    if (bytes.isEmpty())
        return QStringLiteral("the answer is empty");
    // The header need not be the very first bytes: up to 1024 bytes are searched, and a shorter
    // body is searched whole. An HTML error page sent with status 200 ends here.
    if (!bytes.left(pdfMarkerWindow).contains("%PDF-"))
        return QStringLiteral("the answer is not a PDF document");
    if (!bytes.right(pdfMarkerWindow).contains("%%EOF"))
        return QStringLiteral("the PDF document is incomplete");
    OpenedPdf pdf(bytes);
    const QString error = pdf.error();
    if (!error.isEmpty())
        return QStringLiteral("the PDF document cannot be opened (%1)").arg(error);
    if (pdf.doc().pageCount() < 1)
        return QStringLiteral("the PDF document has no pages");
    return {};
}

// Receipts come over https; plain http only while the backend itself is addressed
// over http (a local test backend). file:, qrc:, data: and the rest would hand the
// printer something that never came from the backend.
bool acceptedAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    // Lower case on both sides, so the spelling of the scheme does not decide.
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && BackendHttp::baseUrl().scheme().toLower() == QLatin1String("http");
}

// Replaces every form of the address in text (an error of the HTTP client may quote it).
QString scrubbed(QString text, const QUrl &url, const QString &shown)
{
    // The same address can be written decoded, fully encoded or in its display form, and an error
    // text may hold any of them. An empty form is skipped, because replacing an empty text would
    // put the shown address between all the characters.
    for (const QString &form : {url.toString(), url.toString(QUrl::FullyEncoded), url.toDisplayString()})
        if (!form.isEmpty())
            text.replace(form, shown);
    return text;
}

QString afterLastSlash(const QString &path)
{
    // Without a slash lastIndexOf() gives -1, so the copy starts at 0 and the whole text comes
    // back: "/tmp/a.pdf" and "a.pdf" both give "a.pdf".
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

struct DeleteLater
{
    // Lets a unique_ptr own network objects while their deletion waits for the event loop, as a
    // reply must not be deleted directly from within a slot connected to its signals.
    void operator()(QObject *o) const { o->deleteLater(); }
};
} // namespace

QString PdfService::loggableUrl(const QString &url)
{
    const QUrl parsed(url, QUrl::TolerantMode);
    QString shown;
    // A parsed address loses its user info, query and fragment. Text that does not parse, or has
    // no scheme, is cut at its first "?" and "#" instead, so it can still be logged.
    if (parsed.isValid() && !parsed.scheme().isEmpty() && parsed.scheme() != QLatin1String("data"))
        shown = parsed.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
    else
        shown = url.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('#'), 0, 0);
    // A data: address holds the whole document.
    constexpr qsizetype longest = 200;
    // A longer text keeps its first 200 characters plus three dots, 203 in all.
    if (shown.size() > longest)
        shown = shown.left(longest) + QStringLiteral("...");
    return shown;
}

QCoro::Task<Result<QString>> PdfService::downloadPdf(QString url, QObject *scopeObject)
{
    // Taken before the first wait: the scope may go while this runs.
    const QPointer<QObject> scope(scopeObject);
    // A null QPointer alone cannot tell "no scope was given" from "the scope is gone". Without
    // this flag a call without a scope would count as abandoned.
    const bool scoped = scopeObject != nullptr;
    const QString shown = loggableUrl(url);
    logLine(QStringLiteral("Downloading PDF from: ") + shown);
    // Logs and returns the same text, which names the address only in its loggable form.
    const auto fail = [&shown](const QString &why) {
        const QString error = QStringLiteral("Failed to download PDF from ") + shown + QStringLiteral(" - ") + why;
        warnLine(error);
        return Result<QString>::failure(error);
    };

    // Strict parsing refuses a malformed address instead of repairing it. A relative one has no
    // host to ask.
    QUrl target(url.trimmed(), QUrl::StrictMode);
    if (!target.isValid() || target.isRelative())
        co_return fail(QStringLiteral("the address cannot be parsed"));
    if (!acceptedAddress(target))
        co_return fail(QStringLiteral("refused: not an https address"));

    // A client of its own: no cookie or connection of another call comes along.
    std::unique_ptr<QNetworkAccessManager, DeleteLater> manager(new QNetworkAccessManager);
    int status = 0;
    QByteArray body;
    QElapsedTimer clock;
    // Runs across all hops, so redirects share one deadline instead of each starting a new one.
    clock.start();
    for (int hop = 0;; ++hop) {
        QNetworkRequest request(target);
        request.setSslConfiguration(BackendHttp::sslConfiguration());
        // Each hop is checked here before anything is asked of it.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setTransferTimeout(BackendHttp::idleTimeoutMs());
        // Belongs to this hop: it is released on "continue" as well as on every return, and before
        // the manager, which was declared earlier.
        std::unique_ptr<QNetworkReply, DeleteLater> reply(manager->get(request));
        if (scoped) {
            if (!scope)
                co_return fail(QStringLiteral("abandoned"));
            // Queued: the scope's owner may be in its destructor when this fires.
            QObject::connect(scope.data(), &QObject::destroyed, reply.get(), &QNetworkReply::abort,
                             Qt::QueuedConnection);
        }
        // What the earlier hops left of the deadline: with 30000 ms allowed and 4000 used, 26000
        // remain. It never falls below 1, so a used-up deadline still gives a valid, very short
        // wait.
        const int left = int(std::max<qint64>(1, BackendHttp::callDeadlineMs() - clock.elapsed()));
        const BoundedRead read = co_await readBounded(reply.get(), left, maxReceiptBytes);
        // Tested before the reply's error: a scope that went away aborts the reply, which would
        // otherwise be reported below as a stalled transfer.
        if (scoped && !scope)
            co_return fail(QStringLiteral("abandoned"));
        if (read.stop == BoundedRead::Stop::Deadline)
            co_return fail(
                QStringLiteral("timed out: no complete answer within %1 ms").arg(BackendHttp::callDeadlineMs()));
        // The limit is applied while reading, so an oversized body is not first collected in
        // memory.
        if (read.stop == BoundedRead::Stop::TooLarge)
            co_return fail(
                QStringLiteral("the document is larger than %1 bytes; its transfer was stopped after %2 bytes")
                    .arg(maxReceiptBytes)
                    .arg(read.received));

        const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QNetworkReply::NetworkError error = reply->error();
        // The transfer timeout cancels the reply. The deadline, the size limit and a lost scope
        // have been dealt with above, so this is reported as silence on the line.
        if (error == QNetworkReply::OperationCanceledError)
            co_return fail(QStringLiteral("nothing received for %1 ms").arg(BackendHttp::idleTimeoutMs()));
        // Separates failures of the connection from answers of the server. No HTTP status, a
        // network or proxy error (the codes below ContentAccessDenied) or a broken protocol ends
        // here; an answer such as 404 also sets an error, but goes on to be reported by its
        // status.
        if (!code.isValid() || (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
            error == QNetworkReply::ProtocolFailure)
            co_return fail(scrubbed(reply->errorString(), target, shown));
        status = code.toInt();
        const QByteArray location = reply->rawHeader("Location");
        const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
        // A redirect status without a Location cannot be followed. It leaves the loop and fails as
        // a status other than 200.
        if (redirect && !location.isEmpty()) {
            // Location may be relative: from "/a/b.pdf", the value "c.pdf" leads to "/a/c.pdf".
            // The check that follows therefore sees the full address.
            const QUrl next = target.resolved(QUrl::fromEncoded(location));
            if (!acceptedAddress(next))
                co_return fail(QStringLiteral("refused a redirect to an address that is not https (%1)")
                                   .arg(loggableUrl(next.toString())));
            // hop counts from 0, so hops 0 to 4 may each follow a redirect and a sixth one is
            // refused: at most six requests in all.
            if (hop >= maxRedirects)
                co_return fail(QStringLiteral("more than %1 redirects").arg(maxRedirects));
            target = next;
            continue;
        }
        body = read.body;
        break;
    }
    // Only 200 carries a whole document; 204 or 206 fails here too.
    if (status != 200) {
        const QString error = QStringLiteral("Failed to download PDF from ") + shown + QStringLiteral(" - Status: ") +
                              QString::number(status);
        warnLine(error);
        co_return Result<QString>::failure(error);
    }
    // Checked before anything is written, so a rejected body leaves no file behind.
    const QString problem = pdfProblem(body);
    if (!problem.isEmpty())
        co_return fail(problem);

    // Never over another file: the same receipt may be listed twice, and within one
    // millisecond both would get one name.
    const QString stem = QDir::tempPath() + QStringLiteral("/receipt_") + QString::number(qHash(url, 0)) +
                         QLatin1Char('_') + QString::number(QDateTime::currentMSecsSinceEpoch());
    // The first try has no number, the next ones end in "_2", "_3" and so on.
    for (int n = 1;; ++n) {
        const QString path =
            stem + (n == 1 ? QString() : QLatin1Char('_') + QString::number(n)) + QStringLiteral(".pdf");
        QFile file(path);
        // The temporary folder is shared; a receipt names the driver and his load.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            // NewOnly makes opening fail when the name is taken, and only then is another name
            // tried. Any other cause, such as a missing folder, would fail for every name and ends
            // the download at once, as does the 1000th try.
            if (file.exists() && n < 1000)
                continue;
            co_return fail(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + file.errorString());
        }
        // write() may only fill the file's buffer, so a full disk can show up as late as flush().
        // Both must succeed before the path is given out.
        if (file.write(body) != body.size() || !file.flush()) {
            // Taken before close(), which may reset the error text. The partly written file is
            // removed, so it cannot be mistaken for a receipt.
            const QString why = file.errorString();
            file.close();
            file.remove();
            co_return fail(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + why);
        }
        file.close();
        logLine(QStringLiteral("PDF saved to: ") + path + QStringLiteral(" (") + QString::number(body.size()) +
                QStringLiteral(" bytes)"));
        co_return path;
    }
}

QCoro::Task<std::optional<QByteArray>> PdfService::generatePdfPreview(QString path)
{
    logLine(QStringLiteral("Starting PDF preview generation for: ") + path);
    // Every failure becomes an empty optional, with its reason only in the log.
    const auto fail = [](const QString &why) {
        warnLine(QStringLiteral("Error generating PDF preview: ") + why);
        return std::optional<QByteArray>();
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        co_return fail(path + QStringLiteral(": ") + file.errorString());
    // Read whole and closed before rendering, so the preview does not keep the file open while it
    // may be printed or deleted.
    const QByteArray bytes = file.readAll();
    file.close();
    logLine(QStringLiteral("PDF file loaded, size: ") + QString::number(bytes.size()) + QStringLiteral(" bytes"));

    OpenedPdf pdf(bytes);
    if (const QString error = pdf.error(); !error.isEmpty())
        co_return fail(error);
    if (pdf.doc().pageCount() < 1) {
        warnLine(QStringLiteral("No pages found in PDF"));
        co_return std::nullopt;
    }
    // Index 0: only the first page is shown, however many there are.
    const Result<QImage> page = renderOnWhite(pdf.doc(), 0, previewDpi);
    if (!page)
        co_return fail(page.error());
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    // A quick compression level: the preview lives in memory only.
    if (!page->save(&out, "PNG", 80))
        co_return fail(QStringLiteral("the preview could not be encoded as PNG"));
    logLine(QStringLiteral("PDF preview generated successfully, PNG size: ") + QString::number(png.size()) +
            QStringLiteral(" bytes"));
    co_return png;
}

// A4 is 595 x 842 points, so the sheet is 842 x 595. Margins of 60 left and right, 5 above and 30
// below leave a box of 722 x 560 points for each page.
QPageLayout PdfService::combinedPageLayout()
{
    // A4 portrait turned landscape; nothing on the page is rotated.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(60, 5, 60, 30), QPageLayout::Point);
}

// Puts every receipt page on a landscape sheet of its own, in the order of the files. A receipt
// that cannot be opened or rendered is logged and passed over; the call fails when no page at all
// was drawn or the output cannot be written. Returns the number of pages.
Result<int> PdfService::buildCombinedPdf(const QList<ReceiptFile> &files, QIODevice *out)
{
    QPdfWriter writer(out);
    writer.setCreator(QStringLiteral("Gate kiosk"));
    writer.setTitle(combinedJobName);
    writer.setResolution(combinedDpi);
    // The writer's own default margins would move the box.
    writer.setPageLayout(combinedPageLayout());
    const QPageLayout layout = combinedPageLayout();
    const double unit = combinedDpi / 72.0; // device pixels per point
    // The paintable box in device pixels, the unit the painter draws in. Its origin is the corner
    // inside the margins, so the offsets below add no margin.
    const QSizeF box = layout.paintRect(QPageLayout::Point).size() * unit;

    // Declared after the writer, so on an early return it is destroyed first, while its device
    // still exists.
    QPainter painter;
    int pages = 0;
    const qsizetype n = files.size();
    for (qsizetype i = 0; i < n; ++i) {
        const ReceiptFile &file = files.at(i);
        const QString position = QString::number(i + 1);
        logLine(QStringLiteral("Processing receipt ") + position + QLatin1Char('/') + QString::number(n) +
                QStringLiteral(" from: ") + file.path);
        OpenedPdf pdf(file.bytes);
        QString error = pdf.error();
        if (error.isEmpty() && pdf.doc().pageCount() < 1)
            error = QStringLiteral("no pages");
        for (int p = 0; error.isEmpty() && p < pdf.doc().pageCount(); ++p) {
            const Result<QImage> image = renderOnWhite(pdf.doc(), p, combinedDpi);
            if (!image) {
                error = image.error();
                break;
            }
            // The painter starts with the first page that could be rendered: begin() already opens
            // a sheet, and newPage() is for the later ones. Starting it earlier would leave a
            // blank first sheet when the first receipt fails.
            if (pages == 0) {
                if (!painter.begin(&writer))
                    return Result<int>::failure(QStringLiteral("the combined document cannot be written"));
                // Flate, not JPEG: receipt text and barcodes stay sharp.
                painter.setRenderHint(QPainter::LosslessImageRendering);
            } else if (!writer.newPage()) {
                return Result<int>::failure(QStringLiteral("the combined document cannot be written"));
            }
            // The image has the page's own size in points at this resolution.
            const QSizeF size = image->size();
            // The smaller ratio makes the whole page fit without distortion; small pages are
            // enlarged. A portrait A4 page in the 722 x 560 box gets 560 / 842 = 0.665, becomes
            // about 396 points wide and is moved 163 points in from the left.
            const double scale = qMin(box.width() / size.width(), box.height() / size.height());
            const QSizeF fitted = size * scale;
            const QRectF target(QPointF((box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2),
                                fitted);
            painter.drawImage(target, *image);
            ++pages;
        }
        if (!error.isEmpty()) {
            warnLine(QStringLiteral("Error processing receipt ") + position + QStringLiteral(" from ") + file.path +
                     QStringLiteral(": ") + error);
            continue;
        }
        logLine(QStringLiteral("Successfully processed receipt ") + position + QStringLiteral(" - File: ") +
                afterLastSlash(file.path));
    }
    if (pages == 0)
        return Result<int>::failure(QStringLiteral("No receipts could be processed successfully"));
    // Finishes the document. Until then the output is not a complete PDF, so the caller must not
    // flush or print it earlier.
    painter.end();
    return pages;
}

QCoro::Task<Result<PrintStatus>> PdfService::printPdf(QString path)
{
    logLine(QStringLiteral("Starting PDF print: ") + path);
    const auto fail = [](const QString &error) {
        warnLine(QStringLiteral("Print error: ") + error);
        return Result<PrintStatus>::failure(error);
    };
    // Checked before the sink is asked, so a missing file gives a clear reason instead of a
    // printer error.
    if (!QFileInfo(path).isFile())
        co_return fail(QStringLiteral("PDF file not found: ") + path);
    PrintOutcome outcome;
    try {
        outcome = co_await PrintSink::current()->printFile(path, singleJobName);
    } catch (const std::exception &e) {
        // An exception from the sink takes the same path as a failure it reports.
        outcome = PrintOutcome::failed(QString::fromUtf8(e.what()));
    }
    if (outcome.status == PrintStatus::Failed)
        co_return fail(outcome.error);
    logLine(QStringLiteral("PDF printed successfully"));
    // Only Failed is turned into an error. Any other status goes back as it is, so a caller must
    // compare with Printed before it treats the receipt as done.
    co_return outcome.status;
}

QCoro::Task<Result<PrintStatus>> PdfService::printMultiplePdfs(QStringList paths)
{
    const qsizetype count = paths.size();
    logLine(QStringLiteral("Starting combined PDF print: ") + QString::number(count) + QStringLiteral(" files"));
    const auto fail = [](const QString &error) {
        warnLine(QStringLiteral("Combined PDF print error: ") + error);
        return Result<PrintStatus>::failure(error);
    };
    if (paths.isEmpty())
        co_return fail(QStringLiteral("No PDF files provided for printing"));

    // A single receipt is sent as it is, with its own page size and job name, and not drawn onto
    // the landscape sheet.
    if (count == 1) {
        const Result<PrintStatus> single = co_await printPdf(paths.first());
        // The result must hold a value before its status is read. Without Printed the file stays,
        // so the receipt can be printed again.
        if (single && *single == PrintStatus::Printed)
            co_await _cleanupTempFiles(paths);
        co_return single;
    }

    // Files that are missing or cannot be opened are passed over with a warning; the rest keep
    // their order and are printed. The job fails only when none is left.
    QList<ReceiptFile> valid;
    for (qsizetype i = 0; i < count; ++i) {
        const QString &path = paths.at(i);
        QFile file(path);
        if (!QFileInfo(path).isFile()) {
            warnLine(QStringLiteral("Warning: PDF file not found: ") + path);
            continue;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            warnLine(QStringLiteral("Warning: PDF file cannot be read: ") + path + QStringLiteral(" - ") +
                     file.errorString());
            continue;
        }
        ReceiptFile receipt{path, file.readAll()};
        logLine(QStringLiteral("Loaded actual receipt PDF ") + QString::number(i + 1) + QLatin1Char('/') +
                QString::number(count) + QStringLiteral(": ") + path);
        logLine(QStringLiteral("File size: ") + QString::number(receipt.bytes.size()) + QStringLiteral(" bytes"));
        valid.append(std::move(receipt));
    }
    if (valid.isEmpty())
        co_return fail(QStringLiteral("No valid PDF files found"));

    // The combined document is made before any job, so a set of receipts that cannot be
    // rendered never reaches the printer. It lives only as long as its job.
    QTemporaryFile combined(QDir::tempPath() + QStringLiteral("/combined_receipts_XXXXXX.pdf"));
    if (!combined.open())
        co_return fail(QStringLiteral("cannot write the combined document: ") + combined.errorString());
    const Result<int> pages = buildCombinedPdf(valid, &combined);
    if (!pages)
        co_return fail(pages.error());
    // Buffered data reaches the file here, so a full disk is noticed before the printer is given a
    // cut-off document.
    if (!combined.flush())
        co_return fail(QStringLiteral("cannot write the combined document: ") + combined.errorString());
    // Closed so that the sink can open it by name. A QTemporaryFile keeps its name and its file
    // after close(), and its destructor removes the file on the early returns.
    combined.close();

    PrintOutcome outcome;
    try {
        outcome = co_await PrintSink::current()->printFile(combined.fileName(), combinedJobName);
    } catch (const std::exception &e) {
        outcome = PrintOutcome::failed(QString::fromUtf8(e.what()));
    }
    // Removed whatever the outcome, once the sink has answered.
    combined.remove();
    if (outcome.status == PrintStatus::Failed)
        co_return fail(outcome.error);

    logLine(QStringLiteral("Successfully created combined PDF with ") + QString::number(valid.size()) +
            QStringLiteral(" receipts in landscape - clean print"));
    if (outcome.status == PrintStatus::Printed) {
        QStringList printed;
        for (const ReceiptFile &r : valid)
            printed << r.path;
        co_await _cleanupTempFiles(printed);
    }
    co_return outcome.status;
}

// Failures are only logged and the loop goes on, so one stubborn file neither keeps the others nor
// turns a finished print into an error.
QCoro::Task<> PdfService::_cleanupTempFiles(QStringList paths)
{
    const QString n = QString::number(paths.size());
    logLine(QStringLiteral("Starting cleanup of ") + n + QStringLiteral(" temporary PDF files"));
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString &path = paths.at(i);
        const QString position = QString::number(i + 1) + QLatin1Char('/') + n;
        QFile file(path);
        if (!file.exists()) {
            warnLine(QStringLiteral("Temp file ") + position + QStringLiteral(" not found: ") + path);
            continue;
        }
        if (!file.remove()) {
            warnLine(QStringLiteral("Failed to cleanup file ") + position + QStringLiteral(": ") + path +
                     QStringLiteral(" - Error: ") + file.errorString());
            continue;
        }
        logLine(QStringLiteral("Cleaned up temp file ") + position + QStringLiteral(": ") + afterLastSlash(path));
    }
    logLine(QStringLiteral("Cleanup completed for ") + n + QStringLiteral(" files"));
    // The body waits for nothing, so this statement is what makes the function a coroutine;
    // without it there would be no task to return.
    co_return;
}
