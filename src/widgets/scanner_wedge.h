// Tells the keystroke bursts of the QR scanner and the card reader (keyboard devices that
// end each read with Enter) from a person's typing by their timing, and hands scanner
// reads on whole. Characters are never consumed; only the Enter of an accepted read is.
#pragma once

#include "clock.h"

#include <QObject>
#include <QQuickItem>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qqmlintegration.h>

class QKeyEvent;

// The timing rules, fed one key event at a time; time and the idle timer come from the
// clock port.
class ScannerWedgeState
{
public:
    struct Limits
    {
        int maxAverageGapMs = 80; // largest mean gap between successive characters of a read
        int idleTimeoutMs = 1500; // silence after which a read without Enter is thrown away
        int minLength = 8;        // fewest characters of a read that is passed on
    };
    using OnScan = std::function<void(const QString &text)>;

    // A null clock takes the system clock.
    ScannerWedgeState(OnScan onScan, Limits limits, Clock *clock = nullptr);
    ~ScannerWedgeState();
    ScannerWedgeState(const ScannerWedgeState &) = delete;
    ScannerWedgeState &operator=(const ScannerWedgeState &) = delete;

    // True when the event is handled and must go no further: only the Enter of a read that
    // was passed on. Key releases, repeats and keys that are neither Enter nor printable
    // are left alone.
    bool onKey(const QKeyEvent *event);

    static bool isEnterKey(const QKeyEvent *event);
    static bool isPrintableKey(const QKeyEvent *event);

private:
    bool submit();
    void onIdleTimer();
    void abandon();
    void reset();
    void startIdleTimer(qint64 ms);

    OnScan _onScan;
    Limits _limits;
    Clock *_clock;
    // Context of the idle timer: it dies with the state.
    QObject _timerContext;
    QString _buffer;
    std::optional<qint64> _firstKeyAt; // monotonic ms
    std::optional<qint64> _lastKeyAt;
    qint64 _widestGapMs = 0;
    Clock::TimerId _idleTimer = 0;
};

// The invisible item that watches its window's hardware keys while it is on screen and
// emits scan() with each accepted read.
class ScannerWedge : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int maxAverageGap READ maxAverageGap WRITE setMaxAverageGap NOTIFY limitsChanged)
    Q_PROPERTY(int idleTimeout READ idleTimeout WRITE setIdleTimeout NOTIFY limitsChanged)
    Q_PROPERTY(int minLength READ minLength WRITE setMinLength NOTIFY limitsChanged)

public:
    explicit ScannerWedge(QQuickItem *parent = nullptr);
    ~ScannerWedge() override;

    // The clock of wedges made from now on (tests); nullptr restores the system clock.
    static void setClock(Clock *clock);

    int maxAverageGap() const { return _limits.maxAverageGapMs; }
    int idleTimeout() const { return _limits.idleTimeoutMs; }
    int minLength() const { return _limits.minLength; }
    // Changing a limit starts over with an empty read.
    void setMaxAverageGap(int ms);
    void setIdleTimeout(int ms);
    void setMinLength(int length);

Q_SIGNALS:
    // An accepted read, exactly as collected; emitted before its Enter is consumed.
    // Handlers must return at once.
    void scan(const QString &text);
    void limitsChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void rebuild();
    void hook(QQuickWindow *window);

    ScannerWedgeState::Limits _limits;
    std::unique_ptr<ScannerWedgeState> _state;
    QPointer<QQuickWindow> _window;
};
