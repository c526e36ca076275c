// The flow's navigation bar and step indicator: their tables, and both in a real window.
#include "flow_step.h"
#include "flow_step_indicator.h"
#include "fonts.h"
#include "icons.h"
#include "quick_harness.h"
#include "screenshot.h"

#include <QQmlContext>
#include <QSignalSpy>
#include <QTest>
#include <tuple>

namespace {

// Drives the navigation bar and the step indicator as a user would: a page is loaded into a
// window, mouse clicks are sent to it, and the effect is read from item properties, signal spies
// and colours in a grabbed image. The step and segment tables are also checked directly, without a
// window. The window tests each create their own harness, so no page state carries over. After a
// change that affects layout or the picture, they wait for a frame before measuring or grabbing.
const QColor kRed(0xFFBD1826);
const QColor kLightGrey(0xFFE0E0E0);

// Clicks the centre of the item through the window instead of calling its handler, so a disabled
// item or one covered by another shows up as a missing reaction.
void tap(QuickHarness &h, QQuickItem *item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(h.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

QRect sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(item->boundingRect()).toRect();
}

// A step whose bar fields the test sets.
class BarStep : public FlowStep
{
    Q_OBJECT
public:
    using FlowStep::FlowStep;
    // Takes all four fields on each call, so a test never depends on what an earlier call left
    // behind.
    void set(bool canProceed, bool loading, const QString &label, const QString &icon)
    {
        setCanProceed(canProceed);
        setLoading(loading);
        setContinueLabel(label);
        setContinueIcon(icon);
    }
};

// The two counters on the root let the test read from C++ how often each handler ran.
const QByteArray kBarPage = R"(
    Rectangle { width: 800; height: 220; color: "#F0F0F0"
        property int backs: 0
        property int continues: 0
        FlowNavigationButtons { objectName: "bar"; anchors.bottom: parent.bottom; width: parent.width
            onBack: () => parent.backs++
            onContinue: () => parent.continues++ }
    })";

} // namespace

