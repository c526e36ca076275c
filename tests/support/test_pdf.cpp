// Real PDF documents for tests.
#include "test_pdf.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <cstdlib>

namespace {
QPageLayout layoutFor(QSizeF points)
{
    // A page wider than high is a turned portrait size: QPageSize keeps sizes portrait.
    const bool landscape = points.width() > points.height();
    // For example 841.89 x 595.28 becomes the size 595.28 x 841.89 with Landscape orientation,
    // which turns the page back to the width asked for.
    const QSizeF portrait = landscape ? points.transposed() : points;
    return QPageLayout(QPageSize(portrait, QPageSize::Point, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Point);
}
} // namespace

namespace TestPdf {

QByteArray make(const QList<Page> &pages)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    {
        // The inner block makes sure the painter has ended and the writer is gone before bytes is
        // returned.
        QPdfWriter writer(&out);
        writer.setResolution(72); // one device unit per point
        writer.setCreator(QStringLiteral("kiosk tests"));
        QPainter painter;
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const Page &page = pages.at(i);
            // The layout is set before begin() or newPage() starts the page, so each page gets its
            // own size.
            writer.setPageLayout(layoutFor(page.points));
            if (i == 0)
                painter.begin(&writer);
            else
                writer.newPage();
            const QRectF whole(QPointF(0, 0), page.points);
            if (page.background.isValid())
                painter.fillRect(whole, page.background);
            // Ink goes on after the background and covers it where both lie.
            painter.fillRect(page.inkRect.isEmpty() ? whole : page.inkRect, page.ink);
        }
        painter.end();
    }
    return bytes;
}

QByteArray fullPages(const QList<QColor> &colours, QSizeF points)
{
    QList<Page> pages;
    for (const QColor &c : colours)
        pages.append(Page{points, c, QColor(), QRectF()});
    return make(pages);
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write counts as a failure too.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QList<QSizeF> pageSizes(const QByteArray &pdf)
{
    // QBuffer wants a pointer it could write through, so it gets a copy. The buffer is declared
    // before the document and therefore outlives it, as the document reads from it.
    QByteArray copy = pdf;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buffer);
    QList<QSizeF> sizes;
    if (doc.status() != QPdfDocument::Status::Ready)
        return sizes;
    for (int i = 0; i < doc.pageCount(); ++i)
        sizes.append(doc.pagePointSize(i));
    return sizes;
}

QImage render(const QByteArray &pdf, int index, int dpi)
{
    QByteArray copy = pdf;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buffer);
    if (doc.status() != QPdfDocument::Status::Ready || index >= doc.pageCount())
        return {};
    const QSizeF points = doc.pagePointSize(index);
    // A point is 1/72 inch: A4 portrait at 144 dpi gives 1191 x 1684 pixels.
    const QSize pixels(qRound(points.width() * dpi / 72.0), qRound(points.height() * dpi / 72.0));
    const QImage drawn = doc.render(index, pixels);
    // Parts of the page without any paint would stay transparent in drawn; laid over white they
    // count as paper. RGB32 is also the pixel layout inkBox() reads.
    QImage page(pixels, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.drawImage(0, 0, drawn);
    return page;
}

QRectF inkBox(const QImage &image, int dpi)
{
    // The box starts inside out, so the first inked pixel sets all four sides; right stays -1 when
    // there is none.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        // Reading the line as QRgb needs an image with 32 bits per pixel, as render() gives.
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Paper is a pixel with all three channels above 230, so faint antialiased edges are
            // left out; a single channel at 230 already makes it ink.
            if (qRed(line[x]) > 230 && qGreen(line[x]) > 230 && qBlue(line[x]) > 230)
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = qMax(bottom, y);
        }
    }
    if (right < 0)
        return {};
    const double k = 72.0 / dpi;
    // Both end pixels belong to the box, hence the + 1: at 144 dpi, columns 10 to 19 give a left
    // edge of 5 points and a width of 5.
    return QRectF(left * k, top * k, (right - left + 1) * k, (bottom - top + 1) * k);
}

bool near(QColor a, QColor b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace TestPdf
