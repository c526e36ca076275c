// The top bar of the home page: logo, version with the update phase, the visit's
// equipment and service, language, terminal and Reset. The logo's double tap (kiosk
// controls) and the terminal item (terminal selector) sit behind the administrator PIN.
#pragma once

#include "app_state.h"
#include "app_update_service.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <qqmlintegration.h>

class NavbarState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The state read; the application's own unless a test gives another.
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(QString versionValue READ versionValue NOTIFY versionChanged)
    Q_PROPERTY(bool equipmentShown READ equipmentShown NOTIFY itemsChanged)
    Q_PROPERTY(bool serviceShown READ serviceShown NOTIFY itemsChanged)
    Q_PROPERTY(int preferredHeight READ preferredHeight CONSTANT)

public:
    static constexpr int barHeight = 90;
    static inline const QString unavailablePhaseText = QStringLiteral("Updates unavailable");
    static inline const QUrl terminalSelectorUrl = QUrl(QStringLiteral("qrc:/Kiosk/screens/TerminalSelector.qml"));

    explicit NavbarState(QObject *parent = nullptr);

    // The text after the version for a phase of the update service.
    static QString phaseText(AppUpdatePhase phase, const QString &currentPatchLabel, const QString &nextPatchLabel);
    // The version item's value: the version, and " - " with the phase text when it has one.
    static QString versionValueFor(const QString &phaseText);
    // The terminal selector's rows, {name, icon}, in the order of the terminal sites.
    static QVariantList terminalRows();

    AppState *appState() const { return _appState; }
    void setAppState(AppState *state);
    QString versionValue() const;
    bool equipmentShown() const;
    bool serviceShown() const;
    int preferredHeight() const { return barHeight; }

    // The logo's double tap: the kiosk controls behind the PIN.
    Q_INVOKABLE void openKioskControls();
    // The terminal item's tap: the terminal selector behind the PIN.
    Q_INVOKABLE void openTerminalChange();
    // Reset: asks first; its "Reset" runs resetVisit.
    Q_INVOKABLE void confirmReset();
    // The chooser shows first; the visit is cleared after the frame that shows it.
    Q_INVOKABLE void resetVisit();

    // Opens a PIN dialog; true when it closed on the right PIN.
    QCoro::Task<bool> _showPinDialog(QString title, QString subtitle);
    QCoro::Task<> _showTerminalSelector();

Q_SIGNALS:
    void appStateChanged();
    void versionChanged();
    void itemsChanged();

private:
    QCoro::Task<> runKioskControls();
    QCoro::Task<> runTerminalChange();

    QPointer<AppState> _appState;
    QMetaObject::Connection _stateConnection;
    QPointer<AppUpdateService> _updateService;
};
