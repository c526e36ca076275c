// Saves window grabs of the screen tests where a developer can look at them.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>

namespace Screenshot {

// Writes image as <test binary folder>/screenshots/<name>.png and returns the path.
inline QString save(const QImage &image, const QString &name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    image.save(path);
    return path;
}

// True when some pixel of rect (in image pixels) is within tolerance of colour: for flat
// fills (a bar, a border, a button face). For text and glyphs use containsInk.
inline bool containsColor(const QImage &image, const QRect &rect, QColor colour, int tolerance = 24)
{
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) <= tolerance && qAbs(c.green() - colour.green()) <= tolerance &&
                qAbs(c.blue() - colour.blue()) <= tolerance)
                return true;
        }
    return false;
}

// True when some pixel of rect is drawn in ink over background: a pixel on the blend from
// background to ink, at least strength of the way to the ink and within tolerance of that
// blend. Antialiased and thin glyphs of any font have such pixels; a glyph of another
// colour, or none at all, has none.
inline bool containsInk(const QImage &image, const QRect &rect, QColor ink, QColor background, double strength = 0.5,
                        double tolerance = 24)
{
    const double dr = ink.red() - background.red(), dg = ink.green() - background.green(),
                 db = ink.blue() - background.blue();
    const double span = dr * dr + dg * dg + db * db;
    if (span < 1)
        return containsColor(image, rect, ink, int(tolerance));
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const double vr = c.red() - background.red(), vg = c.green() - background.green(),
                         vb = c.blue() - background.blue();
            const double t = (vr * dr + vg * dg + vb * db) / span;
            if (t < strength || t > 1.25)
                continue;
            const double er = vr - t * dr, eg = vg - t * dg, eb = vb - t * db;
            if (er * er + eg * eg + eb * eb <= tolerance * tolerance)
                return true;
        }
    return false;
}

} // namespace Screenshot
