// The start-up sequence of the kiosk.
#include "startup.h"

#include "detached_task.h"
#include "kiosk_window.h"
#include "log.h"
#include "portpass_gate_controller.h"
#include "translations.h"
#include "window_host.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <exception>

// Runs the kiosk's start-up as a chain of awaited steps and turns whatever stops it into a reason
// text and an out-of-service window. Translations come first, then the identity, which the window
// step takes as input; the port-pass arm and the application frame follow only when no step has
// reported a failure. The steps are functions in a struct: runApplication must be set before
// runStartup is called, while an empty showOutOfService is skipped.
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
    // Tells the recovery below what is still to do. Failed translations leave start, so identity
    // and window are both made up for; a throwing applyWindow leaves identity, so only the window
    // is tried again; a window step that returned a reason is not repeated.
    enum class Reached { start, identity, window };
    Reached reached = Reached::start;
    KioskIdentity identity = KioskIdentity::unresolved();
    QString failure;
    try {
        failure = co_await steps.loadTranslations();
        if (!failure.isEmpty()) {
            qCCritical(lcApp).noquote() << "Start-up stopped:" << failure;
        } else {
            identity = co_await steps.resolveIdentity();
            reached = Reached::identity;
            failure = co_await steps.applyWindow(identity);
            reached = Reached::window;
            if (!failure.isEmpty())
                qCCritical(lcApp).noquote() << "Start-up stopped: window host:" << failure;
        }
        if (failure.isEmpty()) {
            // Takes the current value, not the local identity, which may be out of date after the
            // wait for the window.
            steps.assignPortPassArm(KioskIdentity::currentListenable()->value());
            steps.runApplication();
            co_return QString();
        }
    } catch (...) {
        // C++ allows no co_await in a handler, so the failure is only recorded here and the
        // recovery runs after the block.
        failure = QStringLiteral("start-up failed: ") + errorText(std::current_exception());
        qCCritical(lcApp).noquote() << "Start-up stopped:" << failure;
    }

    // Out of service, in the window the kiosk would have had: a gate PC stays in kiosk mode.
    if (reached != Reached::window) {
        // Has its own handler, so a second failure costs only the kiosk window: the page is still
        // shown and the first reason is still returned.
        try {
            if (reached == Reached::start)
                identity = co_await steps.resolveIdentity();
            const QString window = co_await steps.applyWindow(identity);
            if (!window.isEmpty())
                qCWarning(lcApp).noquote() << "The out-of-service page has no kiosk window:" << window;
        } catch (...) {
            qCWarning(lcApp).noquote() << "The out-of-service page has no kiosk window:"
                                       << errorText(std::current_exception());
        }
    }
    try {
        if (steps.showOutOfService)
            steps.showOutOfService(failure);
    } catch (...) {
        qCCritical(lcApp).noquote() << "The out-of-service page could not be shown:"
                                    << errorText(std::current_exception());
    }
    co_return failure;
}

QQuickWindow *showOutOfService(QQmlEngine *engine, QuickWindowHost *host)
{
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Kiosk/screens/OutOfService.qml")));
    QObject *object = component.create();
    auto *window = qobject_cast<QQuickWindow *>(object);
    if (!window) {
        qCCritical(lcApp).noquote() << "The out-of-service page could not be created:" << component.errorString();
        delete object;
        return nullptr;
    }
    // Keeps the QML engine's garbage collection from deleting a window that the caller owns.
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    host->attach(window);
    host->show();
    window->requestActivate();
    // Whatever the failed start-up left on screen goes (after this page is up, so the
    // application never sees its last window close); only this page stays.
    for (QWindow *other : QGuiApplication::topLevelWindows())
        if (other != window && other->isVisible())
            other->close();
    return window;
}
