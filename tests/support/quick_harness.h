// Offscreen Qt Quick harness: loads the kiosk's QML module into a real window.
#pragma once

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QUrl>
#include <memory>

class QuickHarness
{
public:
    QuickHarness();
    ~QuickHarness();

    QQmlEngine &engine() { return *_engine; }

    // Loads a Window (Main.qml by default) and shows it at size.
    QQuickWindow *loadWindow(const QUrl &url = QUrl(QStringLiteral("qrc:/Kiosk/Main.qml")), QSize size = {1600, 900});

    // Creates an item from QML text (imports of QtQuick and Kiosk are added) inside a
    // window of the given size.
    QQuickItem *loadItem(const QByteArray &qml, QSize size = {1600, 900});

    // The first object below the window or item with that objectName.
    template <typename T = QQuickItem>
    T *find(const QString &objectName) const
    {
        if (_window)
            if (T *found = _window->findChild<T *>(objectName))
                return found;
        // An item made by loadItem, or by a Repeater or Loader, is a visual child only.
        return _window ? findVisual<T>(_window->contentItem(), objectName) : nullptr;
    }

    QQuickWindow *window() const { return _window; }
    QString errors() const { return _errors; }

    // Waits until the window has drawn a frame (true) or timeoutMs passed.
    bool waitForFrame(int timeoutMs = 3000);
    QImage grab();

private:
    template <typename T>
    static T *findVisual(QQuickItem *item, const QString &objectName)
    {
        if (!item)
            return nullptr;
        if (item->objectName() == objectName)
            if (T *self = qobject_cast<T *>(item))
                return self;
        if (T *found = item->findChild<T *>(objectName, Qt::FindDirectChildrenOnly))
            return found;
        for (QQuickItem *child : item->childItems())
            if (T *found = findVisual<T>(child, objectName))
                return found;
        return nullptr;
    }

    std::unique_ptr<QQmlEngine> _engine;
    QQuickWindow *_window = nullptr;
    std::unique_ptr<QQuickWindow> _ownedWindow;
    QObject *_root = nullptr;
    QString _errors;
};
