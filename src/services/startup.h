// The start-up sequence of the kiosk: each step waits for the one before.
#pragma once

#include "kiosk_identity.h"

#include <QCoroTask>
#include <functional>

class QQmlEngine;
class QQuickWindow;
class QuickWindowHost;

struct StartupSteps
{
    // Each returns the empty text on success, else why start-up must stop.
    std::function<QCoro::Task<QString>()> loadTranslations;
    std::function<QCoro::Task<KioskIdentity>()> resolveIdentity;
    std::function<QCoro::Task<QString>(KioskIdentity)> applyWindow;
    // Gives the port-pass gate controller the arm of the current identity's role.
    std::function<void(const KioskIdentity &)> assignPortPassArm;
    // Creates and shows the application frame; throws when it cannot.
    std::function<void()> runApplication;
    // Shows the out-of-service page in place of the frame, with the reason start-up
    // stopped (for the log only; the page does not show it).
    std::function<void(const QString &reason)> showOutOfService;

    // The steps of the running kiosk, but for runApplication and showOutOfService, which
    // main supplies.
    static StartupSteps standard();
};

// Runs the steps in order. Returns the empty text when the application runs, else the
// reason start-up stopped. Every failure, a thrown one included, ends on the
// out-of-service page: the window is still set up as the kiosk's would be (so a gate PC
// stays full screen), the frame is never shown and no arm is handed out.
QCoro::Task<QString> runStartup(StartupSteps steps);

// Creates the out-of-service window, shows it through host (full screen in kiosk mode) and
// closes every other window. The caller owns it, and deletes it before the engine;
// nullptr when it cannot be created.
QQuickWindow *showOutOfService(QQmlEngine *engine, QuickWindowHost *host);
