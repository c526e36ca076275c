// The fit of the 1600 x 900 design canvas to the window.
#include "fit_to_canvas.h"

#include <algorithm>
#include <cmath>

// Works out how far the design canvas must shrink to fit a window, and the box that pages then
// get. The CanvasFit methods pass the same results to QML.
double FitToCanvas::scaleFor(QSizeF size)
{
    const double w = size.width() / canvasWidth;
    const double h = size.height() / canvasHeight;
    // Tested by hand because std::min compares with "<" and would pass over a height that is not a
    // number.
    if (std::isnan(w) || std::isnan(h))
        return std::nan("");
    return std::min({w, h, 1.0});
}

CanvasLayout FitToCanvas::layoutFor(QSizeF window)
{
    const double s = scaleFor(window);
    if (std::isnan(s) || s <= 0 || s >= 1)
        return CanvasLayout{1.0, window};
    // A window of 800 x 600 gives s = min(0.5, 0.67, 1) = 0.5 and a box of 1600 x 1200: the design
    // width exactly, with height to spare.
    return CanvasLayout{s, QSizeF(window.width() / s, window.height() / s)};
}

double CanvasFit::scaleFor(double width, double height) const { return FitToCanvas::scaleFor(QSizeF(width, height)); }

QSizeF CanvasFit::boxFor(double width, double height) const { return FitToCanvas::layoutFor(QSizeF(width, height)).box; }

double CanvasFit::layoutScaleFor(double width, double height) const
{
    return FitToCanvas::layoutFor(QSizeF(width, height)).scale;
}
