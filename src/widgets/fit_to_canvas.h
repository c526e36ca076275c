// The fit of the 1600 x 900 design canvas to the window.
#pragma once

#include <QObject>
#include <QSizeF>
#include <qqmlintegration.h>

struct CanvasLayout
{
    double scale = 1; // canvas pixel -> window pixels
    QSizeF box;       // the size pages are laid out at, in canvas pixels
};

class FitToCanvas
{
public:
    static constexpr double canvasWidth = 1600;
    static constexpr double canvasHeight = 900;

    // min(width / 1600, height / 900, 1); not a number when either quotient is.
    static double scaleFor(QSizeF size);

    // The box pages are laid out in. A scale of at least 1 shows the window's own size;
    // a scale of zero or not a number is laid out at scale 1 rather than dividing by it.
    static CanvasLayout layoutFor(QSizeF window);
};

// QML access to the canvas fit.
class CanvasFit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE double scaleFor(double width, double height) const;
    Q_INVOKABLE QSizeF boxFor(double width, double height) const;
    Q_INVOKABLE double layoutScaleFor(double width, double height) const;
};
