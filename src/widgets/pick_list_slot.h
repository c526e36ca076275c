// The pick-list layer of one field or pill: opened and closed by its owner through the
// dialog host, a close from elsewhere (a reset closes every layer) reported, and the
// layer closed as soon as the owner starts to go, before the list's bindings lose it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlParserStatus>
#include <qqmlintegration.h>

class PickListSlot : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The list to show (a PickList).
    Q_PROPERTY(QQmlComponent *component READ component WRITE setComponent NOTIFY componentChanged)
    // True: the keyboard focus stays where it is (a field the driver goes on typing into);
    // false: the list takes it while open and gives it back when it closes.
    Q_PROPERTY(bool keepsFocus READ keepsFocus WRITE setKeepsFocus NOTIFY keepsFocusChanged)
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY openChanged)
    // The dialog host's id of the open layer, 0 while shut.
    Q_PROPERTY(int layerId READ layerId NOTIFY openChanged)

public:
    explicit PickListSlot(QObject *parent = nullptr);
    ~PickListSlot() override;

    QQmlComponent *component() const { return _component; }
    void setComponent(QQmlComponent *component);
    bool keepsFocus() const { return _keepsFocus; }
    void setKeepsFocus(bool keeps);
    bool isOpen() const { return _layerId != 0; }
    int layerId() const { return _layerId; }

    // Opens the list; nothing when it is open or there is no component.
    Q_INVOKABLE void open();
    // Closes the list; nothing when it is shut.
    Q_INVOKABLE void close();

    void classBegin() override {}
    // The owner is known now: its going closes the list.
    void componentComplete() override;

Q_SIGNALS:
    void componentChanged();
    void keepsFocusChanged();
    void openChanged();
    // The host closed the list, not close().
    void closedByHost();

private:
    void _onHostClosed(int id);

    QPointer<QQmlComponent> _component;
    bool _keepsFocus = false;
    int _layerId = 0;
};
