// Real PDF documents for tests, drawn with QPdfWriter (rectangles, no fonts), and a look
// at what a PDF holds: its pages' sizes and their pixels.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace TestPdf {

inline const QSizeF a4Portrait{595.28, 841.89};
inline const QSizeF a4Landscape{841.89, 595.28};
// A receipt-printer roll: 3 inches wide.
inline const QSizeF narrowReceipt{216, 576};

struct Page
{
    QSizeF points = a4Portrait;
    QColor ink = Qt::blue;
    // Painted over the whole page first; invalid: the page has no background at all.
    QColor background;
    // The part of the page the ink covers, in points; empty: the whole page.
    QRectF inkRect;
};

// One page of each.
QByteArray make(const QList<Page> &pages);
// One page of the given size per colour, its ink over the whole page.
QByteArray fullPages(const QList<QColor> &colours, QSizeF points = a4Portrait);

// Writes bytes to path; false when it cannot.
bool write(const QString &path, const QByteArray &bytes);

// Page sizes in points; empty when the bytes do not open as a PDF.
QList<QSizeF> pageSizes(const QByteArray &pdf);
// Page index rendered at dpi on white; null when it cannot be.
QImage render(const QByteArray &pdf, int index, int dpi);
// The box of everything not white on image (drawn at dpi), in points; empty when none.
QRectF inkBox(const QImage &image, int dpi);
// Whether a and b differ by at most tolerance in every channel.
bool near(QColor a, QColor b, int tolerance = 40);

} // namespace TestPdf
