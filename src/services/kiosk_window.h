// Puts the kiosk window into kiosk mode for a kiosk with a gate role.
#pragma once

#include "kiosk_identity.h"
#include "window_host.h"

#include <QCoroTask>

class KioskWindow
{
public:
    // Returns the empty text when the window is set up (kiosk mode, or a normal window
    // after a missing handler or a platform error); any other error's text otherwise.
    static QCoro::Task<QString> applyFor(KioskIdentity identity, WindowHost *host = WindowHost::instance());
};
