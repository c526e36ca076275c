// A screen under test in a real offscreen window: taps, waits until an item shows or
// goes, texts found by name or by content, and the kiosk's shared singletons put back.
#pragma once

#include "clock.h"
#include "quick_harness.h"

#include <QPointF>
#include <QSize>
#include <QString>
#include <optional>

// Puts the singletons back once the rig's window is gone, so nothing on screen reacts.
// Holds the clock of the touch guard, which moves only with the rig's taps.
struct ScreenRigReset
{
    ScreenRigReset();
    ~ScreenRigReset();
    ManualClock tapClock;
};

class ScreenRig : private ScreenRigReset
{
public:
    ScreenRig();
    // Closes every layer; once the window is gone the singletons are put back
    // (resetSingletons).
    ~ScreenRig();
    ScreenRig(const ScreenRig &) = delete;
    ScreenRig &operator=(const ScreenRig &) = delete;

    QuickHarness h;
    // The touch guard's clock: it moves by the settle time before every tap of the rig.
    using ScreenRigReset::tapClock;

    // An item from QML text (QtQuick, QtQuick.Controls and Kiosk imported) in a window of
    // size, once a frame is drawn; nullptr when it does not load (see h.errors()).
    QQuickItem *loadItem(const QByteArray &qml, QSize size = {1600, 900});
    // A window (the kiosk's Main.qml by default), true once it is exposed and drawn.
    bool loadWindow(QSize size = {1600, 900}, const QUrl &url = QUrl(QStringLiteral("qrc:/Kiosk/Main.qml")));

    QQuickWindow *window() const { return h.window(); }
    QQuickItem *find(const QString &objectName) const { return h.find(objectName); }
    // The named item below under (a row's own label, a field's input).
    static QQuickItem *below(QQuickItem *under, const QString &objectName);

    // Taps the centre of the item as a finger would; false (with a warning) when there is
    // no such item. Every tap of the rig is a deliberate one: it comes once what the last
    // tap brought on screen has settled (the touch guard's clock moves on by its settle
    // time first).
    bool tap(QQuickItem *item);
    bool tap(const QString &objectName);
    void tapAt(QPointF scenePoint);
    // A quick tap: ms after the one before on the touch guard's clock.
    void tapAfter(qint64 ms, QPointF scenePoint);
    // Lets what is on screen settle for the touch guard, before a test's own presses.
    void settleTaps();

    QPointF centreOf(const QString &objectName) const;

    // Waits until a visible item of that name exists, then for a drawn frame.
    bool shows(const QString &objectName, int timeoutMs = 3000);
    // Waits until no item of that name exists.
    bool gone(const QString &objectName, int timeoutMs = 3000);

    // The "text" property of the named item; empty when there is none.
    QString text(const QString &objectName) const;
    // The first visible item whose "text" is exactly text; nullptr when none shows it.
    QQuickItem *findText(const QString &text) const;
    // Waits until a visible item shows exactly text.
    bool showsText(const QString &text, int timeoutMs = 3000);

    // The opening of a window test (its initTestCase()): the kiosk's fonts installed, the
    // translations loaded and, when given, toasts that last toastMs (so one case's toasts
    // do not stand in the next one's screenshots). False when the translations do not load.
    static bool startCase(std::optional<int> toastMs = std::nullopt);

    // The singletons every screen shares, back at their start: no layer open, no busy
    // overlay, AppState fresh on page 0 without a terminal, a fresh administrator PIN
    // guard over a temporary folder and the system clock. Call it in cleanup() of tests that
    // touch them.
    static void resetSingletons();
};
