// Puts the kiosk window into kiosk mode for a kiosk with a gate role.
#include "kiosk_window.h"

#include "gate_log.h"
#include "window_host.h"

// Asks the window host for kiosk mode when the identity has a role, and leaves the window normal
// otherwise. A host without a handler and a platform error both count as settled, so the caller
// gets the empty text for them.
QCoro::Task<QString> KioskWindow::applyFor(KioskIdentity identity, WindowHost *host)
{
    if (identity.role == KioskRole::none) {
        GateLog::log(QStringLiteral("Kiosk window: normal window - ") + identity.reason);
        co_return QString();
    }
    const WindowHostReply reply =
        co_await host->invokeMethod(QuickWindowHost::channelName, QuickWindowHost::enterKioskModeMethod);
    switch (reply.outcome) {
    case WindowHostReply::Outcome::done:
        GateLog::log(QStringLiteral("Kiosk window: kiosk mode (") + kioskRoleLabel(identity.role) + QStringLiteral(")"));
        co_return QString();
    case WindowHostReply::Outcome::noHandler:
        co_return QString();
    case WindowHostReply::Outcome::platformError:
        GateLog::log(QStringLiteral("Kiosk window: could not enter kiosk mode: ") + reply.text);
        co_return QString();
    case WindowHostReply::Outcome::otherError:
        break;
    }
    // Empty means success to the caller, so an error that came without text is given one here.
    co_return reply.text.isEmpty() ? QStringLiteral("window host failed") : reply.text;
}
