// ReviewController: the state shared by the nine review pages (page 2). It keeps the
// page's review map rebuilt from AppState, runs one submission at a time, registers a
// driver who has no account, and shows the outcome dialog. What follows an accepted
// movement (the gate, the records, the receipts) is AfterAcceptance's.
//
// A page derives from it, overrides buildReviewMap() and onSubmit(), and shows its map in
// ReviewFrame.qml. onSubmit() follows this pattern; the page gives its body, texts, failure
// rule and records:
//
//   QPointer<ReviewController> guard(this);
//   if (driverIdMissing() && !co_await createDriver())
//       co_return;                      // createDriver showed its alert
//   const ReviewVisit visit = this->visit();
//   const ReviewEnvelope answer = ReviewEnvelope::read(co_await ConfigApiService::...(body));
//   if (answer.accepted()) {
//       const GateCall gate{movementType, visit.terminal};
//       const QList<MiscEquipmentRecord> records{record, ...};
//       const AfterAcceptance::Chain chain{visit, gate, records, successText}; // named: GCC 12 and braces in co_await
//       co_await AfterAcceptance::instance()->run(guard, chain);
//       co_return;
//   }
//   const SentMovement sent{movementType, equipmentNumbers, driverLicence}; // for the log
//   notAccepted(guard, answer, sent, answer.failureText(rule, defaultText));
//
// After every co_await only `guard` says whether the page still lives: the snapshot taken
// in `visit` carries what the steps after acceptance need, so they run even when the page
// is gone by then.
#pragma once

#include "app_state.h"
#include "custom_alert.h"
#include "review_envelope.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>
#include <qqmlintegration.h>

class Clock;
class QQuickWindow;

// What a submission takes along from the moment it starts sending: everything the steps
// after an accepted movement (AfterAcceptance) need.
struct ReviewVisit
{
    QPointer<AppState> appState;
    quint64 generation = 0;     // AppState's visit generation when taken
    QString terminal;           // AppState's terminal as text ("" when there is none)
    QStringList chassisNumbers; // AppState's chassis-number list
    QJsonObject reviewMap;
    Clock *clock = nullptr; // the controllers' clock; never null

    // True while AppState still holds the visit this was taken from (no reset since).
    bool current() const;
};

// A movement request as the log names it when its answer is lost.
struct SentMovement
{
    QString movementType;         // "IN-GATE", "OUTGATE", "YARD MOVE", ...
    QStringList equipmentNumbers; // what the request moves, in order; empty ones are left out
    QString driverLicence;        // shown masked
};

class ReviewController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The state of a review page derives from ReviewController.")
    // The state observed; the application's own unless a test gives another.
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(QJsonObject reviewMap READ reviewMap NOTIFY rebuilt)
    Q_PROPERTY(QString title READ title NOTIFY rebuilt)
    Q_PROPERTY(QString previousText READ previousText NOTIFY rebuilt)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY rebuilt)
    // A submission runs: from the first tap on confirm until it ends.
    Q_PROPERTY(bool busy READ busy NOTIFY submissionChanged)
    // The backend accepted this page's movement: it cannot be confirmed again.
    Q_PROPERTY(bool accepted READ accepted NOTIFY submissionChanged)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY submissionChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY submissionChanged)

public:
    static inline const QString okText = QStringLiteral("OK");
    static inline const QString driverFailedText = QStringLiteral("Failed to create driver, please contact Admin!");
    // Shown when a submission ends without any outcome of its own (a page that forgot one,
    // or threw); pages give their own through submissionFailureText().
    static inline const QString submissionFailedText = QStringLiteral("Something went wrong, please contact Admin.");

    explicit ReviewController(QObject *parent = nullptr);
    ~ReviewController() override;

    // The clock of the review maps, the records and the receipt wait (tests); nullptr restores
    // the system clock.
    static void setClock(Clock *clock);
    static Clock *clock();

    AppState *appState() const { return _appState; }
    void setAppState(AppState *state);

    // Rebuilt from AppState after each of its notifications (at the next read; rebuilt()
    // tells the view); the id of a driver registered here is the only thing a page writes
    // into it.
    QJsonObject reviewMap() const;
    QString title() const;
    QString previousText() const;
    QString confirmText() const;
    // The text of a translation key in AppState's language.
    Q_INVOKABLE QString translate(const QString &key) const;

    bool busy() const { return _busy; }
    bool accepted() const { return _accepted; }
    bool canConfirm() const { return submitAvailable() && !_busy && !_accepted; }
    bool canGoBack() const { return !_busy && !_accepted; }

    // The confirm button: starts onSubmit() unless a submission runs or the movement was
    // accepted. A submission that ends without an outcome gets submissionFailureText().
    Q_INVOKABLE void confirm();
    // The previous button: asks the view to run the router's previous action. A page with
    // a previous action of its own overrides it.
    Q_INVOKABLE virtual void previous();

    // The snapshot a submission takes along (see ReviewVisit).
    ReviewVisit visit() const;

    // The outcome of a movement the backend did not accept. A refusal shows refusalText;
    // a request that went out without an answer coming back shows
    // ReviewEnvelope::noAnswerText instead, whatever the page's rule, and logs the
    // movement at warning: it may stand at the backend. Nothing follows either (no gate
    // call, no record). The log line is written even when the page is gone.
    static void notAccepted(QPointer<ReviewController> page, const ReviewEnvelope &answer, const SentMovement &movement,
                            const QString &refusalText);

Q_SIGNALS:
    void appStateChanged();
    // The review map (and the translated texts) were rebuilt.
    void rebuilt();
    void submissionChanged();
    // The view runs the router's previous action.
    void previousRequested();

protected:
    // The page's map from the visit in state; the clock gives "now".
    virtual QJsonObject buildReviewMap(const AppState &state, const Clock &clock) const;
    // False while the page is a stand-in whose submission is not built.
    virtual bool submitAvailable() const { return true; }
    // The submission of the page; runs under confirm() only.
    virtual QCoro::Task<> onSubmit();
    // The error text of a submission that threw or ended without an outcome.
    virtual QString submissionFailureText() const { return submissionFailedText; }

    // The outcome dialog: the text under the picture of type and one "OK". OK of a success
    // sets page 0 and resets AppState after the next frame; OK of any other type changes
    // nothing. Shown only while the visit of the submission is still current.
    void _showAlert(AlertType type, const QString &text);

    // True when the review map's driverId is absent, null or "".
    bool driverIdMissing() const;
    // Registers the driver of the review map: the new id (also stored in the review map
    // and, silently, in the visit's driver map), or nullopt after an error alert, or when
    // the page is gone. Call only from onSubmit().
    QCoro::Task<std::optional<QString>> createDriver();

    // The window the page is shown in, if any.
    QQuickWindow *window() const;
    // Marks the review map for a rebuild and tells the view.
    void invalidate();

private:
    // The chain after an accepted movement marks the page accepted and shows its alert.
    friend class AfterAcceptance;

    QCoro::Task<> runSubmission();
    void markAccepted();

    QPointer<AppState> _appState;
    QMetaObject::Connection _connection;
    mutable QJsonObject _reviewMap;
    mutable bool _dirty = true;
    bool _busy = false;
    bool _accepted = false;
    bool _alertShown = false;
    quint64 _submissionGeneration = 0;
};
