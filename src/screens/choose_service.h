// The service chooser, page 0: the three service tiles and the step line, and on every
// new chooser the refresh of the reference lists, the terminal from the PC's position and
// the update check. Registration, reprint and gate scanning join in its own place.
#pragma once

#include "app_state.h"
#include "clock.h"
#include "visit_codes.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <qqmlintegration.h>

class AppUpdateService;

// Fetches the seven reference lists one after the other, then stores them in state in
// their fixed order; a failed or malformed answer ends the run, the lists stored before it
// keep their new content. It writes only into state, so it may outlive the chooser.
QCoro::Task<> refreshReferenceLists(QPointer<AppState> state);

// Sets state's terminal to the site nearest to the PC's position; no position, a failure
// or a position that gives no site leave the terminal as it was.
QCoro::Task<> detectTerminal(QPointer<AppState> state);

class ChooseServiceState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The state observed; the application's own unless a test gives another.
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(QStringList serviceLabels READ serviceLabels CONSTANT)
    Q_PROPERTY(QString chosenLabel READ chosenLabel NOTIFY chosenLabelChanged)
    // What the chooser shows in its place: the tiles, driver registration or reprint.
    Q_PROPERTY(View view READ view NOTIFY viewChanged)
    // Gate scanning listens only while this is true.
    Q_PROPERTY(bool tilesShown READ tilesShown NOTIFY viewChanged)
    Q_PROPERTY(bool fetching READ fetching NOTIFY fetchingChanged)
    Q_PROPERTY(QString snackText READ snackText NOTIFY snackChanged)
    Q_PROPERTY(bool snackVisible READ snackVisible NOTIFY snackChanged)

public:
    enum class View { Tiles, Registration, Reprint };
    Q_ENUM(View)

    // The tiles' labels, in order: the movement type codes, shown as they stand and
    // stored as the movement type.
    static QStringList labels() { return movementTypeCodes(); }

    // A chosen tile starts its service this much later.
    static constexpr int submitDelayMs = 300;
    static constexpr int defaultSnackMs = 6000;
    static constexpr int restartNoticeMs = 3000;
    static constexpr int restartWaitMs = 2000;
    static constexpr int restartFailedMs = 12000;
    static constexpr int unavailableMs = 8000;
    static constexpr int checkFailedMs = 6000;

    static inline const QString restartingText = QStringLiteral("Update ready. Restarting to install ");
    static inline const QString restartFailedText =
        QStringLiteral("Update ready, but auto-restart failed. Please restart the app manually.");
    static inline const QString checkFailedText =
        QStringLiteral("Could not check for app updates. The installed version will keep running.");

    explicit ChooseServiceState(QObject *parent = nullptr);
    ~ChooseServiceState() override;

    // The clock of the tile delay, the snack bar and the restart wait (tests); nullptr
    // restores the system clock.
    static void setClock(Clock *clock);

    AppState *appState() const { return _appState; }
    void setAppState(AppState *state);
    QStringList serviceLabels() const { return labels(); }
    QString chosenLabel() const { return _chosenLabel; }
    View view() const;
    bool tilesShown() const { return view() == View::Tiles; }
    bool fetching() const { return _fetchRuns > 0; }
    QString snackText() const { return _snackText; }
    bool snackVisible() const { return _snackVisible; }

    // The chooser is on screen: detect the location, refresh the lists and, after the
    // first frame, check for an update. Once per chooser.
    Q_INVOKABLE void start();

    // A tile was tapped: it shows as chosen, and its service starts after the delay.
    Q_INVOKABLE void chooseService(const QString &label);
    // Starts the chosen service, or asks for one.
    Q_INVOKABLE void handleSubmit();

    QCoro::Task<> fetchAllConfigData();
    QCoro::Task<> _getCurrentLocation();
    QCoro::Task<> _checkForAppUpdate();
    Q_INVOKABLE void _showUpdateSnackBar(const QString &text, int durationMs = defaultSnackMs);

    Q_INVOKABLE void _showDriverRegistration();
    Q_INVOKABLE void _hideDriverRegistration();
    Q_INVOKABLE void _showPrintReceipts();
    Q_INVOKABLE void _hidePrintReceipts();

Q_SIGNALS:
    void appStateChanged();
    void chosenLabelChanged();
    void viewChanged();
    void fetchingChanged();
    void snackChanged();
    // The chosen service starts: the view runs the router's continue action.
    void continueRequested();

private:
    Clock *clock() const;
    void setView(bool registration, bool reprint);
    void onStateReset();
    void hideSnackBar();
    // Restarts for an update are allowed only while the tiles show and no service was chosen.
    void updateRestartAllowed();

    QPointer<AppState> _appState;
    QMetaObject::Connection _resetConnection;
    QPointer<AppUpdateService> _updateService;
    QString _chosenLabel;
    bool _registration = false;
    bool _reprint = false;
    bool _started = false;
    // The start's own fetch, which waits for the first frame, has begun.
    bool _firstFetchBegun = false;
    bool _continued = false;
    bool _allowingRestart = false;
    int _fetchRuns = 0;
    QString _snackText;
    bool _snackVisible = false;
    Clock::TimerId _snackTimer = 0;
};
