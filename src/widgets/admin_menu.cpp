// The kiosk controls.
#include "admin_menu.h"

#include "dialog_host.h"
#include "icons.h"
#include "launcher_restart.h"
#include "log.h"
#include "process_exit.h"

#include <QPointer>
#include <QVariantMap>

// Keeps the staff actions in one static list that serves both the rows shown and the handling of
// the answer. Opening the menu hands the rows to the dialog host, waits for the dialog to close
// and uses the result as an index into the same list, so rows and actions must keep the same
// order.
const QList<AdminAction> &kAdminActions()
{
    static const QList<AdminAction> actions{
        AdminAction{Icons::powerSettingsNew(), QStringLiteral("Close kiosk app"),
                    QStringLiteral("Exit to Windows. Start the app again to resume."), true,
                    [](QObject *) {
                        qCInfo(lcApp) << "Kiosk controls: closing the kiosk app";
                        ProcessExit::current()->exit(LauncherRestart::closeExitCode());
                    }},
    };
    return actions;
}

QVariantList AdminMenu::rows()
{
    QVariantList out;
    for (const AdminAction &a : kAdminActions())
        out.append(QVariantMap{
            {"icon", a.icon}, {"label", a.label}, {"description", a.description}, {"destructive", a.destructive}});
    return out;
}

QCoro::Task<> showAdminMenu(QObject *context)
{
    // The context may be destroyed while the dialog is open; the action then receives nullptr
    // instead of a dangling pointer.
    QPointer<QObject> kept(context);
    const QVariantMap properties{{"actions", AdminMenu::rows()}};
    const QVariant chosen = co_await DialogHost::instance()->exec(AdminMenu::viewUrl, properties);
    // Closed by Cancel or a tap beside it: no row.
    bool ok = false;
    const int row = chosen.toInt(&ok);
    if (!chosen.isValid() || !ok || row < 0 || row >= kAdminActions().size())
        co_return;
    kAdminActions().at(row).onSelected(kept.data());
}
