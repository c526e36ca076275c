// The image provider of the receipt previews.
#include "receipt_preview_provider.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlEngine>

namespace {

// Keeps decoded previews in one process-wide table and hands them to QML by key. The static
// methods add, drop and count entries without needing a provider object, so pages and the engine's
// provider meet only in this table. Each access takes the same mutex. A provider is created once
// per engine by installOn.
struct PreviewStore
{
    QMutex mutex;
    QHash<QString, QImage> images;
};

PreviewStore &store()
{
    // Built on first use, and C++ guarantees that two threads arriving together still get one
    // store.
    static PreviewStore s;
    return s;
}
} // namespace

ReceiptPreviewProvider::ReceiptPreviewProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage ReceiptPreviewProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    QImage image;
    {
        // The lock covers only the lookup. QImage shares its data, so the copy is cheap, the slow
        // scaling runs unlocked, and a later remove cannot take the pixels away.
        QMutexLocker lock(&store().mutex);
        image = store().images.value(id);
    }
    // Reports the stored size, not the scaled one; an unknown key gives a null image and 0 x 0.
    // With both sides requested, an 800 x 1000 image asked for at 200 x 200 becomes 160 x 200.
    // That case may enlarge, while a single side only shrinks.
    if (size)
        *size = image.size();
    // A thumbnail asks for a width (or a height) only: the preview scaled down to it.
    if (!image.isNull() && requestedSize.width() > 0 && requestedSize.height() > 0)
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    else if (!image.isNull() && requestedSize.width() > 0 && requestedSize.width() < image.width())
        image = image.scaledToWidth(requestedSize.width(), Qt::SmoothTransformation);
    else if (!image.isNull() && requestedSize.height() > 0 && requestedSize.height() < image.height())
        image = image.scaledToHeight(requestedSize.height(), Qt::SmoothTransformation);
    return image;
}

void ReceiptPreviewProvider::installOn(QQmlEngine *engine)
{
    // The engine owns the provider it is given, so nothing here deletes it.
    if (engine && !engine->imageProvider(providerId))
        engine->addImageProvider(providerId, new ReceiptPreviewProvider);
}

void ReceiptPreviewProvider::put(const QString &key, const QImage &image)
{
    QMutexLocker lock(&store().mutex);
    store().images.insert(key, image);
}

void ReceiptPreviewProvider::remove(const QString &key)
{
    QMutexLocker lock(&store().mutex);
    store().images.remove(key);
}

void ReceiptPreviewProvider::removeAll(const QString &prefix)
{
    QMutexLocker lock(&store().mutex);
    // erase returns the next entry, so the iterator moves on by itself only when a key stays. The
    // prefix is plain text: "1" would match "12/0/1" too, "1/" would not.
    for (auto it = store().images.begin(); it != store().images.end();) {
        if (it.key().startsWith(prefix))
            it = store().images.erase(it);
        else
            ++it;
    }
}

int ReceiptPreviewProvider::storedCount()
{
    QMutexLocker lock(&store().mutex);
    return int(store().images.size());
}