class TestFlowNavigation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Fonts::install(); }

    // Forward is enabled only when the step can proceed and is not loading; the four rows cover
    // each combination.
    void bar_data()
    {
        QTest::addColumn<bool>("canProceed");
        QTest::addColumn<bool>("isLoading");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("can proceed") << true << false << true;
        QTest::newRow("cannot proceed") << false << false << false;
        QTest::newRow("loading") << true << true << false;
        QTest::newRow("cannot proceed, loading") << false << true << false;
    }

    void bar()
    {
        QFETCH(bool, canProceed);
        QFETCH(bool, isLoading);
        QFETCH(bool, enabled);
        QuickHarness h;
        QQuickItem *root = h.loadItem(kBarPage, {800, 220});
        QVERIFY2(root, qPrintable(h.errors()));
        QQuickItem *bar = h.find("bar");
        bar->setProperty("canProceed", canProceed);
        bar->setProperty("isLoading", isLoading);
        // The frame lets the new property values reach layout and rendering before sizes and
        // pixels are read.
        QVERIFY(h.waitForFrame());

        QQuickItem *forward = h.find("flowForward");
        QQuickItem *back = h.find("flowBack");
        QCOMPARE(forward->isEnabled(), enabled);
        // Back stays usable in all four rows, also while loading.
        QVERIFY(back->isEnabled());
        QCOMPARE(h.find("flowForwardBusy")->isVisible(), isLoading);
        QCOMPARE(h.find("flowForwardContent")->isVisible(), !isLoading);
        // The default label and arrow.
        QCOMPARE(h.find("flowForwardLabel")->property("text").toString(), QString("Continue"));
        QCOMPARE(h.find("flowForwardIcon")->property("text").toString(), Icons::arrowForward());
        QCOMPARE(h.find("flowBackLabel")->property("text").toString(), QString("Back"));
        // Touch targets stay at 44 px or more on the smallest screen (canvas scale 0.8).
        QVERIFY(forward->height() * 0.8 >= 44 && back->height() * 0.8 >= 44);
        // These are the widths with the short default labels; a longer label makes the forward
        // button wider than 200.
        QCOMPARE(forward->width(), 200.0);
        QCOMPARE(back->width(), 150.0);

        if (!isLoading) {
            const QImage image = h.grab();
            Screenshot::save(image, QStringLiteral("flow_bar_%1").arg(QTest::currentDataTag()).replace(' ', '_'));
            // Moving 4 units inwards keeps the 6 by 6 sample off the edge of the face, where the
            // colour may blend with the background.
            const QRect face = sceneRect(h.find("flowForwardFace")).adjusted(4, 4, -4, -4);
            QVERIFY(
                Screenshot::containsColor(image, QRect(face.left(), face.top(), 6, 6), enabled ? kRed : kLightGrey, 6));
        }

        // One tap forward against two taps back: with the handlers swapped, the counts would come
        // out as 2 and 1 and fail.
        tap(h, forward);
        tap(h, back);
        tap(h, back);
        QCOMPARE(root->property("continues").toInt(), enabled ? 1 : 0);
        QCOMPARE(root->property("backs").toInt(), 2);
    }

    void barFollowsAStep()
    {
        // Declared before the harness, so it is destroyed after it: the page refers to the step,
        // and the context property does not own it.
        BarStep step(StepContext{});
        step.set(true, false, "Skip", Icons::skipNext());
        QuickHarness h;
        // Has to be set before the page is loaded, because the page looks up testStep while its
        // bindings are first evaluated.
        h.engine().rootContext()->setContextProperty("testStep", &step);
        QVERIFY2(h.loadItem(R"(
            Rectangle { width: 800; height: 220; color: "#F0F0F0"
                FlowNavigationButtons { anchors.bottom: parent.bottom; width: parent.width; step: testStep }
            })",
                            {800, 220}),
                 qPrintable(h.errors()));
        QVERIFY(h.waitForFrame());
        QCOMPARE(h.find("flowForwardLabel")->property("text").toString(), QString("Skip"));
        QCOMPARE(h.find("flowForwardIcon")->property("text").toString(), Icons::skipNext());
        // The page sets no handlers of its own, so a tap can only be seen through the signals of
        // the step.
        QSignalSpy continued(&step, &FlowStep::continueRequested);
        QSignalSpy back(&step, &FlowStep::backRequested);
        tap(h, h.find("flowForward"));
        tap(h, h.find("flowBack"));
        QCOMPARE(continued.size(), 1);
        QCOMPARE(back.size(), 1);

        // Changes the step under a bar that is already shown. The bindings follow the change
        // signals at once, so enabled and visible are read without waiting for a frame.
        step.set(true, true, "Skip", Icons::skipNext());
        QVERIFY(!h.find("flowForward")->isEnabled());
        QVERIFY(h.find("flowForwardBusy")->isVisible());
        tap(h, h.find("flowForward"));
        // Still 1 from the earlier tap: while loading, the tap on the forward button adds no
        // request.
        QCOMPARE(continued.size(), 1);
        QVERIFY(h.waitForFrame());
        Screenshot::save(h.grab(), "flow_bar_step_loading");

        // A long label widens the forward button rather than being cut.
        step.set(true, false, "Continuer vers la vérification", QString());
        // The widths below come from the layout of the new label, which has to settle first.
        QVERIFY(h.waitForFrame());
        QQuickItem *forward = h.find("flowForward");
        QQuickItem *content = h.find("flowForwardContent");
        QVERIFY(forward->width() > 200);
        // The content is mapped into the button's own coordinates, so this and the next line
        // demand at least 8 units free on either side.
        QVERIFY(content->mapRectToItem(forward, content->boundingRect()).left() >= 8);
        QVERIFY(content->mapRectToItem(forward, content->boundingRect()).right() <= forward->width() - 8);
    }

    // Step 0 is segment 0, steps 1 to 3 are segment 1, 4 and 5 segment 2, and from 6 on segment 3
    // up to the last step of the flow. A step outside the flow falls back to segment 0.
    void segmentOfStep_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("ingate");
        QTest::addColumn<int>("outgate");
        QTest::newRow("-1") << -1 << 0 << 0;
        QTest::newRow("0") << 0 << 0 << 0;
        QTest::newRow("1") << 1 << 1 << 1;
        QTest::newRow("2") << 2 << 1 << 1;
        QTest::newRow("3") << 3 << 1 << 1;
        QTest::newRow("4") << 4 << 2 << 2;
        QTest::newRow("5") << 5 << 2 << 2;
        QTest::newRow("6") << 6 << 3 << 3;
        // The one row where the flows differ: step 7 still belongs to the ingate flow but lies
        // past the end of the outgate flow, which gives 0.
        QTest::newRow("7") << 7 << 3 << 0;
        QTest::newRow("8") << 8 << 0 << 0;
    }

    void segmentOfStep()
    {
        QFETCH(int, step);
        QFETCH(int, ingate);
        QFETCH(int, outgate);
        QCOMPARE(StepIndicator::currentSegment(step, StepIndicator::ingateLastStep), ingate);
        QCOMPARE(StepIndicator::currentSegment(step, StepIndicator::outgateLastStep), outgate);
    }

    void segmentsReactAndLead()
    {
        // A segment leads to its first step, so 0, 1, 4 and 6 match the places where the table
        // above changes segment; an unknown segment gives -1.
        QCOMPARE(StepIndicator::stepOfSegment(0), 0);
        QCOMPARE(StepIndicator::stepOfSegment(1), 1);
        QCOMPARE(StepIndicator::stepOfSegment(2), 4);
        QCOMPARE(StepIndicator::stepOfSegment(3), 6);
        QCOMPARE(StepIndicator::stepOfSegment(4), -1);
        QCOMPARE(StepIndicator::stepOfSegment(-1), -1);

        FlowStepIndicatorState s;
        QSignalSpy go(&s, &FlowStepIndicatorState::goToStep);
        // Which segments react from each step, and where they lead.
        const QList<QPair<int, QList<int>>> table = {
            {0, {}}, {2, {0}}, {5, {0, 1}}, {6, {0, 1, 4}}, {7, {0, 1, 4}},
        };
        // Only segments before the current one react. At step 5, which is segment 2, tapping -1 to
        // 4 emits just 0 and 1; the current segment, the later one and the two outside the range
        // stay silent.
        for (const auto &[step, targets] : table) {
            s.setStep(step);
            // Cleared after the step is set, so the spy holds only what the taps of this round
            // emit.
            go.clear();
            for (int segment = -1; segment <= 4; ++segment)
                s.tap(segment);
            QList<int> got;
            for (const QList<QVariant> &args : go)
                got.append(args.first().toInt());
            QCOMPARE(got, targets);
        }
        s.setStep(5);
        QStringList labels;
        for (const QVariant &v : s.segments())
            labels.append(v.toMap().value("label").toString());
        QCOMPARE(labels, QStringList({"Vehicle", "Driver", "Equipment", "Details"}));
    }

    // A short frame (the keyboard is up) folds the indicator; it unfolds only on another
    // step, so the step below never moves down under the driver's finger.
    void indicatorFoldsWhileShort()
    {
        FlowStepIndicatorState s;
        s.setStep(1);
        // {frame height, step, folded after}
        const QList<std::tuple<double, int, bool>> table = {
            {770, 1, false},                 // room enough
            {410, 1, true},                  // the keyboard came up
            {770, 1, true},                  // it went down: the same step keeps the room it had
            {770, 2, false},                 // the next step
            {410, 2, true},  {410, 3, true}, // a step changed while short
            {770, 3, false},                 // and room came back
            {599, 3, true},  {600, 4, false},
        };
        for (const auto &[height, step, folded] : table) {
            s.setFrameHeight(height);
            s.setStep(step);
            QVERIFY2(s.folded() == folded, qPrintable(QStringLiteral("%1 at step %2").arg(height).arg(step)));
        }
    }

    void indicatorInAWindow()
    {
        QuickHarness h;
        // The handler pushes into the array in place, which sends no change signal; that is enough
        // here, as the list is only read after the taps.
        QQuickItem *root = h.loadItem(R"(
            Rectangle { width: 1200; height: 140; color: "white"
                property var went: []
                FlowStepIndicator { objectName: "indicator"; width: parent.width
                    onGoToStep: step => parent.went.push(step) }
            })",
                                      {1200, 140});
        QVERIFY2(root, qPrintable(h.errors()));
        QQuickItem *indicator = h.find("indicator");
        QVERIFY(h.waitForFrame());

        // Step 0: the first circle red with its number, the others grey with theirs.
        QImage image = h.grab();
        Screenshot::save(image, "flow_indicator_step0");
        for (int i = 0; i < 4; ++i) {
            QQuickItem *circle = h.find(QStringLiteral("segmentCircle_%1").arg(i));
            const QRect r = sceneRect(circle);
            // The 3 by 3 sample sits just inside the left edge at mid height, beside the number
            // and not on it.
            QVERIFY2(Screenshot::containsColor(image, QRect(r.left() + 4, r.center().y(), 3, 3),
                                               i == 0 ? kRed : kLightGrey, 6),
                     qPrintable(QString::number(i)));
            QCOMPARE(h.find(QStringLiteral("segmentMark_%1").arg(i))->property("text").toString(),
                     QString::number(i + 1));
        }
        for (int i = 0; i < 4; ++i)
            tap(h, h.find(QStringLiteral("segmentTap_%1").arg(i)));
        // At step 0 no segment lies before the current one, so none of the four taps leads
        // anywhere.
        QCOMPARE(root->property("went").toList().size(), 0);

        // Step 5: Vehicle and Driver are done (check marks) and react.
        indicator->setProperty("step", 5);
        QVERIFY(h.waitForFrame());
        image = h.grab();
        Screenshot::save(image, "flow_indicator_step5");
        QCOMPARE(h.find("segmentMark_0")->property("text").toString(), Icons::check());
        QCOMPARE(h.find("segmentMark_1")->property("text").toString(), Icons::check());
        QCOMPARE(h.find("segmentMark_2")->property("text").toString(), QString("3"));
        QVERIFY(Screenshot::containsColor(image, sceneRect(h.find("segmentLabel_2")), kRed, 30));
        // Tapped from right to left, so the expected list is 1, then 0: segments 3 and 2 add
        // nothing, and segments 1 and 0 lead to their first steps.
        for (int i = 3; i >= 0; --i)
            tap(h, h.find(QStringLiteral("segmentTap_%1").arg(i)));
        QCOMPARE(root->property("went").toList(), QVariantList({1, 0}));
        // A segment's tap area is a comfortable target on the smallest screen.
        QVERIFY(h.find("segmentTap_1")->height() * 0.8 >= 44);
    }
};

// The tests open windows and grab images, so they need a GUI application, not just a core one.
QTEST_MAIN(TestFlowNavigation)
#include "tst_flow_navigation.moc"
