// The step contract and its host: the gate on the moves, start() once after install,
// tickets, the registry, and the host's view in a real window.
#include "app_state.h"
#include "clock.h"
#include "flow_step_host.h"
#include "ingate_flow_state.h"
#include "quick_harness.h"
#include "step_kind.h"

#include <QQmlContext>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A step whose moves the test triggers; "later" moves go through the clock, as a step's
// delay or lookup would.
class ProbeStep : public FlowStep
{
    Q_OBJECT
public:
    using FlowStep::FlowStep;
    int starts = 0;
    void start() override { ++starts; }
    void continueLater(int ms)
    {
        clock()->singleShot(ms, this, [this] { Q_EMIT continueRequested(); });
    }
    void setBar(bool canProceed, bool loading)
    {
        setCanProceed(canProceed);
        setLoading(loading);
    }
};

// A controller stand-in: counts what passes and can act on it.
struct Controller
{
    FlowStepHost *host;
    int continues = 0;
    int backs = 0;
    int founds = 0;
    int notFounds = 0;
    QJsonObject lastRecord;
    // What a continue does: nothing (the step stays), or show a new step.
    bool replaceOnContinue = false;
    // Emitted inside the action, as a second tap arriving while it runs would be.
    bool nestedSecondTap = false;

    explicit Controller(FlowStepHost *h) : host(h)
    {
        QObject::connect(host, &FlowStepHost::continueRequested, host, [this] {
            ++continues;
            if (nestedSecondTap)
                Q_EMIT host->step()->continueRequested();
            if (replaceOnContinue)
                host->install(new ProbeStep(host->context()), QUrl());
        });
        QObject::connect(host, &FlowStepHost::backRequested, host, [this] { ++backs; });
        QObject::connect(host, &FlowStepHost::found, host, [this](const QJsonObject &r) {
            ++founds;
            lastRecord = r;
        });
        QObject::connect(host, &FlowStepHost::notFound, host, [this] { ++notFounds; });
    }
};

// A small QML view for a probe step, written where the host can load it.
QUrl writeView(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name + QStringLiteral(".qml"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(R"(import QtQuick
Rectangle {
    required property var step
    objectName: ")" +
            name.toUtf8() +
            R"("
    color: "#336699"
    property bool canGo: step ? step.canProceed : false
})");
    return QUrl::fromLocalFile(path);
}

} // namespace

