// Keeps a Flickable's content where it is on screen when the Flickable grows or its
// content shrinks (the keyboard going down, a list closing): the missing room is added at
// the end instead of the content being pulled back, and given up as the driver scrolls back.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>

class ScrollRoom : public QObject
{
    Q_OBJECT

public:
    // The keeper of the flickable, made on first use; it lives as long as the flickable.
    static ScrollRoom *of(QQuickItem *flickable);

    // The room added at the end now, in the flickable's own pixels.
    double extra() const { return _extra; }

private Q_SLOTS:
    void update();
    void onBottomMarginChanged();

private:
    explicit ScrollRoom(QQuickItem *flickable);

    QPointer<QQuickItem> _flick;
    double _base = 0;  // the bottom margin the page gave
    double _extra = 0; // what this keeper added to it
    bool _writing = false;
};
