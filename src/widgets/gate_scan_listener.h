// Gate scanning on the service chooser: at a scanning terminal it routes scanner reads to
// the gate-pass and port-pass controllers and shows their answers as a notice over the
// whole screen, which clears itself after a while or when the driver presses "OK".
#pragma once

#include "app_state.h"
#include "clock.h"
#include "gate_messages.h"
#include "gate_notice.h"
#include "gate_pass_controller.h"
#include "portpass_gate_controller.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <optional>
#include <qqmlintegration.h>

// The notice of a gate-pass answer; without a direction, that of the kiosk's role.
GateNotice noticeForGatePass(const GatePassOutcome &outcome, std::optional<GateDirection> direction = std::nullopt);
// The notice of a card tap.
GateNotice noticeForPortPass(const PortPassGateOutcome &outcome, GateDirection direction);

class GateScanListenerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The state observed; the application's own unless a test gives another.
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    // Scanning enabled and the controllers connected.
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    Q_PROPERTY(bool hasNotice READ hasNotice NOTIFY noticeChanged)
    Q_PROPERTY(GateNotice notice READ notice NOTIFY noticeChanged)
    // The terminal as the gate-pass controller has it.
    Q_PROPERTY(QString terminal READ terminal NOTIFY terminalChanged)
    // The port-pass controller's arm, "none" without one.
    Q_PROPERTY(QString armLabel READ armLabel NOTIFY armLabelChanged)
    Q_PROPERTY(QString identity READ identity NOTIFY identityChanged)
    // The item the notice is shown in: the nearest overlay above the listener.
    Q_PROPERTY(QQuickItem *overlay READ overlay NOTIFY overlayChanged)

public:
    static constexpr int noticeMs = 10000;
    static constexpr int messageFontSize = 30;

    explicit GateScanListenerState(QObject *parent = nullptr);
    ~GateScanListenerState() override;

    // The clock of the notice timer (tests); nullptr restores the system clock.
    static void setClock(Clock *clock);

    // Terminals (lower case) where gate scanning works, from the build.
    static QStringList scanningTerminals();
    // The terminal, trimmed and lower-cased, is a scanning terminal.
    static bool isScanningTerminal(const QString &terminal);

    AppState *appState() const { return _appState; }
    void setAppState(AppState *state);
    bool scanning() const { return _scanning; }
    bool hasNotice() const { return _notice.has_value(); }
    GateNotice notice() const { return _notice.value_or(GateNotice()); }
    QString terminal() const { return _gatePass->terminal(); }
    QString armLabel() const;
    QString identity() const;
    QQuickItem *overlay() const { return _overlay; }

    // The listener item is on screen: follow the state, and after the first frame find the
    // overlay above listener to show notices in. Once.
    Q_INVOKABLE void start(QQuickItem *listener);

    // One scanner read.
    Q_INVOKABLE void handleScan(const QString &text);
    // The driver's "OK" (or a tap on the card), and the end of the notice's time.
    Q_INVOKABLE void clearAck();

    void handleResult(const GatePassOutcome &outcome);
    void handlePortPassResult(const PortPassGateOutcome &outcome);
    void showBarrierFailure(const BarrierResult &result);

Q_SIGNALS:
    void appStateChanged();
    void scanningChanged();
    void noticeChanged();
    void terminalChanged();
    void armLabelChanged();
    void identityChanged();
    void overlayChanged();

private:
    void onStateChanged();
    void attach();
    void detach(bool refresh = true);
    void show(const GateNotice &notice);
    void insertOverlay();
    Clock *clock() const;

    QPointer<AppState> _appState;
    QMetaObject::Connection _stateConnection;
    QPointer<GatePassController> _gatePass;
    QPointer<PortPassGateController> _portPass;
    QPointer<QQuickItem> _listener;
    QPointer<QQuickItem> _overlay;
    std::optional<GateNotice> _notice;
    Clock::TimerId _noticeTimer = 0;
    bool _scanning = false;
    bool _started = false;
    bool _ended = false;
};
