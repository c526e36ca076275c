// The start-up sequence of the kiosk.
#include "startup.h"

#include "kiosk_window.h"
#include "log.h"
#include "portpass_gate_controller.h"
#include "translations.h"

StartupSteps StartupSteps::standard()
{
    StartupSteps s;
    s.loadTranslations = []() -> QCoro::Task<QString> { return Translations::loadTranslations(); };
    s.resolveIdentity = []() -> QCoro::Task<KioskIdentity> { return KioskIdentity::resolve(); };
    s.applyWindow = [](KioskIdentity identity) -> QCoro::Task<QString> { return KioskWindow::applyFor(identity); };
    s.assignPortPassArm = [](const KioskIdentity &identity) {
        // Made here at the latest, so it follows every later change of the identity.
        PortPassGateController::instance().setArm(KioskRoleArm::arm(identity.role));
    };
    return s;
}

QCoro::Task<QString> runStartup(StartupSteps steps)
{
    const QString translations = co_await steps.loadTranslations();
    if (!translations.isEmpty()) {
        qCCritical(lcApp).noquote() << "Start-up stopped:" << translations;
        co_return translations;
    }
    const KioskIdentity identity = co_await steps.resolveIdentity();
    const QString window = co_await steps.applyWindow(identity);
    if (!window.isEmpty()) {
        qCCritical(lcApp).noquote() << "Start-up stopped: window host:" << window;
        co_return window;
    }
    steps.assignPortPassArm(KioskIdentity::currentListenable()->value());
    steps.runApplication();
    co_return QString();
}
