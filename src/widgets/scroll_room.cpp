// Keeps a Flickable's content in place when the view grows or the content shrinks.
#include "scroll_room.h"

#include <QMetaMethod>
#include <algorithm>
#include <cmath>

namespace {
double number(QObject *o, const char *name)
{
    return o->property(name).toDouble();
}
} // namespace

ScrollRoom *ScrollRoom::of(QQuickItem *flickable)
{
    if (!flickable || !flickable->inherits("QQuickFlickable"))
        return nullptr;
    if (auto *room = flickable->findChild<ScrollRoom *>(QString(), Qt::FindDirectChildrenOnly))
        return room;
    return new ScrollRoom(flickable);
}

ScrollRoom::ScrollRoom(QQuickItem *flickable) : QObject(flickable), _flick(flickable)
{
    _base = number(flickable, "bottomMargin");
    const QMetaMethod onChange = metaObject()->method(metaObject()->indexOfMethod("update()"));
    const QMetaObject *mo = flickable->metaObject();
    // The height is announced before the flickable pulls its content back into bounds, so
    // the room is there in time.
    for (const char *signal : {"heightChanged()", "contentYChanged()", "contentHeightChanged()", "originYChanged()"}) {
        const int index = mo->indexOfSignal(signal);
        if (index >= 0)
            connect(flickable, mo->method(index), this, onChange);
    }
    const int margin = mo->indexOfSignal("bottomMarginChanged()");
    if (margin >= 0)
        connect(flickable, mo->method(margin), this,
                metaObject()->method(metaObject()->indexOfMethod("onBottomMarginChanged()")));
}

void ScrollRoom::onBottomMarginChanged()
{
    if (_writing || !_flick)
        return;
    // The page set a margin of its own in place of ours: that is the base from now on.
    _base = number(_flick, "bottomMargin");
    _extra = 0;
    update();
}

void ScrollRoom::update()
{
    if (!_flick || _writing)
        return;
    const double originY = number(_flick, "originY");
    const double minY = originY - number(_flick, "topMargin");
    const double end = originY + number(_flick, "contentHeight") + _base; // where the content ends
    const double contentY = number(_flick, "contentY");
    // Room only while the view reaches past the end; then exactly up to the view's bottom.
    const double extra = contentY > std::max(minY, end - _flick->height()) ? contentY + _flick->height() - end : 0;
    if (std::abs(extra - _extra) < 0.01)
        return;
    _extra = extra;
    _writing = true;
    _flick->setProperty("bottomMargin", _base + _extra);
    _writing = false;
}