class TestFlowStepHost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void passesMovesOfTheShownStep()
    {
        IngateFlowState visit;
        FlowStepHost host(StepContext{&visit, nullptr, nullptr});
        Controller c(&host);
        auto *step = new ProbeStep(host.context());
        host.install(step, QUrl());
        QCOMPARE(host.step(), step);
        QCOMPARE(step->parent(), &host);
        QCOMPARE(step->visit(), &visit);

        // The controller leaves the step on screen: each move passes in turn.
        Q_EMIT step->continueRequested();
        Q_EMIT step->found(QJsonObject{{"plate", "ABC123"}});
        Q_EMIT step->notFound();
        step->back();
        QCOMPARE(c.continues, 1);
        QCOMPARE(c.founds, 1);
        QCOMPARE(c.lastRecord, QJsonObject({{"plate", "ABC123"}}));
        QCOMPARE(c.notFounds, 1);
        QCOMPARE(c.backs, 1);
    }

    void dropsAStaleStepAndASecondForward()
    {
        FlowStepHost host(StepContext{});
        Controller c(&host);
        c.replaceOnContinue = true;
        QPointer<ProbeStep> first = new ProbeStep(host.context());
        host.install(first, QUrl());

        Q_EMIT first->continueRequested();
        QCOMPARE(c.continues, 1);
        QVERIFY(host.step() != first);
        QVERIFY(first);
        QVERIFY(!first->isShown());
        // Before the replaced step is gone, nothing of it passes.
        Q_EMIT first->continueRequested();
        Q_EMIT first->found({});
        Q_EMIT first->notFound();
        first->back();
        QCOMPARE(c.continues, 1);
        QCOMPARE(c.founds + c.notFounds + c.backs, 0);
        QTRY_VERIFY(!first);

        // A second tap while the controller's action runs is dropped as well.
        c.replaceOnContinue = false;
        c.nestedSecondTap = true;
        Q_EMIT host.step()->continueRequested();
        QCOMPARE(c.continues, 2);
        // The action left the step on screen: the next forward may pass.
        c.nestedSecondTap = false;
        Q_EMIT host.step()->continueRequested();
        QCOMPARE(c.continues, 3);
    }

    void aReplacedStepsTimerDoesNothing()
    {
        ManualClock clock;
        IngateFlowState visit;
        FlowStepHost host(StepContext{&visit, nullptr, &clock});
        Controller c(&host);
        auto *first = new ProbeStep(host.context());
        host.install(first, QUrl());
        first->continueLater(300);
        auto *second = new ProbeStep(host.context());
        second->continueLater(300);
        host.install(second, QUrl());

        // The replaced step still exists (deleted later) when its timer falls due.
        clock.advance(300);
        QCOMPARE(c.continues, 1);
        QCOMPARE(host.step(), second);

        // Once a replaced step is gone, so are its timers.
        second->continueLater(300);
        host.install(new ProbeStep(host.context()), QUrl());
        QCOMPARE(clock.pendingTimers(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(clock.pendingTimers(), 0);
        clock.advance(1000);
        QCOMPARE(c.continues, 1);
    }

    void startRunsOnceAfterInstall()
    {
        FlowStepHost host(StepContext{});
        QSignalSpy started(&host, &FlowStepHost::stepStarted);
        auto *skipped = new ProbeStep(host.context());
        host.install(skipped, QUrl());
        QPointer<ProbeStep> guard(skipped);
        // Replaced before its start: it never starts.
        auto *step = new ProbeStep(host.context());
        host.install(step, QUrl());
        QCOMPARE(step->starts, 0);
        QVERIFY(started.wait(2000));
        QCOMPARE(step->starts, 1);
        // Whatever else was queued has run once the queue is drained.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(step->starts, 1);
        QCOMPARE(started.size(), 1);
        QVERIFY(!guard);
    }

    void ticketsGoStale()
    {
        FlowStepHost host(StepContext{});
        auto *step = new ProbeStep(host.context());
        host.install(step, QUrl());
        const FlowStep::Ticket beforeBack = step->ticket();
        QVERIFY(beforeBack.valid());
        step->back();
        QVERIFY(!beforeBack.valid());
        const FlowStep::Ticket afterBack = step->ticket();
        QVERIFY(afterBack.valid());
        host.clear();
        QCOMPARE(host.step(), nullptr);
        QVERIFY(!afterBack.valid());
        QVERIFY(!step->ticket().valid());

        FlowStep::Ticket orphan;
        {
            ProbeStep alone(StepContext{});
            orphan = alone.ticket();
            QVERIFY(orphan.valid());
        }
        QVERIFY(!orphan.valid());
    }

    void defaultForwardFollowsTheBar_data()
    {
        QTest::addColumn<bool>("canProceed");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("continues");
        QTest::newRow("can proceed") << true << false << true;
        QTest::newRow("cannot proceed") << false << false << false;
        QTest::newRow("loading") << true << true << false;
    }

    void defaultForwardFollowsTheBar()
    {
        QFETCH(bool, canProceed);
        QFETCH(bool, loading);
        QFETCH(bool, continues);
        ProbeStep step(StepContext{});
        QSignalSpy bar(&step, &FlowStep::barChanged);
        step.setBar(canProceed, loading);
        QCOMPARE(bar.isEmpty(), canProceed && !loading);
        QSignalSpy spy(&step, &FlowStep::continueRequested);
        step.forward();
        QCOMPARE(spy.size(), continues ? 1 : 0);
    }

    void registry()
    {
        StepRegistry &r = StepRegistry::instance();
        IngateFlowState visit;
        const StepContext context{&visit, nullptr, nullptr};
        const bool had = r.has(StepKind::YardMoveDetails);
        {
            StepRegistry::Override o(
                StepKind::YardMoveDetails, [](const StepContext &c) -> FlowStep * { return new ProbeStep(c); },
                QStringLiteral("pages/probe/Probe.qml"));
            const StepInstance made = r.create(StepKind::YardMoveDetails, context);
            QVERIFY(qobject_cast<ProbeStep *>(made.step));
            QCOMPARE(made.step->visit(), &visit);
            QCOMPARE(made.view, QUrl("qrc:/Kiosk/pages/probe/Probe.qml"));
            delete made.step;

            FlowStepHost host(context);
            FlowStep *shown = host.show(StepKind::YardMoveDetails);
            QVERIFY(qobject_cast<ProbeStep *>(shown));
            QCOMPARE(host.step(), shown);
            QCOMPARE(host.kindName(), QString("YardMoveDetailsScreen"));
        }
        QCOMPARE(r.has(StepKind::YardMoveDetails), had);
        QCOMPARE(allStepKinds().size(), 18);
        QSet<QString> names;
        for (StepKind k : allStepKinds())
            names.insert(stepKindName(k));
        QCOMPARE(names.size(), 18);
    }

    void viewInAWindow()
    {
        QTemporaryDir dir;
        const QUrl viewA = writeView(dir, "viewA");
        const QUrl viewB = writeView(dir, "viewB");
        FlowStepHost host(StepContext{});
        QuickHarness h;
        h.engine().rootContext()->setContextProperty("testHost", &host);
        QVERIFY2(h.loadItem("FlowStepHost { objectName: \"hostView\"; width: 400; height: 300; host: testHost }",
                            {400, 300}),
                 qPrintable(h.errors()));
        QVERIFY(h.waitForFrame());
        QQuickItem *hostView = h.find("hostView");
        QCOMPARE(hostView->property("view").value<QQuickItem *>(), nullptr);

        auto *a = new ProbeStep(host.context());
        QSignalSpy started(&host, &FlowStepHost::stepStarted);
        host.install(a, viewA);
        QPointer<QQuickItem> first = hostView->property("view").value<QQuickItem *>();
        QVERIFY(first);
        QCOMPARE(first->objectName(), QString("viewA"));
        QCOMPARE(first->property("step").value<QObject *>(), a);
        QCOMPARE(first->width(), 400.0);
        QVERIFY(started.wait(2000));
        QCOMPARE(a->starts, 1);

        // The same view file twice in a row still makes a fresh view for the new step;
        // the old view goes before its step.
        QPointer<ProbeStep> oldStep = a;
        auto *b = new ProbeStep(host.context());
        bool viewGoneFirst = false;
        connect(a, &QObject::destroyed, this, [&] { viewGoneFirst = !first; });
        host.install(b, viewA);
        QPointer<QQuickItem> second = hostView->property("view").value<QQuickItem *>();
        QVERIFY(second && second != first);
        QCOMPARE(second->property("step").value<QObject *>(), b);
        QTRY_VERIFY(!oldStep);
        QVERIFY(viewGoneFirst);

        auto *c = new ProbeStep(host.context());
        host.install(c, viewB);
        QCOMPARE(hostView->property("view").value<QQuickItem *>()->objectName(), QString("viewB"));
        QVERIFY(h.waitForFrame());
        QVERIFY(h.grab().pixelColor(200, 150) == QColor("#336699"));

        host.clear();
        QCOMPARE(hostView->property("view").value<QQuickItem *>(), nullptr);
        QVERIFY(h.waitForFrame());
        QVERIFY(h.grab().pixelColor(200, 150) != QColor("#336699"));
    }
};

QTEST_MAIN(TestFlowStepHost)
#include "tst_flow_step_host.moc"
