// The start-up sequence of the kiosk: each step waits for the one before.
#pragma once

#include "kiosk_identity.h"

#include <QCoroTask>
#include <functional>

struct StartupSteps
{
    // Each returns the empty text on success, else why start-up must stop.
    std::function<QCoro::Task<QString>()> loadTranslations;
    std::function<QCoro::Task<KioskIdentity>()> resolveIdentity;
    std::function<QCoro::Task<QString>(KioskIdentity)> applyWindow;
    // Gives the port-pass gate controller the arm of the current identity's role.
    std::function<void(const KioskIdentity &)> assignPortPassArm;
    // Creates and shows the application frame.
    std::function<void()> runApplication;

    // The steps of the running kiosk, but for runApplication, which main supplies.
    static StartupSteps standard();
};

// Runs the steps in order. Returns the empty text when the application runs, else the
// reason start-up stopped (the frame is then never shown).
QCoro::Task<QString> runStartup(StartupSteps steps);
