// The receipt page that ends a container movement: it downloads every receipt, previews
// each one's first page, shows any of them, prints them all in one job and ends by
// resetting the shared state and running its completion, also by itself after 60 s
// without a tap. The view is ReceiptScreen.qml.
#pragma once

#include "app_state.h"
#include "clock.h"
#include "one_shot.h"
#include "pdf_viewer.h"
#include "receipt_components.h"
#include "receipt_list_model.h"
#include "receipt_preview_provider.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <qqmlintegration.h>

class ReceiptScreenState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the opener; read once, when the page starts.
    Q_PROPERTY(QStringList pdfUrls READ pdfUrls WRITE setPdfUrls NOTIFY pdfUrlsChanged)
    // Run after the page has reset the shared state (the view's onComplete).
    Q_PROPERTY(QJSValue completion READ completion WRITE setCompletion NOTIFY completionChanged)
    // The state reset on completion; the application's unless a test gives another.
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)

    Q_PROPERTY(QStringList urlsToProcess READ urlsToProcess NOTIFY changed)
    Q_PROPERTY(ReceiptListModel *receipts READ receipts CONSTANT)
    Q_PROPERTY(int receiptCount READ receiptCount NOTIFY changed)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool printing READ printing NOTIFY changed)
    Q_PROPERTY(bool downloadsDone READ downloadsDone NOTIFY changed)
    Q_PROPERTY(bool done READ done NOTIFY changed)

    Q_PROPERTY(bool showsThumbnails READ showsThumbnails NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(QString hintText READ hintText CONSTANT)
    // What the preview card is given.
    Q_PROPERTY(QString currentPath READ currentPath NOTIFY changed)
    Q_PROPERTY(QString currentPreviewUrl READ currentPreviewUrl NOTIFY changed)
    Q_PROPERTY(bool currentPreviewFailed READ currentPreviewFailed NOTIFY changed)
    Q_PROPERTY(QString viewerKey READ viewerKey NOTIFY changed)
    Q_PROPERTY(PdfViewer::Content viewerContent READ viewerContent NOTIFY changed)
    // What the button row is given: the first receipt, once every download is done.
    Q_PROPERTY(QString firstPath READ firstPath NOTIFY changed)
    Q_PROPERTY(QString skipLabel READ skipLabel NOTIFY changed)
    Q_PROPERTY(bool printShown READ printShown NOTIFY changed)
    Q_PROPERTY(QString printLabel READ printLabel NOTIFY changed)

public:
    static constexpr int timeoutMs = 60000;
    static inline const QString downloadFailedText =
        QStringLiteral("If you require a receipt, please contact the administrator for assistance.");
    static inline const QString hint =
        QStringLiteral("Select a receipt to preview, or print all receipts in landscape format (3\" height)");
    // "Your 3 receipts are ready"
    static QString readyText(int count);

    explicit ReceiptScreenState(QObject *parent = nullptr);
    ~ReceiptScreenState() override;

    // The clock of the time-out for pages made from now on (tests); nullptr restores the
    // system clock.
    static void setClock(Clock *clock);

    QStringList pdfUrls() const { return _pdfUrls; }
    void setPdfUrls(const QStringList &urls);
    QJSValue completion() const { return _completion; }
    void setCompletion(const QJSValue &completion);
    AppState *appState() const { return _appState; }
    void setAppState(AppState *state);

    QStringList urlsToProcess() const { return _urlsToProcess; }
    ReceiptListModel *receipts() const { return _receipts; }
    int receiptCount() const { return _receipts->count(); }
    int currentIndex() const { return _currentPdfIndex; }
    bool loading() const { return _isLoading; }
    bool hasError() const { return _hasError; }
    QString errorMessage() const { return _errorMessage; }
    bool printing() const { return _isPrinting; }
    bool downloadsDone() const { return _downloadsDone; }
    bool done() const { return _completed; }

    bool showsThumbnails() const;
    QString countText() const;
    QString hintText() const { return hint; }
    QString currentPath() const;
    QString currentPreviewUrl() const;
    bool currentPreviewFailed() const;
    QString viewerKey() const;
    PdfViewer::Content viewerContent() const;
    QString firstPath() const;
    ReceiptComponents::ActionButtons actionButtons() const;
    QString skipLabel() const { return actionButtons().skipLabel; }
    bool printShown() const { return actionButtons().printShown; }
    QString printLabel() const { return actionButtons().printLabel; }

    // The rows as three aligned lists.
    QStringList localPdfPaths() const;
    QList<std::optional<QByteArray>> pdfPreviews() const;
    QList<bool> previewFailed() const;
    // The print dialogs this page has open.
    QList<int> openDialogs() const { return _dialogIds.values(); }

    // Opens the page: takes the URLs, starts the time-out and the downloads. Once.
    Q_INVOKABLE void start();
    // A tap on the page that no button or thumbnail took.
    Q_INVOKABLE void pageTapped();
    Q_INVOKABLE void _navigateToPdf(int index);
    Q_INVOKABLE void _printAllReceipts();
    Q_INVOKABLE void _handleComplete();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void pdfUrlsChanged();
    void completionChanged();
    void appStateChanged();
    void changed();
    // After the shared state was reset and the completion ran.
    void completed();

private:
    QCoro::Task<> _downloadAndSavePdfs();
    QCoro::Task<> _generatePdfPreview(QString path, int index);
    QCoro::Task<> _printReceipts();
    void _startTimeout();
    void _resetTimeout();
    void _cancelTimeout();
    // The page has ended (completed or going): its dialogs close, downloads stop, and its
    // files go unless a print still holds them (that print removes them when it returns).
    void _endWork();

    static quint64 nextOwner();

    Clock *_clock;
    QPointer<AppState> _appState;
    QStringList _pdfUrls;
    QJSValue _completion;
    bool _started = false;

    quint64 _owner;
    QStringList _urlsToProcess;
    ReceiptListModel *_receipts;
    int _currentPdfIndex = 0;
    bool _isLoading = true;
    bool _hasError = false;
    QString _errorMessage;
    bool _isPrinting = false;
    bool _downloadsDone = false;
    Clock::TimerId _timeoutTimer = 0;

    bool _completed = false;
    // Completed or being destroyed: nothing of the page is touched any more.
    bool _ended = false;
    // Downloads are abandoned when it goes.
    QObject *_downloadScope;
    QSet<int> _dialogIds;
    // Ends once the page has been drawn: a preview is rendered only after that.
    OneShot *_drawn;
};
