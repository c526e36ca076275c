// Logging categories of the kiosk.
#include "log.h"

// Defines the kiosk's logging categories, one per area, so that each can be filtered by name.
Q_LOGGING_CATEGORY(lcApp, "kiosk.app")
Q_LOGGING_CATEGORY(lcApi, "kiosk.api")
Q_LOGGING_CATEGORY(lcUi, "kiosk.ui")
Q_LOGGING_CATEGORY(lcGate, "kiosk.gate")
Q_LOGGING_CATEGORY(lcUpdate, "kiosk.update")
Q_LOGGING_CATEGORY(lcFlow, "kiosk.flow")
Q_LOGGING_CATEGORY(lcPrint, "kiosk.print")
