// The kiosk controls: a small dialog for staff, reached through the administrator PIN,
// that lists the staff actions. The actions are data; a further one is one more entry.
#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <functional>

struct AdminAction
{
    QString icon; // a Material icon glyph
    QString label;
    QString description;
    bool destructive = false; // drawn in the accent red
    // Runs with the context given to showAdminMenu, after the dialog has closed.
    std::function<void(QObject *context)> onSelected;
};

// The staff actions, in the order shown; made on first use, never changed.
const QList<AdminAction> &kAdminActions();

namespace AdminMenu {
inline const QUrl viewUrl = QUrl(QStringLiteral("qrc:/Kiosk/widgets/AdminMenu.qml"));
inline constexpr const char *title = "Kiosk controls";

// What the view shows of each action: {icon, label, description, destructive}.
QVariantList rows();
} // namespace AdminMenu

// Opens the kiosk controls over context and completes when the dialog has closed (and a
// chosen action has run).
QCoro::Task<> showAdminMenu(QObject *context);
