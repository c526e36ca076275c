// The page router: from the shared state's page, movement type and equipment type it
// picks the one page to show, and gives the pages their navigation actions.
#pragma once

#include "visit_codes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <optional>
#include <qqmlintegration.h>

class AppState;

class NavigationHelperState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PageKind pageKind READ pageKind NOTIFY pageKindChanged)
    Q_PROPERTY(QString pageName READ pageName NOTIFY pageKindChanged)
    Q_PROPERTY(PageRole pageRole READ pageRole NOTIFY pageKindChanged)
    Q_PROPERTY(bool returningFromReview READ returningFromReview NOTIFY built)
    Q_PROPERTY(QStringList pdfUrls READ pdfUrls NOTIFY built)
    Q_PROPERTY(bool hasPdfUrls READ hasPdfUrls NOTIFY built)
    Q_PROPERTY(int builtPage READ builtPage NOTIFY built)

public:
    // The kinds of page; a kind's name (from this enumeration) names its QML component.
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

    // Which actions a kind of page gets, set by the page number of its rows: the chooser
    // (page 0) continue, a flow (1) back and complete, a review (2) previous, the receipts
    // (999) done.
    enum class PageRole { Chooser, Flow, Review, Receipts };
    Q_ENUM(PageRole)

    // One row of the page table. An absent movement or equipment type matches any text,
    // an empty or unknown one too; the first matching row wins.
    struct PageRow
    {
        int page;
        std::optional<MovementType> movement;
        std::optional<EquipmentType> equipment;
        PageKind kind;
    };
    static const QList<PageRow> &pageTable();

    // The page of the table for these inputs; ChooseService with *inTable false when no
    // row matches.
    static PageKind pageFor(int page, const QString &movementType, const QString &equipmentType,
                            bool *inTable = nullptr);
    static QString nameOf(PageKind kind);
    static PageRole roleOf(PageKind kind);

    explicit NavigationHelperState(QObject *parent = nullptr);
    // Routes for another state than the application's (tests).
    void setAppState(AppState *state);

    PageKind pageKind() const { return _kind; }
    QString pageName() const { return nameOf(_kind); }
    PageRole pageRole() const { return roleOf(_kind); }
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
