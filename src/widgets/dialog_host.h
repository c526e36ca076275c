// Host of the in-canvas layers (dialogs, pick lists, PIN pads, notices): items inside
// the scaled canvas, stacked in a fixed layer order. Opening a layer moves focus into
// it; closing gives focus back to where it was.
#pragma once

#include <QAbstractListModel>
#include <QCoroTask>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqml.h>
#include <qqmlintegration.h>

#include <QQmlComponent>
#include <QQuickItem>

class QQmlEngine;
class QJSEngine;

class DialogHost : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // Layers from bottom to top. A page layer covers the whole frame, top bar included,
    // with a page of its own (the reprint's receipt page); dialogs open above it.
    enum Layer { PageLayer = 50, DialogLayer = 100, PickListLayer = 200, PinLayer = 300, NoticeLayer = 400 };
    Q_ENUM(Layer)

    enum Role { IdRole = Qt::UserRole + 1, SourceRole, ComponentRole, PropertiesRole, LayerRole };

    explicit DialogHost(QObject *parent = nullptr);
    static DialogHost *instance();
    static DialogHost *create(QQmlEngine *, QJSEngine *) { return instance(); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_entries.size()); }

    // Opens a layer showing the QML file at source (or a component) with properties;
    // the item also gets "dialogId". Returns that id.
    Q_INVOKABLE int open(const QUrl &source, const QVariantMap &properties = {}, int layer = DialogLayer);
    Q_INVOKABLE int openComponent(QQmlComponent *component, const QVariantMap &properties = {},
                                  int layer = DialogLayer);
    // Opens a layer that leaves the keyboard focus where it is, and gives none back when
    // it closes: a pick list under a field that the driver goes on typing into.
    Q_INVOKABLE int openBeside(QQmlComponent *component, const QVariantMap &properties = {}, int layer = PickListLayer);
    // Closes a layer with its answer. Closing an id that is not open does nothing.
    Q_INVOKABLE void close(int id, const QVariant &result = QVariant());
    Q_INVOKABLE void closeAll();
    Q_INVOKABLE bool isOpen(int id) const;
    // The id of the top layer, or 0.
    Q_INVOKABLE int topId() const;

    // Opens a layer and waits for its answer.
    QCoro::Task<QVariant> exec(QUrl source, QVariantMap properties = {}, int layer = DialogLayer);
    // Waits for the answer of an open layer (at once, null, when it is not open).
    QCoro::Task<QVariant> waitFor(int id);

    // Called by the view when a layer's item is ready: focus moves into it.
    Q_INVOKABLE void itemReady(int id, QQuickItem *item);

Q_SIGNALS:
    void countChanged();
    void opened(int id);
    void closed(int id, const QVariant &result);

private:
    struct Entry
    {
        int id;
        QUrl source;
        QPointer<QQmlComponent> component;
        QVariantMap properties;
        int layer;
        QPointer<QQuickItem> previousFocus;
        QPointer<QQuickItem> item;
        bool takesFocus = true;
    };
    int insert(Entry entry);

    std::vector<Entry> _entries; // sorted by layer, then by opening order
    int _nextId = 1;
};

// QML's DialogHost is the one instance: Qt 6.4 would construct a second one itself for a
// singleton type that has a public default constructor.
struct DialogHostSingleton
{
    Q_GADGET
    QML_FOREIGN(DialogHost)
    QML_NAMED_ELEMENT(DialogHost)
    QML_SINGLETON

public:
    static DialogHost *create(QQmlEngine *, QJSEngine *) { return DialogHost::instance(); }
};
