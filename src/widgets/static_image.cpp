// A picture from the resources, drawn to fit its box.
#include "static_image.h"

#include "log.h"

#include <QImageReader>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

// Decodes the picture once per source change and keeps it as a QImage; painting later turns it
// into a texture. setSource() marks the image as changed and asks for a repaint, and
// updatePaintNode() uploads it once, so a mere resize moves the rectangle and reuses the texture.
StaticImage::StaticImage(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

void StaticImage::setSource(const QString &source)
{
    if (source == _source)
        return;
    _source = source;
    QString path = source;
    // Drops "qrc" but keeps the colon: "qrc:/a.png" becomes ":/a.png", the form QImageReader
    // opens.
    if (path.startsWith(QLatin1String("qrc:")))
        path.remove(0, 3);
    // The format named and no guessing: no plugin is loaded to ask what the bytes are.
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    _image = reader.read();
    if (_image.isNull() && !source.isEmpty())
        qCWarning(lcUi).noquote() << "The picture" << source << "could not be read";
    setImplicitSize(_image.width(), _image.height());
    _imageChanged = true;
    update();
    Q_EMIT sourceChanged();
}

QRectF StaticImage::fitted(const QSizeF &image, const QSizeF &box)
{
    if (image.isEmpty() || box.isEmpty())
        return QRectF();
    // A 200x100 image in a 100x100 box scales to 100x50 and is placed at (0, 25).
    const QSizeF size = image.scaled(box, Qt::KeepAspectRatio);
    return QRectF(QPointF((box.width() - size.width()) / 2, (box.height() - size.height()) / 2), size);
}

QSGNode *StaticImage::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    const QRectF rect = fitted(_image.size(), size());
    if (_image.isNull() || rect.isEmpty() || !window()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        // The node deletes its texture when it gets another or is deleted.
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        // A new node has no texture yet, even if the image was uploaded to an earlier node.
        _imageChanged = true;
    }
    if (_imageChanged) {
        // No atlas flag: a texture of its own.
        node->setTexture(window()->createTextureFromImage(_image));
        _imageChanged = false;
    }
    node->setRect(rect);
    return node;
}
