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

// True when some pixel of rect (in image pixels) is within tolerance of colour.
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

} // namespace Screenshot
