// A scrolling area keeps its content in place when it grows or its content shrinks: room
// at the end instead of a pull back, given up as the driver scrolls back; and the reveal
// rule that brings a field and its action above the keyboard.
#include "kiosk_keyboard.h"
#include "quick_harness.h"
#include "scroll_room.h"

#include <QTest>

class TestScrollRoom : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // {content height, view height, scrolled to, view height after}: the content stays at
    // the same scroll position, the room added is what the view reaches past the end.
    void growingKeepsThePlace_data()
    {
        QTest::addColumn<double>("content");
        QTest::addColumn<double>("before");
        QTest::addColumn<double>("contentY");
        QTest::addColumn<double>("after");
        QTest::addColumn<double>("room");
        QTest::newRow("keyboard down over a long page") << 2000.0 << 300.0 << 1700.0 << 660.0 << 360.0;
        QTest::newRow("a page shorter than the grown view") << 413.0 << 158.0 << 187.0 << 518.0 << 292.0;
        QTest::newRow("still inside the content: no room") << 2000.0 << 300.0 << 200.0 << 660.0 << 0.0;
        QTest::newRow("shrinking never needs room") << 2000.0 << 660.0 << 1340.0 << 300.0 << 0.0;
    }
    void growingKeepsThePlace()
    {
        QFETCH(double, content);
        QFETCH(double, before);
        QFETCH(double, contentY);
        QFETCH(double, after);
        QFETCH(double, room);
        QuickHarness h;
        QQuickItem *flick = h.loadItem(QByteArray("Flickable { width: 400; height: ") + QByteArray::number(before) +
                                       "; contentHeight: " + QByteArray::number(content) +
                                       "; boundsBehavior: Flickable.StopAtBounds }");
        QVERIFY2(flick, qPrintable(h.errors()));
        ScrollRoom *keeper = ScrollRoom::of(flick);
        QVERIFY(keeper);
        QCOMPARE(ScrollRoom::of(flick), keeper); // one per area
        flick->setProperty("contentY", contentY);
        flick->setHeight(after);
        QCOMPARE(flick->property("contentY").toDouble(), contentY);
        QCOMPARE(keeper->extra(), room);
        QCOMPARE(flick->property("bottomMargin").toDouble(), room);

        // The driver scrolls back: the room goes with it, down to none.
        flick->setProperty("contentY", std::max(0.0, contentY - room / 2));
        QCOMPARE(keeper->extra(), room / 2);
        flick->setProperty("contentY", 0.0);
        QCOMPARE(keeper->extra(), 0.0);
        QCOMPARE(flick->property("bottomMargin").toDouble(), 0.0);
    }

    // A margin the page sets stays its own; the room comes on top of it.
    void thePagesMarginStays()
    {
        QuickHarness h;
        QQuickItem *flick = h.loadItem("Flickable { width: 400; height: 300; contentHeight: 1000; bottomMargin: 20 }");
        QVERIFY2(flick, qPrintable(h.errors()));
        ScrollRoom *keeper = ScrollRoom::of(flick);
        flick->setProperty("contentY", 720.0); // the end: 1000 + 20 - 300
        flick->setHeight(500);
        QCOMPARE(flick->property("contentY").toDouble(), 720.0);
        QCOMPARE(keeper->extra(), 200.0);
        QCOMPARE(flick->property("bottomMargin").toDouble(), 220.0);
        flick->setProperty("bottomMargin", 40.0);
        QCOMPARE(flick->property("bottomMargin").toDouble(), 40.0 + keeper->extra());
        flick->setProperty("contentY", 0.0);
        QCOMPARE(flick->property("bottomMargin").toDouble(), 40.0);
        QVERIFY(!ScrollRoom::of(h.find("nothing")));
    }

    // How far an area scrolls for a field (and its action) to end above the keyboard; view
    // 100..600 in scene pixels, keyboard from 400, 16 kept clear at each end.
    void revealDelta_data()
    {
        QTest::addColumn<QRectF>("field");
        QTest::addColumn<QRectF>("action");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("delta");
        const QRectF none;
        QTest::newRow("in view: stays") << QRectF(0, 200, 100, 50) << none << 1.0 << 0.0;
        QTest::newRow("under the keyboard") << QRectF(0, 450, 100, 50) << none << 1.0 << 116.0;
        QTest::newRow("with its button below") << QRectF(0, 300, 100, 50) << QRectF(0, 360, 100, 50) << 1.0 << 26.0;
        QTest::newRow("button beside") << QRectF(0, 300, 100, 50) << QRectF(120, 300, 80, 50) << 1.0 << 0.0;
        QTest::newRow("too tall with its action: the field at the top")
            << QRectF(0, 300, 100, 200) << QRectF(0, 520, 100, 50) << 1.0 << 184.0;
        QTest::newRow("above the view: scrolls back") << QRectF(0, 50, 100, 50) << none << 1.0 << -66.0;
        QTest::newRow("a scaled canvas") << QRectF(0, 450, 100, 50) << none << 0.8 << 145.0;
    }
    void revealDelta()
    {
        QFETCH(QRectF, field);
        QFETCH(QRectF, action);
        QFETCH(double, scale);
        QFETCH(double, delta);
        QCOMPARE(KioskKeyboardControl::revealDelta(field, action, QRectF(0, 100, 800, 500), 400, scale), delta);
    }
};

QTEST_MAIN(TestScrollRoom)
#include "tst_scroll_room.moc"
