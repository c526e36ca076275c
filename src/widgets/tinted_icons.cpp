// One-colour pictures through an image provider.
#include "tinted_icons.h"

#include "log.h"

#include <QPainter>
#include <QQmlEngine>
#include <QRegularExpression>

// Serves resource icons painted in a single colour. source() joins the provider's name, six hex
// digits and the asset path into an address; the QML engine passes what follows the provider's
// name to requestImage(), which checks it, then loads, scales and tints the picture. The provider
// must be on the engine before such an address is loaded, so create() installs it first.
TintedImageProvider::TintedImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage TintedImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // Only the kiosk's own icon folder: an address names a colour and a file, nothing else.
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9a-fA-F]{6})/(assets/icons/[a-z0-9-]+\\.png)")));
    const QRegularExpressionMatch m = form.match(id);
    if (!m.hasMatch()) {
        qCWarning(lcUi).noquote() << "Not a tinted picture address:" << id.left(80);
        return {};
    }
    QImage image(QStringLiteral(":/") + m.captured(2));
    if (image.isNull()) {
        qCWarning(lcUi).noquote() << "No picture" << m.captured(2);
        return {};
    }
    if (requestedSize.isValid() && !requestedSize.isEmpty())
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image = tinted(image, QColor(QLatin1Char('#') + m.captured(1)));
    if (size)
        *size = image.size();
    return image;
}

QImage TintedImageProvider::tinted(const QImage &image, const QColor &colour)
{
    // SourceIn takes the fill's colour weighted by the alpha already in the image, so the format
    // needs an alpha channel. A picture without transparency becomes a plain block of colour.
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), colour);
    p.end();
    return out;
}

TintedIcons *TintedIcons::create(QQmlEngine *engine, QJSEngine *)
{
    install(engine);
    return new TintedIcons;
}

void TintedIcons::install(QQmlEngine *engine)
{
    // The engine takes ownership of the provider, hence no delete here.
    if (engine && !engine->imageProvider(QLatin1String(TintedImageProvider::name)))
        engine->addImageProvider(QLatin1String(TintedImageProvider::name), new TintedImageProvider);
}

QUrl TintedIcons::source(const QString &asset, const QColor &colour) const
{
    if (asset.isEmpty())
        return {};
    // "#b6111f" becomes "b6111f", since a '#' would start a URL's fragment; the colour's own alpha
    // is dropped.
    const QString rgb = colour.name(QColor::HexRgb).mid(1);
    return QUrl(QStringLiteral("image://%1/%2/%3").arg(QLatin1String(TintedImageProvider::name), rgb, asset));
}
