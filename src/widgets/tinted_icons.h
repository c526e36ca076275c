// One-colour pictures: an image provider ("image://tinted/RRGGBB/assets/icons/NAME.png")
// that draws a picture of the resources in one colour and keeps its transparency, and the
// QML singleton that installs it on first use and makes its addresses.
#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QQuickImageProvider>
#include <QUrl>
#include <qqmlintegration.h>

class QQmlEngine;
class QJSEngine;

class TintedImageProvider : public QQuickImageProvider
{
public:
    static constexpr const char *name = "tinted";

    TintedImageProvider();
    // id: "RRGGBB/assets/icons/NAME.png". A malformed id, a path outside the icon folder
    // or a picture that cannot be read gives a null image (the view then shows its
    // fallback).
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The picture with every pixel's colour replaced by colour, its alpha kept.
    static QImage tinted(const QImage &image, const QColor &colour);
};

class TintedIcons : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Made through create(), which installs the provider on the engine first.
    static TintedIcons *create(QQmlEngine *engine, QJSEngine *);
    // Adds the provider to the engine unless it has one.
    static void install(QQmlEngine *engine);

    // The provider's address of the asset in the colour; empty for no asset.
    Q_INVOKABLE QUrl source(const QString &asset, const QColor &colour) const;

private:
    TintedIcons() = default;
};
