// Time per page of the receipt preview (page 1 at 150 dpi, on white, as PNG) and of the
// combined print document (every page at 200 dpi into A4 landscape pages), next to a bare
// QPdfDocument::render of the same pages at the same resolution, for receipts of 1, 2, 4
// and 8 pages.
#include "pdf_service.h"
#include "test_pdf.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// A receipt-like page: a header band, lines of "text" and a barcode of thin bars.
QByteArray receiptOf(int pages)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    QPdfWriter writer(&out);
    // At 72 dpi one painter unit is one point, so the coordinates below are points on an A4 page
    // of about 595 by 842.
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter p(&writer);
    for (int page = 0; page < pages; ++page) {
        // The writer starts on its first page, so a new one is begun only between pages; 4 pages
        // need 3 calls.
        if (page > 0)
            writer.newPage();
        p.fillRect(QRectF(40, 40, 515, 60), QColor(20, 60, 200));
        for (int line = 0; line < 40; ++line)
            for (int word = 0; word < 8; ++word)
                p.fillRect(QRectF(40 + word * 64, 130 + line * 14, 20 + (line * 7 + word * 13) % 40, 8), Qt::black);
        // Bars are 1, 2 or 3 points wide in turn on a step of 4, leaving gaps of 3, 2 and 1.
        for (int bar = 0; bar < 120; ++bar)
            p.fillRect(QRectF(60 + bar * 4, 720, 1 + bar % 3, 60), Qt::black);
    }
    // Ending the painter writes the closing parts of the PDF into bytes, so it has to come before
    // the return.
    p.end();
    return bytes;
}

// Sorts its own copy and needs at least one sample. 5 rounds give index 2; an even count gives the
// upper middle.
double medianMs(std::vector<qint64> ns)
{
    std::sort(ns.begin(), ns.end());
    return ns[ns.size() / 2] / 1e6;
}

// Bare render of the given pages at dpi: what the rasteriser alone costs.
qint64 bareRender(const QByteArray &pdf, int pages, int dpi)
{
    // QBuffer wants a non-const array. The copy shares its data with pdf, and opening it read-only
    // keeps it shared.
    QByteArray copy = pdf;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QElapsedTimer t;
    // Started before the document exists, so loading it is part of the bare cost.
    t.start();
    QPdfDocument doc;
    doc.load(&buffer);
    for (int i = 0; i < pages; ++i) {
        const QSizeF pt = doc.pagePointSize(i);
        // Page sizes are in points, 72 to the inch: a height of 842 at 200 dpi becomes 2339
        // pixels.
        const QImage image = doc.render(i, QSize(qRound(pt.width() * dpi / 72.0), qRound(pt.height() * dpi / 72.0)));
        if (image.isNull())
            std::fprintf(stderr, "bare render failed\n");
    }
    return t.nsecsElapsed();
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("kiosk.print.info=false"));
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;

    std::printf("receipt render, median of %d rounds (ms)\n", rounds);
    std::printf("%5s | %9s %9s %6s | %13s %13s %6s | %11s\n", "pages", "preview", "bare 150", "ratio", "combined/page",
                "bare 200/page", "ratio", "combined all");
    for (int pages : {1, 2, 4, 8}) {
        const QByteArray pdf = receiptOf(pages);
        const QString path = dir.filePath(QStringLiteral("receipt_%1.pdf").arg(pages));
        TestPdf::write(path, pdf);

        std::vector<qint64> preview, bare150, combined, bare200;
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer t;
            t.start();
            const std::optional<QByteArray> png = QCoro::waitFor(PdfService::generatePdfPreview(path));
            // The time is taken before the result is checked. A failed preview is reported but its
            // sample still counts.
            preview.push_back(t.nsecsElapsed());
            if (!png)
                std::fprintf(stderr, "preview failed\n");
            // One page whatever the receipt's length, to match the preview, which shows page 1
            // only.
            bare150.push_back(bareRender(pdf, 1, PdfService::previewDpi));

            QByteArray out;
            QBuffer sink(&out);
            sink.open(QIODevice::WriteOnly);
            // Restarted after the sink is open, so only the build is timed.
            t.restart();
            const Result<int> built = PdfService::buildCombinedPdf({{path, pdf}}, &sink);
            combined.push_back(t.nsecsElapsed());
            if (!built || *built != pages)
                std::fprintf(stderr, "combined build failed\n");
            bare200.push_back(bareRender(pdf, pages, PdfService::combinedDpi));
        }
        const double p = medianMs(preview), b150 = medianMs(bare150);
        const double c = medianMs(combined), b200 = medianMs(bare200);
        // The combined ratio divides totals, since the page count cancels out: 80 ms against 40 ms
        // for 4 pages prints 20, 10 and 2.00.
        std::printf("%5d | %9.1f %9.1f %6.2f | %13.1f %13.1f %6.2f | %11.1f\n", pages, p, b150, p / b150, c / pages,
                    b200 / pages, c / b200, c);
    }
    std::printf("preview: page 1 only, so it should stay flat as pages grow; combined: per page, so its total "
                "grows with the page count\n");
    return 0;
}
