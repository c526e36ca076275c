// Receipt documents: downloaded into the temporary folder, page 1 rendered as a preview,
// and printed through the print sink, one receipt unchanged or several as one combined
// document of A4 landscape pages.
#pragma once

#include "print_sink.h"
#include "result.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPageLayout>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>

class QIODevice;

class PdfService
{
public:
    static constexpr int previewDpi = 150;
    static constexpr int combinedDpi = 200;
    static inline const QString singleJobName = QStringLiteral("Receipt");
    static inline const QString combinedJobName = QStringLiteral("Combined Receipts");
    // A receipt larger than this is no receipt; its download is stopped.
    static constexpr qint64 maxReceiptBytes = qint64(32) * 1024 * 1024;

    // Saves the document at url as "receipt_<hash>_<ms>.pdf" in the temporary folder,
    // readable by this user only, and gives its path. A plain GET: no credential, the
    // backend's TLS trust, https only (http only while the backend itself is addressed over
    // http), within the backend's call deadline, at most maxReceiptBytes, status 200 and a
    // body that opens as a PDF; anything else fails with nothing written. Given a scope, the
    // download is abandoned (the transfer aborted, nothing written) once the scope is destroyed.
    static QCoro::Task<Result<QString>> downloadPdf(QString url, QObject *scope = nullptr);

    // PNG bytes of page 1 at 150 dpi on white; absent when it cannot be made. Never fails.
    static QCoro::Task<std::optional<QByteArray>> generatePdfPreview(QString path);

    // Prints the file unchanged as job "Receipt"; the file stays. The value is Printed or
    // Cancelled; the error is the missing file's or the sink's.
    static QCoro::Task<Result<PrintStatus>> printPdf(QString path);

    // Prints one path as printPdf does, several as one "Combined Receipts" job built first.
    // The receipts are deleted once the job was printed, and kept after a failed or
    // cancelled one so the driver can try again.
    static QCoro::Task<Result<PrintStatus>> printMultiplePdfs(QStringList paths);

    struct ReceiptFile
    {
        QString path;
        QByteArray bytes;
    };
    // The combined document: every page of every file, in order, rendered at 200 dpi on
    // white and fitted ("contain", centred) into the margin box of its own A4 landscape
    // page. A file that cannot be read is logged and skipped. Gives the page count, or
    // "No receipts could be processed successfully" when no page was drawn.
    static Result<int> buildCombinedPdf(const QList<ReceiptFile> &files, QIODevice *out);

    // A4 landscape with the margins of a combined page: left 60, top 5, right 60, bottom 30 pt.
    static QPageLayout combinedPageLayout();

    // url without what may carry a credential (user info, query, fragment), for log lines.
    static QString loggableUrl(const QString &url);

private:
    static QCoro::Task<> _cleanupTempFiles(QStringList paths);
};
