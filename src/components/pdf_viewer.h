// The rules of the receipt preview card: what its content area shows for the values it is
// given, when its "Ready" badge shows, and the scales of its zoom view.
#pragma once

#include <QObject>
#include <QString>
#include <qqmlintegration.h>

class PdfViewer : public QObject
{
    Q_OBJECT
    // The QML card is PdfViewer.qml; these are its rules.
    QML_NAMED_ELEMENT(PdfViewerRules)
    QML_SINGLETON
    Q_PROPERTY(double minScale READ minScaleValue CONSTANT)
    Q_PROPERTY(double maxScale READ maxScaleValue CONSTANT)
    Q_PROPERTY(double startScale READ startScaleValue CONSTANT)

public:
    // What the content area shows, in the order the rules are tried.
    enum class Content {
        Preparing,         // the receipts are still being fetched
        Error,             // fetching them failed
        NoReceipt,         // nothing to show
        GeneratingPreview, // a receipt without its preview yet
        Fallback,          // a receipt whose preview could not be made
        Image,             // the preview, in the zoom view
    };
    Q_ENUM(Content)

    static constexpr double minScale = 0.5;
    static constexpr double maxScale = 3.0;
    static constexpr double startScale = 1.0;

    static inline const QString titleText = QStringLiteral("Receipt Document");
    static inline const QString readyText = QStringLiteral("Ready");
    static inline const QString preparingText = QStringLiteral("Preparing your receipt...");
    static inline const QString errorTitle = QStringLiteral("Receipt Temporarily Unavailable");
    static inline const QString noReceiptText = QStringLiteral("No receipt available");
    static inline const QString generatingText = QStringLiteral("Generating PDF Preview...");
    static inline const QString fallbackTitle = QStringLiteral("Preview not available");
    static inline const QString fallbackText =
        QStringLiteral("Could not generate preview, but your receipt is ready to print.");
    static inline const QString fallbackChip = QStringLiteral("PDF Receipt Ready");

    using QObject::QObject;

    // The first rule that applies: loading, error, no path, no image yet (and not failed),
    // no image or failed, else the image.
    static Content viewerState(bool isLoading, bool hasError, bool hasPath, bool hasImage, bool previewFailed);
    // The badge shows for a receipt while there is no error, also while still loading.
    static bool showsReadyBadge(bool hasError, bool hasPath);

    Q_INVOKABLE static int contentFor(bool isLoading, bool hasError, bool hasPath, bool hasImage, bool previewFailed)
    {
        return int(viewerState(isLoading, hasError, hasPath, hasImage, previewFailed));
    }
    Q_INVOKABLE static bool readyBadge(bool hasError, bool hasPath) { return showsReadyBadge(hasError, hasPath); }

private:
    static double minScaleValue() { return minScale; }
    static double maxScaleValue() { return maxScale; }
    static double startScaleValue() { return startScale; }
};
