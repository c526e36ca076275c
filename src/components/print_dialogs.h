// The two print outcome dialogs of the receipt page: "Print Request Sent" with its Continue,
// and "Print Request Failed". Both are modal layers of the dialog host that a tap beside
// them leaves open; each is known by its dialog id, so its page can close it.
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

class PrintDialogs
{
public:
    static inline const QUrl viewUrl = QUrl(QStringLiteral("qrc:/Kiosk/components/PrintOutcomeDialog.qml"));

    static inline const QString sentTitle = QStringLiteral("Print Request Sent");
    static inline const QString sentText = QStringLiteral("Your receipt has been sent to the printer successfully.");
    static inline const QString sentButton = QStringLiteral("Continue");
    static inline const QString failedTitle = QStringLiteral("Print Request Failed");
    static inline const QString failedText = QStringLiteral(
        "Unable to print receipt. If you require a receipt, please contact the administrator for assistance.");
    static inline const QString failedButton = QStringLiteral("Understood");
    // The answer the confirmation's Continue closes it with.
    static inline const QString continueAnswer = QStringLiteral("continue");

    // Opens the confirmation over page. Its Continue closes it and then runs onContinue,
    // once, and only while page lives; closed any other way (by its id) nothing runs.
    // Returns the dialog id; 0 (nothing opened) when page is gone.
    static int openPrintConfirmation(QPointer<QObject> page, std::function<void()> onContinue);
    // Opens the error dialog over page; its button only closes it. The id, or 0.
    static int openPrintError(QPointer<QObject> page);

    // The same, completing once the dialog has closed; opened gets the id first.
    static QCoro::Task<> showPrintConfirmation(QObject *page, std::function<void()> onContinue,
                                               std::function<void(int)> opened = {});
    static QCoro::Task<> showPrintError(QObject *page, std::function<void(int)> opened = {});
};
