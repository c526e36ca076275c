// The receipt page's header band and button row: their fixed texts, colours and the rule
// that labels the buttons and decides which show.
#pragma once

#include "kiosk_palette.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <qqmlintegration.h>

class ReceiptComponents : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString headerTitle READ headerTitleValue CONSTANT)
    Q_PROPERTY(QString headerLine READ headerLineValue CONSTANT)
    Q_PROPERTY(QColor bandTop READ bandTopValue CONSTANT)
    Q_PROPERTY(QColor bandBottom READ bandBottomValue CONSTANT)
    Q_PROPERTY(int iconGrowMs READ iconGrowMsValue CONSTANT)

public:
    static inline const QString headerTitle = QStringLiteral("Movement Complete");
    static inline const QString headerLine = QStringLiteral("Your receipt is ready for download");
    static inline const QColor bandTop = KioskPalette::brandRedDark();
    static inline const QColor bandBottom = QColor(0xFFA00F1C);
    static constexpr int iconGrowMs = 800;

    static inline const QString skipText = QStringLiteral("Skip Receipt");
    static inline const QString continueText = QStringLiteral("Continue");
    static inline const QString printOneText = QStringLiteral("Print Receipt");
    static inline const QString printingText = QStringLiteral("Printing...");
    // "Print All Receipts (3)"
    static QString printAllText(int count);

    // The row of buttons for these values.
    struct ActionButtons
    {
        QString skipLabel;       // "Continue" after an error, else "Skip Receipt"
        bool printShown = false; // only without an error and with a receipt
        QString printLabel;      // empty when the print button does not show
        bool printBusy = false;  // printing: the ring, and a tap does nothing
        bool operator==(const ActionButtons &) const = default;
    };
    static ActionButtons actionButtons(bool hasError, bool isPrinting, bool hasPath, int receiptCount);

    using QObject::QObject;

    // The same for QML: {skipLabel, printShown, printLabel, printBusy}.
    Q_INVOKABLE static QVariantMap buttonsFor(bool hasError, bool isPrinting, bool hasPath, int receiptCount);

private:
    static QString headerTitleValue() { return headerTitle; }
    static QString headerLineValue() { return headerLine; }
    static QColor bandTopValue() { return bandTop; }
    static QColor bandBottomValue() { return bandBottom; }
    static int iconGrowMsValue() { return iconGrowMs; }
};
