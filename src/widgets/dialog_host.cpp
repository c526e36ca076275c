// Host of the in-canvas layers.
#include "dialog_host.h"

#include "one_shot.h"
#include "touch_guard.h"

#include <QCoroSignal>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

// Keeps the open layers as a list model sorted by layer number, so the last entry is the topmost
// one. Opening inserts an entry and remembers the focused item; the item built for it is reported
// back through itemReady(), which arms the touch guard and gives it focus. Closing removes the
// entry, restores focus and emits closed() with the result, which is what a coroutine in waitFor()
// resumes on. Ids, not rows, identify a layer, because rows shift as others open and close.
DialogHost::DialogHost(QObject *parent) : QAbstractListModel(parent) {}

DialogHost *DialogHost::instance()
{
    static DialogHost *h = [] {
        auto *host = new DialogHost(nullptr);
        // The host has no parent, so without this the QML engine could take ownership and delete
        // an object that C++ still uses.
        QQmlEngine::setObjectOwnership(host, QQmlEngine::CppOwnership);
        return host;
    }();
    return h;
}

int DialogHost::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant DialogHost::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const Entry &e = _entries[size_t(index.row())];
    switch (role) {
    case IdRole:
        return e.id;
    case SourceRole:
        return e.source;
    case ComponentRole:
        return QVariant::fromValue(e.component.data());
    case PropertiesRole: {
        QVariantMap p = e.properties;
        // Added to a copy, replacing any entry of the same name, so the view learns which id to
        // close.
        p.insert("dialogId", e.id);
        return p;
    }
    case LayerRole:
        return e.layer;
    }
    return {};
}

QHash<int, QByteArray> DialogHost::roleNames() const
{
    return {{IdRole, "dialogId"},
            {SourceRole, "source"},
            {ComponentRole, "component"},
            {PropertiesRole, "properties"},
            {LayerRole, "layer"}};
}

int DialogHost::insert(Entry entry)
{
    // Taken before the row is inserted, since showing the new layer may move the focus.
    if (auto *focused = qobject_cast<QQuickItem *>(QGuiApplication::focusObject()))
        entry.previousFocus = focused;
    size_t row = 0;
    // A new entry goes after those of its own or a lower layer: with layers 1, 1, 3 open, another
    // 1 lands at row 2, below the 3.
    while (row < _entries.size() && _entries[row].layer <= entry.layer)
        ++row;
    beginInsertRows({}, int(row), int(row));
    _entries.insert(_entries.begin() + qsizetype(row), std::move(entry));
    endInsertRows();
    // Read before the signals go out, as a slot may open or close layers and shift the rows.
    const int id = _entries[row].id;
    Q_EMIT countChanged();
    Q_EMIT opened(id);
    return id;
}

int DialogHost::open(const QUrl &source, const QVariantMap &properties, int layer)
{
    return insert(Entry{_nextId++, source, nullptr, properties, layer, nullptr, nullptr});
}

int DialogHost::openComponent(QQmlComponent *component, const QVariantMap &properties, int layer)
{
    return insert(Entry{_nextId++, QUrl(), component, properties, layer, nullptr, nullptr});
}

int DialogHost::openBeside(QQmlComponent *component, const QVariantMap &properties, int layer)
{
    return insert(Entry{_nextId++, QUrl(), component, properties, layer, nullptr, nullptr, false});
}

void DialogHost::close(int id, const QVariant &result)
{
    for (size_t row = 0; row < _entries.size(); ++row) {
        if (_entries[row].id != id)
            continue;
        const bool wasTop = row + 1 == _entries.size() && _entries[row].takesFocus;
        // This and the covered item below are copied out first, because erasing the row destroys
        // the entry that holds them.
        QPointer<QQuickItem> previous = _entries[row].previousFocus;
        // What the dialog covered shows again: a second tap on its button must not land there.
        // A pick list is the exception: the tap beside it that closes it goes on to what lies
        // there (Continue continues in one tap), and that page never stopped showing.
        const Entry &closing = _entries[row];
        QPointer<QQuickItem> under =
            closing.takesFocus && closing.layer != PickListLayer && closing.item && closing.item->parentItem()
                ? closing.item->parentItem()->parentItem()
                : nullptr;
        beginRemoveRows({}, int(row), int(row));
        _entries.erase(_entries.begin() + qsizetype(row));
        endRemoveRows();
        Q_EMIT countChanged();
        // Closing a layer beneath another leaves the focus alone, as it belongs to the one above.
        if (wasTop) {
            // Focus goes back to where it was when this layer opened, or to the
            // layer now on top.
            if (previous && previous->isVisible())
                previous->forceActiveFocus();
            else if (!_entries.empty() && _entries.back().item && _entries.back().takesFocus)
                _entries.back().item->forceActiveFocus();
        }
        if (under)
            TouchGuard::instance()->shown(under);
        // Emitted last, when the row is gone and focus is settled, so a slot already sees isOpen()
        // as false and may open another layer. An unknown or already closed id emits nothing.
        Q_EMIT closed(id, result);
        return;
    }
}

void DialogHost::closeAll()
{
    // The last entry is looked up anew each time, so a layer opened by a slot of closed() is
    // closed as well.
    while (!_entries.empty())
        close(_entries.back().id);
}

bool DialogHost::isOpen(int id) const
{
    for (const Entry &e : _entries)
        if (e.id == id)
            return true;
    return false;
}

int DialogHost::topId() const
{
    return _entries.empty() ? 0 : _entries.back().id;
}

void DialogHost::itemReady(int id, QQuickItem *item)
{
    for (Entry &e : _entries) {
        if (e.id != id)
            continue;
        e.item = item;
        if (item && e.takesFocus)
            TouchGuard::instance()->shown(item);
        // An item that becomes ready beneath another layer must not pull the focus away from the
        // top one.
        if (item && topId() == id && e.takesFocus)
            item->forceActiveFocus();
        return;
    }
}

QCoro::Task<QVariant> DialogHost::exec(QUrl source, QVariantMap properties, int layer)
{
    const int id = open(source, properties, layer);
    co_return co_await waitFor(id);
}

QCoro::Task<QVariant> DialogHost::waitFor(int id)
{
    // A layer already closed will not emit closed() again, so waiting for it would never end.
    if (!isOpen(id))
        co_return QVariant();
    // Not a wait on closed() itself: QCoro queues one resumption per emission, and a
    // closeAll() closes several layers in one turn, which would resume an ended wait.
    OneShot shot;
    QVariant answer;
    // The shot is the receiver, so the connection ends with this coroutine's locals, which the
    // lambda captures by reference.
    connect(this, &DialogHost::closed, &shot, [&shot, &answer, id](int closedId, const QVariant &result) {
        if (closedId != id || shot.finished())
            return;
        // Stored before finish(), so the answer is in place by the time the wait resumes.
        answer = result;
        shot.finish(true);
    });
    co_await shot.wait();
    co_return answer;
}
