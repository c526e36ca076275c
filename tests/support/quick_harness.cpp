// Offscreen Qt Quick harness.
#include "quick_harness.h"

#include <QPointer>
#include <QQmlComponent>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(KioskPlugin)

QuickHarness::QuickHarness() : _engine(std::make_unique<QQmlEngine>())
{
    // The module's qmldir sits at qrc:/Kiosk: files outside the module's root folder find
    // the QML types of the other folders only through this import path.
    _engine->addImportPath(QStringLiteral("qrc:/"));
}

namespace {
void collectImages(QQuickItem *item, QList<QPointer<QQuickItem>> &out)
{
    if (!item)
        return;
    if (item->inherits("QQuickImageBase"))
        out.append(item);
    for (QQuickItem *child : item->childItems())
        collectImages(child, out);
}
} // namespace

QuickHarness::~QuickHarness()
{
    // The software scene graph frees an image's texture only in a frame drawn after the
    // image item is gone, not when the window goes: the images go first, then the window
    // draws once more.
    if (_window) {
        QList<QPointer<QQuickItem>> images;
        collectImages(_window->contentItem(), images);
        for (const QPointer<QQuickItem> &image : images)
            delete image.data();
        if (!images.isEmpty())
            waitForFrame(500);
    }
    delete _root;
    _ownedWindow.reset();
}

QQuickWindow *QuickHarness::loadWindow(const QUrl &url, QSize size)
{
    QQmlComponent component(_engine.get(), url);
    _root = component.create();
    if (!_root) {
        _errors = component.errorString();
        qWarning().noquote() << "QML errors:" << _errors;
        return nullptr;
    }
    _window = qobject_cast<QQuickWindow *>(_root);
    if (_window) {
        _window->resize(size);
        _window->show();
    }
    return _window;
}

QQuickItem *QuickHarness::loadItem(const QByteArray &qml, QSize size)
{
    _ownedWindow = std::make_unique<QQuickWindow>();
    _window = _ownedWindow.get();
    _window->resize(size);
    QQmlComponent component(_engine.get());
    component.setData("import QtQuick\nimport QtQuick.Controls\nimport Kiosk\n" + qml, QUrl("qrc:/test/Item.qml"));
    _root = component.create();
    auto *item = qobject_cast<QQuickItem *>(_root);
    if (!item) {
        _errors = component.errorString();
        qWarning().noquote() << "QML errors:" << _errors;
        delete _root;
        _root = nullptr;
        return nullptr;
    }
    item->setParentItem(_window->contentItem());
    _window->show();
    return item;
}

bool QuickHarness::waitForFrame(int timeoutMs)
{
    if (!_window)
        return false;
    QSignalSpy spy(_window, &QQuickWindow::frameSwapped);
    _window->update();
    return spy.wait(timeoutMs);
}

QImage QuickHarness::grab() { return _window ? _window->grabWindow() : QImage(); }
