// A flow step in a real offscreen window.
#include "flow_step_rig.h"

#include "screenshot.h"

#include <QQmlContext>
#include <QSignalSpy>

namespace {

// The kiosk's frame around a flow step: canvas fit, the loading overlay with its toasts,
// the top bar's 90 units, the router's margins (7 % each side, 40 above), the indicator
// over the step, and the dialog host for pick lists and dialogs.
const QByteArray kFrame = R"(
    Rectangle {
        id: root
        color: "white"
        property int indicatorStep: 0
        FitToCanvas {
            id: fit
            anchors.fill: parent
            LoadingOverlayHost {
                width: fit.canvasSize.width
                height: fit.canvasSize.height
                Rectangle { width: parent.width; height: 90; color: "#BD1826" }
                Item {
                    anchors.fill: parent
                    anchors.leftMargin: parent.width * 0.07
                    anchors.rightMargin: parent.width * 0.07
                    anchors.topMargin: 90 + 40
                    FlowStepIndicator {
                        id: indicator
                        objectName: "rigIndicator"
                        width: parent.width
                        visible: root.indicatorStep >= 0
                        height: visible ? implicitHeight : 0
                        step: Math.max(0, root.indicatorStep)
                    }
                    FlowStepHost {
                        objectName: "rigHost"
                        anchors { left: parent.left; right: parent.right; top: indicator.bottom; bottom: parent.bottom }
                        host: rigStepHost
                    }
                }
                // Pick lists and dialogs of the step.
                DialogHostView { anchors.fill: parent; z: 10 }
            }
        }
    })";

} // namespace

bool FlowStepRig::load(QSize size, int indicatorStep)
{
    // The frame's QML binds to rigStepHost while it is being created, so the property has to exist
    // before loadItem.
    h.engine().rootContext()->setContextProperty(QStringLiteral("rigStepHost"), &host);
    _root = loadItem(kFrame, size);
    if (!_root)
        return false;
    _root->setWidth(size.width());
    _root->setHeight(size.height());
    // Set after loading because the QML starts at 0. With -1 the indicator is hidden and its
    // height becomes 0, which moves the step host up to the top margin.
    _root->setProperty("indicatorStep", indicatorStep);
    return h.waitForFrame();
}

void FlowStepRig::setIndicatorStep(int step)
{
    // The root is a guarded pointer: before load(), or once the item is gone, the call does
    // nothing.
    if (_root)
        _root->setProperty("indicatorStep", step);
}

FlowStep *FlowStepRig::show(StepKind kind)
{
    // wait() needs an emission that comes while it runs, so the start is expected from the event
    // loop and not from inside host.show(). After 3 seconds without one only a warning is printed,
    // and the step is still returned.
    QSignalSpy started(&host, &FlowStepHost::stepStarted);
    FlowStep *step = host.show(kind);
    if (step && !started.wait(3000))
        qWarning("The step did not start");
    return step;
}

QRect FlowStepRig::rectOf(const QString &objectName) const
{
    QQuickItem *item = find(objectName);
    // Mapping to the scene includes the canvas scale: an item of 100 by 50 units shown at half
    // scale comes back as 50 by 25 pixels, rounded to whole ones.
    return item ? item->mapRectToScene(item->boundingRect()).toRect() : QRect();
}

QImage FlowStepRig::screenshot(const QString &name)
{
    // Lets changes made just before the call be drawn, otherwise the grab could show the previous
    // state.
    h.waitForFrame();
    const QImage image = h.grab();
    Screenshot::save(image, name);
    return image;
}
