// The rules of the receipt preview card.
#include "pdf_viewer.h"

// Chooses what the preview card shows by testing its flags in a fixed order, and its badge from
// error and path alone.
PdfViewer::Content PdfViewer::viewerState(bool isLoading, bool hasError, bool hasPath, bool hasImage,
                                          bool previewFailed)
{
    if (isLoading)
        return Content::Preparing;
    if (hasError)
        return Content::Error;
    if (!hasPath)
        return Content::NoReceipt;
    if (!hasImage && !previewFailed)
        return Content::GeneratingPreview;
    // A failed preview wins even when an image is present.
    if (!hasImage || previewFailed)
        return Content::Fallback;
    return Content::Image;
}

bool PdfViewer::showsReadyBadge(bool hasError, bool hasPath)
{
    return !hasError && hasPath;
}
