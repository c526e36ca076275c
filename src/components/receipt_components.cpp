// The receipt page's header band and button row.
#include "receipt_components.h"

// Turns the receipt page's state into the labels and visibility of its two buttons; actionButtons
// decides, and buttonsFor repacks the result as a map for QML.
QString ReceiptComponents::printAllText(int count)
{
    return QStringLiteral("Print All Receipts (%1)").arg(count);
}

ReceiptComponents::ActionButtons ReceiptComponents::actionButtons(bool hasError, bool isPrinting, bool hasPath,
                                                                  int receiptCount)
{
    ActionButtons row;
    row.skipLabel = hasError ? continueText : skipText;
    row.printShown = !hasError && hasPath;
    // A hidden print button keeps its empty label and is not busy, even while isPrinting is true.
    if (!row.printShown)
        return row;
    row.printBusy = isPrinting;
    // Printing goes before the count; counts of 0 and 1 both give the single-receipt label.
    row.printLabel = isPrinting ? printingText : receiptCount >= 2 ? printAllText(receiptCount) : printOneText;
    return row;
}

QVariantMap ReceiptComponents::buttonsFor(bool hasError, bool isPrinting, bool hasPath, int receiptCount)
{
    const ActionButtons row = actionButtons(hasError, isPrinting, hasPath, receiptCount);
    return {{QStringLiteral("skipLabel"), row.skipLabel},
            {QStringLiteral("printShown"), row.printShown},
            {QStringLiteral("printLabel"), row.printLabel},
            {QStringLiteral("printBusy"), row.printBusy}};
}
