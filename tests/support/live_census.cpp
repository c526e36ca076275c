// Counts what lives below and on the kiosk's long-lived objects.
#include "live_census.h"

#include "after_acceptance.h"
#include "app_state.h"
#include "app_update_service.h"
#include "custom_alert.h"
#include "dialog_host.h"
#include "gate_pass_controller.h"
#include "loading_overlay.h"
#include "pin_dialog.h"
#include "portpass_gate_controller.h"
#include "translations.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {
// The items of a visual tree: an item made by a Loader or a Repeater may be a visual
// child only.
qsizetype itemsBelow(const QQuickItem *item)
{
    qsizetype n = 0;
    if (item)
        for (const QQuickItem *child : item->childItems())
            n += 1 + itemsBelow(child);
    return n;
}

// receivers() is protected: a class derived from QObject may name it, and the member
// pointer it names calls it on any object.
struct ReceiverCount : QObject
{
    static int of(const QObject *o, const QMetaMethod &signal)
    {
        constexpr auto receivers = &ReceiverCount::receivers;
        const QByteArray code = QByteArray::number(QSIGNAL_CODE) + signal.methodSignature();
        return (o->*receivers)(code.constData());
    }
};
} // namespace

QList<QObject *> LiveCensus::longLived(QQuickWindow *window, QQmlEngine *engine)
{
    return {window,
            engine,
            QCoreApplication::instance(),
            AppState::instance(),
            LoadingOverlay::instance(),
            DialogHost::instance(),
            Translations::instance(),
            AfterAcceptance::instance(),
            Alerts::instance(),
            AppUpdateService::instance(),
            &PortPassGateController::instance(),
            &GatePassController::instance(),
            &AdminPinGuard::instance()};
}

LiveCensus LiveCensus::take(QQuickWindow *window, QQmlEngine *engine)
{
    // What the last visit let go goes first: deleteLater (a deferred delete may post
    // another), and what only the script heap still held.
    if (engine)
        engine->collectGarbage();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    LiveCensus c;
    c.items = window ? itemsBelow(window->contentItem()) : 0;
    for (const QObject *o : longLived(window, engine)) {
        if (!o)
            continue;
        for (const QObject *child : o->findChildren<QObject *>()) {
            // A single-shot timer still to fire (a frame's fallback, a toast's end) goes by
            // itself; counting it would only say when the census ran.
            if (child->inherits("QSingleShotTimer"))
                continue;
            ++c.objects;
            ++c.classes[QString::fromLatin1(child->metaObject()->className())];
        }
        const QMetaObject *mo = o->metaObject();
        for (int i = 0; i < mo->methodCount(); ++i)
            if (mo->method(i).methodType() == QMetaMethod::Signal)
                if (const int n = ReceiverCount::of(o, mo->method(i)))
                    c.connections[QString::fromLatin1(mo->className()) + QStringLiteral("::") +
                                  QString::fromLatin1(mo->method(i).methodSignature())] += n;
    }
    return c;
}

qsizetype LiveCensus::connectionCount() const
{
    qsizetype n = 0;
    for (const auto &[signal, count] : connections)
        n += count;
    return n;
}
