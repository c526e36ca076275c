// The page router: from the shared state's page, movement type and equipment type it
// picks the one page to show, and gives the pages their navigation actions.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <qqmlintegration.h>

class AppState;

class NavigationHelperState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PageKind pageKind READ pageKind NOTIFY pageKindChanged)
    Q_PROPERTY(QString pageName READ pageName NOTIFY pageKindChanged)
    Q_PROPERTY(bool returningFromReview READ returningFromReview NOTIFY built)
    Q_PROPERTY(QStringList pdfUrls READ pdfUrls NOTIFY built)
    Q_PROPERTY(bool hasPdfUrls READ hasPdfUrls NOTIFY built)
    Q_PROPERTY(int builtPage READ builtPage NOTIFY built)

public:
    enum class PageKind {
        ChooseService,
        IngateFlowController,
        OutgateFlowController,
        YardMoveFlowController,
        ContainerIngateReview,
        ContainerOutgateReview,
        TrailerIngateReview,
        TrailerOutgateReview,
        StraightTruckIngateReview,
        StraightTruckOutgateReview,
        TruckIngateReview,
        TruckOutgateReview,
        PassengerVehicleReview,
        ReceiptScreen,
    };
    Q_ENUM(PageKind)

    // The page table: nullopt-like ChooseService fallback is reported through *inTable.
    static PageKind pageFor(int page, const QString &movementType, const QString &equipmentType,
                            bool *inTable = nullptr);
    static QString nameOf(PageKind kind);

    explicit NavigationHelperState(QObject *parent = nullptr);
    // Routes for another state than the application's (tests).
    void setAppState(AppState *state);

    PageKind pageKind() const { return _kind; }
    QString pageName() const { return nameOf(_kind); }
    bool returningFromReview() const { return _returningFromReview; }
    QStringList pdfUrls() const { return _pdfUrls; }
    bool hasPdfUrls() const { return !_pdfUrls.isEmpty(); }
    int builtPage() const { return _builtPage; }

    // The actions, made from the page read at the last build.
    Q_INVOKABLE void continueAction();
    Q_INVOKABLE void toReview();
    Q_INVOKABLE void toStart();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void receiptsDone();

Q_SIGNALS:
    void pageKindChanged();
    // After every build, also when the page kind stayed the same.
    void built();

private:
    void rebuild();

    QPointer<AppState> _state;
    QMetaObject::Connection _connection;
    PageKind _kind = PageKind::ChooseService;
    bool _returningFromReview = false;
    QStringList _pdfUrls;
    int _builtPage = 0;
    bool _fallback = false;
    bool _resetPending = false;
};
