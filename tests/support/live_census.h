// What a visit could leave behind in a kiosk that runs for days: the objects below the
// long-lived objects (the window, the engine, the application, the shared singletons),
// the items on the window, and the connections to those long-lived objects' signals.
// Single-shot timers still to fire are not counted.
#pragma once

#include <QList>
#include <QString>
#include <map>

class QObject;
class QQmlEngine;
class QQuickWindow;

struct LiveCensus
{
    qsizetype objects = 0;
    qsizetype items = 0;
    // The objects by class name, to tell what was left.
    std::map<QString, int> classes;
    // Receivers by "Class::signal(args)".
    std::map<QString, int> connections;

    // Counts after running the deferred deletes that are due.
    static LiveCensus take(QQuickWindow *window, QQmlEngine *engine);
    static QList<QObject *> longLived(QQuickWindow *window, QQmlEngine *engine);

    qsizetype connectionCount() const;
};
