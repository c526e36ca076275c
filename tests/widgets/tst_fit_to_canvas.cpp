// The fit of the design canvas to the window: scales, laid-out boxes, touches.
#include "fit_to_canvas.h"
#include "quick_harness.h"

#include <QTest>
#include <cmath>

// Checks the mapping between window pixels and canvas units at two levels. The table rows feed
// window sizes to the static functions scaleFor and layoutFor, and the last test loads a real
// FitToCanvas item, clicks it and reads back where the click landed. The rows and the live item
// share the 1280x720 case, so the 0.8 scale computed in the first test explains the coordinates in
// the last.
class TestFitToCanvas : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layout_data()
    {
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("layoutScale");
        QTest::addColumn<QSizeF>("box");
        QTest::newRow("1280x720") << QSizeF(1280, 720) << 0.8 << 0.8 << QSizeF(1600, 900);
        // The scale never exceeds 1 here: 1920 / 1600 and 1080 / 900 both give 1.2, yet 1.0 is
        // expected and the box simply grows to the window.
        QTest::newRow("1920x1080") << QSizeF(1920, 1080) << 1.0 << 1.0 << QSizeF(1920, 1080);
        QTest::newRow("1280x1024") << QSizeF(1280, 1024) << 0.8 << 0.8 << QSizeF(1600, 1280);
        // The smaller ratio wins: 1600 / 1600 = 1, 600 / 900 = 0.667, so the box is 1600 / 0.667 =
        // 2400 wide.
        QTest::newRow("1600x600") << QSizeF(1600, 600) << 600.0 / 900 << 600.0 / 900 << QSizeF(2400, 900);
        // An empty window has scale 0, but the layout must use 1, as the box is the window divided
        // by the scale.
        QTest::newRow("0x0") << QSizeF(0, 0) << 0.0 << 1.0 << QSizeF(0, 0);
    }

    void layout()
    {
        QFETCH(QSizeF, window);
        QFETCH(double, scale);
        QFETCH(double, layoutScale);
        QFETCH(QSizeF, box);
        // qFuzzyCompare is relative and useless against 0, hence the 1 added to both sides for the
        // 0x0 row.
        QVERIFY(qFuzzyCompare(1 + FitToCanvas::scaleFor(window), 1 + scale));
        const CanvasLayout l = FitToCanvas::layoutFor(window);
        QVERIFY(qFuzzyCompare(l.scale, layoutScale));
        QVERIFY(std::abs(l.box.width() - box.width()) < 1e-6);
        QVERIFY(std::abs(l.box.height() - box.height()) < 1e-6);
    }

    void notANumber()
    {
        const QSizeF nanSize(std::nan(""), 900);
        QVERIFY(std::isnan(FitToCanvas::scaleFor(nanSize)));
        QCOMPARE(FitToCanvas::layoutFor(nanSize).scale, 1.0);
    }

    void touchLandsOnTheCanvas()
    {
        QuickHarness h;
        QQuickItem *fit = h.loadItem(R"(
            FitToCanvas {
                width: 1280; height: 720
                property point tapped
                MouseArea { objectName: "area"; anchors.fill: parent
                            onPressed: m => parent.parent.tapped = Qt.point(m.x, m.y) }
            })",
                                     {1280, 720});
        QVERIFY2(fit, qPrintable(h.errors()));
        QVERIFY(QTest::qWaitForWindowExposed(h.window()));
        auto *area = h.find<QQuickItem>("area");
        QVERIFY(area);
        QCOMPARE(area->width(), 1600.0);
        QCOMPARE(area->height(), 900.0);
        // 640 / 0.8 = 800 and 360 / 0.8 = 450 are the canvas coordinates expected below.
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, QPoint(640, 360));
        const QPointF tapped = fit->property("tapped").toPointF();
        QVERIFY2(std::abs(tapped.x() - 800) < 0.01 && std::abs(tapped.y() - 450) < 0.01,
                 qPrintable(QString("%1,%2").arg(tapped.x()).arg(tapped.y())));
        // The keyboard's inset reaches the canvas divided by the scale.
        fit->setProperty("viewInsetBottom", 240);
        QCOMPARE(fit->property("canvasInsetBottom").toDouble(), 300.0);
    }
};

QTEST_MAIN(TestFitToCanvas)
#include "tst_fit_to_canvas.moc"
