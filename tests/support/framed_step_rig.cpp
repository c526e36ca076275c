// A flow step inside the kiosk's whole frame.
#include "framed_step_rig.h"

#include "dialog_host.h"
#include "screenshot.h"

#include <QQmlContext>
#include <QSignalSpy>

namespace {

// Main.qml's frame from the outside in, with MyApp's top bar, router margins and dialog
// layers around the step host.
const QByteArray kFrame = R"(
    KioskKeyboardHost {
        id: keyboardHost
        objectName: "rigKeyboardHost"
        property int indicatorStep: 0
        FitToCanvas {
            id: fit
            anchors.fill: parent
            viewInsetBottom: keyboardHost.keyboardHeight
            LoadingOverlayHost {
                width: fit.canvasSize.width
                height: fit.canvasSize.height
                bottomInset: fit.canvasInsetBottom
                Rectangle {
                    anchors.fill: parent
                    color: "white"
                    Rectangle { width: parent.width; height: 90; color: "#BD1826" }
                    Item {
                        anchors.fill: parent
                        anchors.leftMargin: parent.width * 0.07
                        anchors.rightMargin: parent.width * 0.07
                        anchors.topMargin: 90 + 40
                        anchors.bottomMargin: fit.canvasInsetBottom
                        FlowStepIndicator {
                            id: indicator
                            width: parent.width
                            visible: keyboardHost.indicatorStep >= 0 && !folded
                            frameHeight: parent.height
                            height: visible ? implicitHeight : 0
                            step: Math.max(0, keyboardHost.indicatorStep)
                        }
                        FlowStepHost {
                            anchors { left: parent.left; right: parent.right; top: indicator.bottom; bottom: parent.bottom }
                            host: rigStepHost
                        }
                    }
                    DialogHostView {
                        anchors.fill: parent
                        bottomInset: fit.canvasInsetBottom
                        z: 10
                    }
                }
            }
        }
    })";

} // namespace

bool FramedStepRig::load(QSize size, int indicatorStep)
{
    // The frame binds its FlowStepHost to this name, so it has to be in the context before
    // loadItem() creates the items.
    h.engine().rootContext()->setContextProperty(QStringLiteral("rigStepHost"), &host);
    QQuickItem *root = loadItem(kFrame, size);
    if (!root)
        return false;
    // The frame's root states no size of its own, and FitToCanvas fills it, so the canvas is
    // fitted to what is set here.
    root->setWidth(size.width());
    root->setHeight(size.height());
    // With -1 the indicator is hidden and its height is 0, so the step host, anchored to its
    // bottom, moves up to the top of the page area; Math.max keeps the hidden indicator's step at
    // 0.
    root->setProperty("indicatorStep", indicatorStep);
    return h.waitForFrame();
}

FlowStep *FramedStepRig::show(StepKind kind)
{
    QSignalSpy started(&host, &FlowStepHost::stepStarted);
    FlowStep *shown = host.show(kind);
    // wait() counts only a signal that arrives while it waits, so the start has to come from the
    // event loop after show() has returned. A start that stays away for 3 seconds gives a warning
    // only: the step is still returned, and the test goes on.
    if (shown && !started.wait(3000))
        qWarning("The step did not start");
    return shown;
}

bool FramedStepRig::keyboardShown() const
{
    QQuickItem *keyboardHost = find(QStringLiteral("rigKeyboardHost"));
    // The keyboard host and its control may each be null, and either one counts as no keyboard.
    QObject *control = keyboardHost ? keyboardHost->property("control").value<QObject *>() : nullptr;
    return control && control->property("visible").toBool();
}

QString FramedStepRig::alertMessage()
{
    DialogHost *dialogs = DialogHost::instance();
    // The last row is the top dialog. Rows without a message are passed over, so an alert under
    // another kind of dialog is still found: if only row 1 of three has a message, row 2 is
    // skipped and row 1 answers. An alert with an empty text looks the same as no alert.
    for (int row = dialogs->count() - 1; row >= 0; --row) {
        const QVariantMap properties = dialogs->data(dialogs->index(row), DialogHost::PropertiesRole).toMap();
        if (properties.contains(QStringLiteral("message")))
            return properties.value(QStringLiteral("message")).toString();
    }
    return QString();
}

QImage FramedStepRig::screenshot(const QString &name)
{
    // The grab goes ahead even when no new frame came in time, so the picture may then show the
    // previous state.
    h.waitForFrame();
    const QImage image = h.grab();
    Screenshot::save(image, name);
    return image;
}
