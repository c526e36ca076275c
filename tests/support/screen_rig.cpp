// A screen under test in a real offscreen window.
#include "screen_rig.h"

#include "app_state.h"
#include "dialog_host.h"
#include "fonts.h"
#include "loading_overlay.h"
#include "pin_dialog.h"
#include "touch_guard.h"
#include "translations.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <qcorotask.h>

namespace {
// The PIN lockout of screen tests lives in a folder of their own, never the user's.
struct TestPinGuard
{
    // Declared before guard: the folder exists when the guard is built from its path, and is
    // removed only after the guard is destroyed.
    QTemporaryDir dir;
    AdminPinGuard guard{dir.path(), nullptr};
};
// Outlives the single rig, because AdminPinGuard is given a plain pointer into it.
std::unique_ptr<TestPinGuard> gPinGuard;

void installFreshPinGuard()
{
    // The old guard is unshared before the assignment below destroys it, so the shared pointer
    // never points at a dead guard.
    AdminPinGuard::setShared(nullptr);
    gPinGuard = std::make_unique<TestPinGuard>();
    AdminPinGuard::setShared(&gPinGuard->guard);
}

QQuickItem *findTextBelow(QQuickItem *item, const QString &text)
{
    // A hidden item ends the search of its branch, so only text that can be on screen matches.
    if (!item || !item->isVisible())
        return nullptr;
    const QVariant value = item->property("text");
    // isValid() tells an item without a text property from one whose text is empty; without it, a
    // search for "" would match the first visible item.
    if (value.isValid() && value.toString() == text)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findTextBelow(child, text))
            return found;
    return nullptr;
}

// Depth first, the item before its children. Unlike findTextBelow(), it also returns hidden items.
QQuickItem *findNamedBelow(QQuickItem *item, const QString &objectName)
{
    if (!item)
        return nullptr;
    if (item->objectName() == objectName)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findNamedBelow(child, objectName))
            return found;
    return nullptr;
}
} // namespace

ScreenRig::ScreenRig()
{
    // Only the first rig of the process gets here with none set; after that resetSingletons() has
    // left a fresh one.
    if (!gPinGuard)
        installFreshPinGuard();
}

ScreenRig::~ScreenRig()
{
    // Runs while h and its window still exist. Then h is destroyed, and the ScreenRigReset base
    // last, which resets the singletons with no window left.
    DialogHost::instance()->closeAll();
}

ScreenRigReset::ScreenRigReset()
{
    // As a base, this is built before h, so the guard is on the manual clock before a window
    // exists.
    TouchGuard::instance()->setClock(&tapClock);
}

ScreenRigReset::~ScreenRigReset()
{
    ScreenRig::resetSingletons();
    // Must happen before tapClock, a member of this object, is destroyed.
    TouchGuard::instance()->setClock(nullptr);
}

bool ScreenRig::startCase(std::optional<int> toastMs)
{
    Fonts::install();
    if (!QCoro::waitFor(Translations::loadTranslations()).isEmpty())
        return false;
    // Without a value the overlay keeps the duration it already has.
    if (toastMs)
        LoadingOverlay::instance()->setToastDuration(*toastMs);
    return true;
}

QQuickItem *ScreenRig::loadItem(const QByteArray &qml, QSize size)
{
    QQuickItem *item = h.loadItem(qml, size);
    if (item)
        TouchGuard::instance()->watch(window());
    return item && h.waitForFrame() ? item : nullptr;
}

bool ScreenRig::loadWindow(QSize size, const QUrl &url)
{
    QQuickWindow *w = h.loadWindow(url, size);
    TouchGuard::instance()->watch(w);
    return w && QTest::qWaitForWindowExposed(w) && h.waitForFrame();
}

QQuickItem *ScreenRig::below(QQuickItem *under, const QString &objectName)
{
    if (!under)
        return nullptr;
    // Starts at the children, so under itself is never returned, even if it bears the name.
    for (QQuickItem *child : under->childItems())
        if (QQuickItem *found = findNamedBelow(child, objectName))
            return found;
    return nullptr;
}

bool ScreenRig::tap(QQuickItem *item)
{
    if (!item) {
        qWarning("ScreenRig: nothing to tap");
        return false;
    }
    // The centre is mapped to scene coordinates: a 100 by 40 item at scene (200, 300) is tapped at
    // (250, 320).
    tapAt(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
    return true;
}

bool ScreenRig::tap(const QString &objectName)
{
    QQuickItem *item = find(objectName);
    if (!item)
        qWarning().noquote() << "ScreenRig: no item" << objectName << "to tap";
    return item && tap(item);
}

void ScreenRig::tapAt(QPointF scenePoint)
{
    tapAfter(TouchGuard::settleMs, scenePoint);
}

void ScreenRig::tapAfter(qint64 ms, QPointF scenePoint)
{
    // The clock moves before the click, so the guard sees this tap as ms later than the last one.
    tapClock.advance(ms);
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, scenePoint.toPoint());
}

void ScreenRig::settleTaps()
{
    tapClock.advance(TouchGuard::settleMs);
}

QPointF ScreenRig::centreOf(const QString &objectName) const
{
    QQuickItem *item = find(objectName);
    // A missing item gives (0, 0), which looks like a real point; check find() first if that
    // matters.
    return item ? item->mapToScene(QPointF(item->width() / 2, item->height() / 2)) : QPointF();
}

bool ScreenRig::shows(const QString &objectName, int timeoutMs)
{
    // The item is looked up anew at each poll, as it may be created or replaced while waiting. The
    // frame wait has its own timeout, so the call can last longer than timeoutMs.
    return QTest::qWaitFor(
               [&] {
                   QQuickItem *item = find(objectName);
                   return item && item->isVisible();
               },
               timeoutMs) &&
           h.waitForFrame();
}

bool ScreenRig::gone(const QString &objectName, int timeoutMs)
{
    // An item that is merely hidden still exists for find(), so this waits for its removal.
    return QTest::qWaitFor([&] { return find(objectName) == nullptr; }, timeoutMs);
}

QString ScreenRig::text(const QString &objectName) const
{
    QQuickItem *item = find(objectName);
    return item ? item->property("text").toString() : QString();
}

QQuickItem *ScreenRig::findText(const QString &text) const
{
    return window() ? findTextBelow(window()->contentItem(), text) : nullptr;
}

bool ScreenRig::showsText(const QString &text, int timeoutMs)
{
    return QTest::qWaitFor([&] { return findText(text) != nullptr; }, timeoutMs);
}

void ScreenRig::resetSingletons()
{
    DialogHost::instance()->closeAll();
    LoadingOverlay::instance()->dismiss();
    AppState *s = AppState::instance();
    s->resetState();
    s->updatePageInfo(0);
    s->updateTerminal(QString());
    // Brings a new temporary folder too, so a PIN lockout from one test does not reach the next.
    installFreshPinGuard();
}
