// A screen under test in a real offscreen window: taps, waits until an item shows or
// goes, texts found by name or by content, and the kiosk's shared singletons put back.
#pragma once

#include "quick_harness.h"

#include <QPointF>
#include <QSize>
#include <QString>

// Puts the singletons back once the rig's window is gone, so nothing on screen reacts.
struct ScreenRigReset
{
    ~ScreenRigReset();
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
    // no such item.
    bool tap(QQuickItem *item);
    bool tap(const QString &objectName);
    void tapAt(QPointF scenePoint);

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

    // The singletons every screen shares, back at their start: no layer open, no busy
    // overlay, AppState fresh on page 0 without a terminal, a fresh administrator PIN
    // guard over a temporary folder and the system clock. Call it in cleanup() of tests that
    // touch them.
    static void resetSingletons();
};
