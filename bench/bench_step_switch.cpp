// Time from a forward tap on a placeholder step to the next step's first frame through
// the flow step host, next to a bare Loader switching between the same views, in one
// offscreen window.
#include "canned_placeholder_step.h"
#include "flow_step_host.h"
#include "fonts.h"
#include "ingate_flow_state.h"
#include "quick_harness.h"
#include "step_kind.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlContext>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The mode property picks which side is measured. The Loader is active only in mode 1, so it holds
// no view while the host is timed; the host view is merely hidden in mode 1. The names benchHost,
// benchStepA and benchStepB are context properties that main must set before loading this page.
const QByteArray kPage = R"(
    Rectangle {
        id: root
        color: "white"
        property int mode: 0
        property bool first: true
        FlowStepHost {
            objectName: "hostView"
            anchors.fill: parent
            visible: root.mode === 0
            host: benchHost
        }
        Component { id: viewA; PlaceholderScreen { step: benchStepA } }
        Component { id: viewB; PlaceholderScreen { step: benchStepB } }
        Loader {
            objectName: "bareLoader"
            anchors.fill: parent
            visible: root.mode === 1
            active: root.mode === 1
            sourceComponent: root.first ? viewA : viewB
        }
    })";

struct Figures
{
    double median = 0;
    double p95 = 0;
};

// Takes its own copy because sorting would otherwise reorder the caller's samples.
Figures figures(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    if (ms.empty())
        return {};
    // Both figures are picked samples, with no interpolation: 200 samples give index 100 for the
    // median and 190 for p95, while 10 samples give 5 and 9, so p95 is then the slowest one.
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))]};
}

// The visible forward button below item.
QQuickItem *forwardIn(QQuickItem *item)
{
    // Skipping a hidden item skips its whole subtree, which keeps the search out of the host
    // view's button while the Loader is being measured.
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == QLatin1String("flowForward"))
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = forwardIn(child))
            return found;
    return nullptr;
}

// Taps the forward button and waits for the frame that follows; milliseconds, or -1.
double tapToFrame(QQuickWindow *window)
{
    // Let the previous switch settle: old views and steps are gone, nothing is due.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // This runs before the clock starts, so leftovers of the last switch are not charged to this
    // tap.
    QCoreApplication::processEvents();
    // Looked up anew for each tap, since a switch can replace the view and its button with it.
    QQuickItem *forward = forwardIn(window->contentItem());
    if (!forward)
        return -1;
    const QPoint centre = forward->mapToScene(QPointF(forward->width() / 2, forward->height() / 2)).toPoint();
    QEventLoop loop;
    bool framed = false;
    // Connected before the click so that a frame swapped during the click is not missed. The
    // lambda refers to locals of this call, so the connection must not outlast it.
    const auto frame = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        framed = true;
        loop.quit();
    });
    // Bounds the wait: without a frame in 2 seconds the loop quits with framed still false, and
    // the caller gets -1.
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
    // Quitting a loop that is not yet running has no effect, so after a frame during the click,
    // exec would wait for another frame or the timeout.
    if (!framed)
        loop.exec();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    QObject::disconnect(frame);
    return framed ? ms : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    // The defaults yield to values already in the environment, and they must be set before the
    // QApplication is built, because it picks its platform plugin then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_CONTROLS_STYLE"))
        qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    // The kiosk links widgets, so the test helpers expect a QApplication.
    QApplication app(argc, argv);
    Fonts::install();
    const int rounds = argc > 1 ? std::max(10, atoi(argv[1])) : 200;
    const int warmUp = 10;

    IngateFlowState visit;
    AppState appState;
    // The context holds bare pointers, so visit and appState are declared ahead of the host and
    // steps that use it, and are destroyed after them.
    const StepContext context{&visit, &appState, nullptr};
    PlaceholderScope placeholders;
    FlowStepHost host(context);
    // These two steps serve only the bare Loader's views; the host is told a StepKind instead.
    CannedPlaceholderStep stepA(StepKind::TruckNumber, context);
    CannedPlaceholderStep stepB(StepKind::ChassisNumber, context);

    // Declared after the objects the page refers to, so the harness goes first at exit.
    QuickHarness h;
    h.engine().rootContext()->setContextProperty("benchHost", &host);
    h.engine().rootContext()->setContextProperty("benchStepA", &stepA);
    h.engine().rootContext()->setContextProperty("benchStepB", &stepB);
    QQuickItem *root = h.loadItem(kPage, {1376, 640});
    if (!root) {
        std::fprintf(stderr, "the page did not load: %s\n", qPrintable(h.errors()));
        return 1;
    }
    root->setSize({1376, 640});

    // The host: each forward shows the other kind, as a controller moves on.
    bool onA = true;
    // Stands in for the controller: starting on TruckNumber, the first forward shows
    // ChassisNumber, the next TruckNumber again, and so on.
    QObject::connect(&host, &FlowStepHost::continueRequested, &host, [&] {
        onA = !onA;
        host.show(onA ? StepKind::TruckNumber : StepKind::ChassisNumber);
    });
    // The bare Loader: each forward switches its component.
    auto toggle = [root] { root->setProperty("first", !root->property("first").toBool()); };
    // The page starts with first true, so viewA with stepA is up; its forward sets first to false
    // and brings viewB, whose step then toggles it back.
    QObject::connect(&stepA, &FlowStep::continueRequested, root, toggle);
    QObject::connect(&stepB, &FlowStep::continueRequested, root, toggle);

    // Must agree with onA starting true, or the first forward would ask for the kind already
    // shown.
    host.show(StepKind::TruckNumber);
    h.waitForFrame();

    std::vector<double> hosted;
    std::vector<double> bare;
    for (int mode = 0; mode < 2; ++mode) {
        root->setProperty("mode", mode);
        h.waitForFrame();
        std::vector<double> &out = mode == 0 ? hosted : bare;
        // With the default of 200 rounds each mode gets 210 taps, and the first 10 are timed but
        // dropped. A tap without a frame ends the run, even during warm-up.
        for (int i = 0; i < rounds + warmUp; ++i) {
            const double ms = tapToFrame(h.window());
            if (ms < 0) {
                std::fprintf(stderr, "no frame after a tap (%s, round %d)\n", mode == 0 ? "host" : "Loader", i);
                return 1;
            }
            if (i >= warmUp)
                out.push_back(ms);
        }
    }

    const Figures f = figures(hosted);
    const Figures b = figures(bare);
    std::printf("Forward tap to the next step's first frame, %d switches each (offscreen window)\n", rounds);
    std::printf("  through FlowStepHost: median %7.3f ms   p95 %7.3f ms\n", f.median, f.p95);
    std::printf("  bare Loader:          median %7.3f ms   p95 %7.3f ms\n", b.median, b.p95);
    // A zero figure for the Loader prints a ratio of 0 instead of dividing by it.
    std::printf("  ratio host / Loader:  median %7.2f      p95 %7.2f\n", b.median > 0 ? f.median / b.median : 0.0,
                b.p95 > 0 ? f.p95 / b.p95 : 0.0);
    return 0;
}
