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
        for (QObject *root : {_root, static_cast<QObject *>(_window)}) {
            if (!root)
                continue;
            if (root->objectName() == objectName)
                if (auto *self = qobject_cast<T *>(root))
                    return self;
            if (auto *found = root->findChild<T *>(objectName))
                return found;
        }
        // Items made by Repeaters and Loaders are reachable only through the visual tree.
        return _window ? qobject_cast<T *>(findInTree(_window->contentItem(), objectName)) : nullptr;
    }

    QQuickWindow *window() const { return _window; }
    QString errors() const { return _errors; }

    // Waits until the window has drawn a frame (true) or timeoutMs passed.
    bool waitForFrame(int timeoutMs = 3000);
    QImage grab();

private:
    static QObject *findInTree(QQuickItem *item, const QString &objectName);

    std::unique_ptr<QQmlEngine> _engine;
    QQuickWindow *_window = nullptr;
    std::unique_ptr<QQuickWindow> _ownedWindow;
    QObject *_root = nullptr;
    QString _errors;
};
