// The image provider that serves the receipt pages' previews to QML.
#pragma once

#include <QImage>
#include <QQuickImageProvider>
#include <QString>

// Serves the pages' previews to QML Image items by "<owner>/<index>/<generation>". The
// images are decoded once, when a preview arrives; the provider may be asked from the
// scene graph's loader thread, so the store is locked.
class ReceiptPreviewProvider : public QQuickImageProvider
{
public:
    static inline const QString providerId = QStringLiteral("receiptpreview");

    ReceiptPreviewProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // Adds the provider to engine once.
    static void installOn(QQmlEngine *engine);

    static void put(const QString &key, const QImage &image);
    static void remove(const QString &key);
    // Every key that starts with prefix.
    static void removeAll(const QString &prefix);
    static int storedCount();
};
