// The touch guard in a real offscreen window: a tap on what just showed waits for the
// settle time, mouse and touch alike; a press held across the change clicks nothing;
// what did not change, keys and an alert's own buttons after it settled take their taps.
#include "custom_alert.h"
#include "dialog_host.h"
#include "screen_rig.h"
#include "touch_guard.h"
#include "typing.h"

#include <QPointingDevice>
#include <QSignalSpy>
#include <QTest>

namespace {

// The old screen's button and, at the same place, the new screen's (a control of the
// kiosk); over the bottom lies a panel that stands for the on-screen keyboard, outside
// what changes.
const QByteArray kScreens = R"(
    Item {
        id: root
        width: 800; height: 600
        property bool swapped: false
        property int oldTaps: 0
        property int newTaps: 0
        property int panelTaps: 0
        Item {
            id: box
            objectName: "box"
            anchors.fill: parent
            MouseArea {
                objectName: "oldButton"
                visible: !root.swapped
                x: 300; y: 300; width: 200; height: 80
                onClicked: root.oldTaps++
            }
            KioskButton {
                objectName: "newButton"
                visible: root.swapped
                x: 300; y: 300; width: 200; height: 80
                text: "Continue"
                onClicked: root.newTaps++
            }
            TextInput {
                objectName: "field"
                x: 20; y: 20; width: 300; height: 40
                focus: true
            }
        }
        MouseArea {
            objectName: "panel"
            x: 0; y: 500; width: 800; height: 100
            onClicked: root.panelTaps++
        }
    })";

enum class Input { Mouse, Touch };

struct Screens : ScreenRig
{
    QQuickItem *root = nullptr;
    // One touch screen for the whole run: the window system keeps its devices.
    static QPointingDevice *touchscreen()
    {
        static QPointingDevice *device = QTest::createTouchDevice();
        return device;
    }

    bool load() { return (root = loadItem(kScreens, {800, 600})) != nullptr; }
    int taps(const char *name) const { return root->property(name).toInt(); }
    // The new screen shows in place of the old one.
    void swap()
    {
        root->setProperty("swapped", true);
        TouchGuard::instance()->shown(find("box"));
    }
    void tapAfter(qint64 ms, QPointF at, Input input)
    {
        if (input == Input::Mouse)
            return ScreenRig::tapAfter(ms, at);
        tapClock.advance(ms);
        QTest::touchEvent(window(), touchscreen()).press(0, at.toPoint());
        QTest::touchEvent(window(), touchscreen()).release(0, at.toPoint());
    }
    void press(QPointF at, Input input)
    {
        if (input == Input::Mouse)
            QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
        else
            QTest::touchEvent(window(), touchscreen()).press(0, at.toPoint());
    }
    void release(QPointF at, Input input)
    {
        if (input == Input::Mouse)
            QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
        else
            QTest::touchEvent(window(), touchscreen()).release(0, at.toPoint());
    }
};

} // namespace

Q_DECLARE_METATYPE(Input)

class TestTouchGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { ScreenRig::resetSingletons(); }

    // The second tap of a double tap lands on the new screen's control at the same place.
    void secondTapOnWhatJustShowed_data()
    {
        QTest::addColumn<Input>("input");
        QTest::addColumn<qint64>("after");
        QTest::addColumn<bool>("acts");
        for (Input input : {Input::Mouse, Input::Touch}) {
            const char *by = input == Input::Mouse ? "mouse" : "touch";
            for (qint64 ms : {80, 200, 450, 499})
                QTest::addRow("%s, %lld ms later: dropped", by, ms) << input << ms << false;
            for (qint64 ms : {500, 1200})
                QTest::addRow("%s, %lld ms later: taken", by, ms) << input << ms << true;
        }
    }

    void secondTapOnWhatJustShowed()
    {
        QFETCH(Input, input);
        QFETCH(qint64, after);
        QFETCH(bool, acts);
        Screens s;
        QVERIFY2(s.load(), qPrintable(s.h.errors()));
        const QPointF place = s.centreOf("oldButton");
        s.tapAfter(TouchGuard::settleMs, place, input);
        QCOMPARE(s.taps("oldTaps"), 1);
        s.swap();
        QVERIFY(s.h.waitForFrame());
        s.tapAfter(after, place, input);
        QCOMPARE(s.taps("newTaps"), acts ? 1 : 0);
        // A deliberate tap once the screen has settled always goes through.
        s.tapAfter(TouchGuard::settleMs, place, input);
        QCOMPARE(s.taps("newTaps"), acts ? 2 : 1);
        QCOMPARE(s.taps("oldTaps"), 1);
    }

    // A finger that went down on the old screen and lifts on the new one clicks neither,
    // however long it stayed; the old control lets go of it.
    void pressHeldAcrossTheChange_data()
    {
        QTest::addColumn<Input>("input");
        QTest::newRow("mouse") << Input::Mouse;
        QTest::newRow("touch") << Input::Touch;
    }

    void pressHeldAcrossTheChange()
    {
        QFETCH(Input, input);
        Screens s;
        QVERIFY2(s.load(), qPrintable(s.h.errors()));
        const QPointF place = s.centreOf("oldButton");
        QQuickItem *oldButton = s.find("oldButton");
        s.settleTaps();
        s.press(place, input);
        QVERIFY(oldButton->property("pressed").toBool());
        s.swap();
        s.tapClock.advance(3000);
        s.release(place, input);
        QCOMPARE(s.taps("oldTaps"), 0);
        QCOMPARE(s.taps("newTaps"), 0);
        QVERIFY(!oldButton->property("pressed").toBool());
        s.tapAfter(0, place, input);
        QCOMPARE(s.taps("newTaps"), 1);
    }

    // What did not change (the keyboard panel over the page) takes its taps at once, and
    // keys (a scanner types as a keyboard) pass untouched.
    void whatDidNotChangeAndKeysPass()
    {
        Screens s;
        QVERIFY2(s.load(), qPrintable(s.h.errors()));
        QQuickItem *field = s.find("field");
        field->forceActiveFocus();
        s.swap();
        s.tapAfter(80, s.centreOf("panel"), Input::Mouse);
        QCOMPARE(s.taps("panelTaps"), 1);
        s.tapAfter(0, s.centreOf("panel"), Input::Touch);
        QCOMPARE(s.taps("panelTaps"), 2);
        Typing::type(s.window(), "PP100234");
        QCOMPARE(field->property("text").toString(), QString("PP100234"));
        QCOMPARE(s.taps("newTaps"), 0);
    }

    // An alert that opens under the finger: its buttons, and the page under it once it
    // closed, take no tap within the settle time.
    void alertButtons_data()
    {
        QTest::addColumn<qint64>("after");
        for (qint64 ms : {80, 200, 450})
            QTest::addRow("%lld ms", ms) << ms;
    }

    void alertButtons()
    {
        QFETCH(qint64, after);
        ScreenRig rig;
        QQuickItem *root = rig.loadItem(R"(
            Item {
                id: root
                width: 1600; height: 900
                property int pageTaps: 0
                MouseArea { anchors.fill: parent; onClicked: root.pageTaps++ }
                DialogHostView { anchors.fill: parent; z: 10 }
            })");
        QVERIFY2(root, qPrintable(rig.h.errors()));
        int okRuns = 0;
        CustomAlert::open(AlertType::success, "Trailer TRLU5002003 Ingated Successfully!", {"OK"},
                          {[&okRuns] { ++okRuns; }});
        QVERIFY(rig.shows("alertButton_0"));
        const QPointF ok = rig.centreOf("alertButton_0");
        rig.tapAfter(after, ok);
        QVERIFY(rig.h.waitForFrame());
        QCOMPARE(DialogHost::instance()->count(), 1);
        QCOMPARE(okRuns, 0);
        rig.tapAt(ok);
        QTRY_COMPARE(okRuns, 1);
        QCOMPARE(DialogHost::instance()->count(), 0);
        // The page under it shows again: the second tap of a double tap on OK is dropped.
        rig.tapAfter(after, ok);
        QCOMPARE(root->property("pageTaps").toInt(), 0);
        rig.tapAt(ok);
        QCOMPARE(root->property("pageTaps").toInt(), 1);
    }
};

QTEST_MAIN(TestTouchGuard)
#include "tst_touch_guard.moc"
