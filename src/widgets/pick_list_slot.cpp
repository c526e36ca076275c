// The pick-list layer of one field or pill.
#include "pick_list_slot.h"

#include "dialog_host.h"

// Keeps at most one dialog-host layer open for its owner, with _layerId as the whole open state.
// open() stores the id the host returns, and both ways of closing set it back to 0 before
// openChanged goes out, so handlers already see the list as shut.
PickListSlot::PickListSlot(QObject *parent) : QObject(parent)
{
    connect(DialogHost::instance(), &DialogHost::closed, this, [this](int id) { _onHostClosed(id); });
}

PickListSlot::~PickListSlot()
{
    if (_layerId != 0)
        DialogHost::instance()->close(std::exchange(_layerId, 0));
}

void PickListSlot::componentComplete()
{
    // QObject emits destroyed before it deletes its children, so this slot still exists when
    // close() runs.
    if (QObject *owner = parent())
        connect(owner, &QObject::destroyed, this, &PickListSlot::close);
}

void PickListSlot::setComponent(QQmlComponent *component)
{
    if (_component == component)
        return;
    _component = component;
    Q_EMIT componentChanged();
}

void PickListSlot::setKeepsFocus(bool keeps)
{
    if (_keepsFocus == keeps)
        return;
    _keepsFocus = keeps;
    Q_EMIT keepsFocusChanged();
}

void PickListSlot::open()
{
    if (_layerId != 0 || !_component)
        return;
    DialogHost *host = DialogHost::instance();
    _layerId = _keepsFocus ? host->openBeside(_component, {}, DialogHost::PickListLayer)
                           : host->openComponent(_component, {}, DialogHost::PickListLayer);
    Q_EMIT openChanged();
}

void PickListSlot::close()
{
    if (_layerId == 0)
        return;
    // Forgotten first: the host's closed signal is then not taken for a close from elsewhere.
    const int id = std::exchange(_layerId, 0);
    Q_EMIT openChanged();
    DialogHost::instance()->close(id);
}

void PickListSlot::_onHostClosed(int id)
{
    // An id of 0 is turned away separately because it would equal the _layerId of a shut slot.
    if (id == 0 || id != _layerId)
        return;
    _layerId = 0;
    Q_EMIT openChanged();
    Q_EMIT closedByHost();
}
