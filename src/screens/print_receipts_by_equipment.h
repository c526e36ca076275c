// The reprint screen the service chooser shows in place of its tiles: the driver lists
// equipment numbers, the backend names their receipts, and the receipt page opens over
// the whole frame with them; when that page completes the list starts empty again. The
// view is PrintReceiptsByEquipment.qml.
#pragma once

#include "step_feedback.h"
#include "text_controller.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QString>
#include <QStringList>
#include <qqmlintegration.h>

class PrintReceiptsByEquipmentState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TextController *equipmentController READ equipmentController CONSTANT)
    Q_PROPERTY(QStringList equipmentNumbers READ equipmentNumbers NOTIFY equipmentNumbersChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    // "Clear All" and print: not while a request runs, not on an empty list.
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY submitChanged)
    Q_PROPERTY(QString printLabel READ printLabel NOTIFY submitChanged)
    // The receipt page the view gives: made in a page layer over the whole frame, under
    // the dialogs. It reads receiptUrls as it is made and calls _receiptPageCompleted.
    Q_PROPERTY(QQmlComponent *receiptPage READ receiptPage WRITE setReceiptPage NOTIFY receiptPageChanged)
    Q_PROPERTY(QStringList receiptUrls READ receiptUrls NOTIFY receiptUrlsChanged)
    // The open receipt page's layer, or 0.
    Q_PROPERTY(int receiptLayerId READ receiptLayerId NOTIFY receiptLayerIdChanged)

public:
    static inline const QString emptyNumberText = QStringLiteral("Please enter an equipment number");
    static inline const QString duplicateText = QStringLiteral("Equipment number already added");
    static inline const QString emptyListText = QStringLiteral("Please add at least one equipment number");
    static inline const QString fetchingStatus = QStringLiteral("Fetching receipts...");
    static inline const QString failedText = QStringLiteral("Failed to fetch receipts");
    static inline const QString noReceiptsText = QStringLiteral("No receipts found for the entered equipment numbers");
    static inline const QString processingLabel = QStringLiteral("Processing...");
    // "Print Receipts (3)"
    static QString printLabelFor(int count);

    // What an answer of the receipt request gives: the URLs to open, or the text to show.
    struct Reading
    {
        QStringList urls;
        QString error; // empty when urls are to be opened
    };
    static Reading readAnswer(const QJsonValue &answer);

    explicit PrintReceiptsByEquipmentState(QObject *parent = nullptr);
    // A receipt page left open goes with the screen that opened it.
    ~PrintReceiptsByEquipmentState() override;

    TextController *equipmentController() { return &_equipmentController; }
    QStringList equipmentNumbers() const { return _equipmentNumbers; }
    bool isLoading() const { return _isLoading; }
    bool canSubmit() const { return !_isLoading && !_equipmentNumbers.isEmpty(); }
    QString printLabel() const;
    QQmlComponent *receiptPage() const { return _receiptPage; }
    void setReceiptPage(QQmlComponent *component);
    QStringList receiptUrls() const { return _receiptUrls; }
    int receiptLayerId() const { return _receiptLayerId; }

    // Enter in the field and "Add".
    Q_INVOKABLE void _addEquipmentNumber();
    Q_INVOKABLE void _removeEquipmentNumber(const QString &number);
    Q_INVOKABLE void _clearAll();
    // The print button: starts the request (a second one while it runs does nothing).
    Q_INVOKABLE void _printReceipts();
    // The receipt page has completed (it has reset the shared state): its layer closes and
    // the list starts empty.
    Q_INVOKABLE void _receiptPageCompleted();

    // The request itself, for tests that await it.
    QCoro::Task<> printReceipts();

Q_SIGNALS:
    void equipmentNumbersChanged();
    void isLoadingChanged();
    void submitChanged();
    void receiptPageChanged();
    void receiptUrlsChanged();
    void receiptLayerIdChanged();
    // A request ended, whatever its outcome; for tests.
    void requestEnded();

private:
    void setLoading(bool on);
    void setNumbers(const QStringList &numbers);
    void closeReceiptPage();
    // Opens the receipt page with urls; false when it cannot be made.
    bool openReceiptPage(const QStringList &urls);

    TextController _equipmentController;
    QStringList _equipmentNumbers;
    bool _isLoading = false;
    QPointer<QQmlComponent> _receiptPage;
    QStringList _receiptUrls;
    int _receiptLayerId = 0;
    StepFeedback _feedback{this};
};
