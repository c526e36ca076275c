// A picture from the resources, drawn to fit its box with its aspect kept. Unlike Image it
// decodes as PNG without probing every image-format plugin (which loads them all), and
// gives the scene graph a texture of its own instead of a place in a texture atlas that
// would be made for it alone.
#pragma once

#include <QImage>
#include <QQuickItem>
#include <QString>
#include <qqmlintegration.h>

class StaticImage : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // A resource path (":/..." or "qrc:/...") of a PNG file.
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY sourceChanged)

public:
    explicit StaticImage(QQuickItem *parent = nullptr);

    QString source() const { return _source; }
    void setSource(const QString &source);
    bool ready() const { return !_image.isNull(); }

    // The part of a box of size box that an image of size image fills, centred.
    static QRectF fitted(const QSizeF &image, const QSizeF &box);

Q_SIGNALS:
    void sourceChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    QString _source;
    QImage _image;
    bool _imageChanged = false;
};
