// The loading overlay: last show wins, any dismiss hides, toasts expire, the busy layer
// blocks touches and toasts do not.
#include "loading_overlay.h"
#include "quick_harness.h"

#include <QSignalSpy>
#include <QTest>

// The first two tests use a plain LoadingOverlay without a window and read its state directly. The
// third goes through the shared instance() that LoadingOverlayHost displays, and sends real clicks
// to a MouseArea filling the host. Its tap count tells whether a layer let the touch through or
// kept it.
class TestLoadingOverlay : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void showAndDismiss()
    {
        LoadingOverlay o(nullptr);
        o.show("one");
        o.show("two");
        QVERIFY(o.busy());
        QCOMPARE(o.status(), QString("two"));
        // Shows are not counted: after two of them, a single dismiss ends the busy state.
        o.dismiss();
        QVERIFY(!o.busy());
        o.dismiss(); // a second dismiss is harmless
        QVERIFY(!o.busy());
    }

    void toastExpires()
    {
        LoadingOverlay o(nullptr);
        o.setToastDuration(30);
        QSignalSpy toasts(&o, &LoadingOverlay::toasted);
        o.showError("No connection");
        QVERIFY(o.toastVisible());
        QCOMPARE(o.toastKind(), LoadingOverlay::ToastKind::Error);
        QCOMPARE(toasts.count(), 1);
        QTRY_VERIFY(!o.toastVisible());
        // Expiry only hides the toast; its text stays readable afterwards.
        QCOMPARE(o.toastText(), QString("No connection"));
    }

    void busyLayerBlocksTouches()
    {
        QuickHarness h;
        QQuickItem *root = h.loadItem(R"(
            LoadingOverlayHost {
                width: 800; height: 600
                property int taps: 0
                MouseArea { anchors.fill: parent; onClicked: parent.parent.taps++ }
            })",
                                      {800, 600});
        QVERIFY2(root, qPrintable(h.errors()));
        QVERIFY(QTest::qWaitForWindowExposed(h.window()));
        LoadingOverlay *o = LoadingOverlay::instance();
        // Long enough for the toast to be still up when the click arrives; an expired toast would
        // prove nothing about touches.
        o->setToastDuration(10000);
        o->toast("hello");
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, QPoint(400, 550));
        QCOMPARE(root->property("taps").toInt(), 1);
        o->show("Loading");
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, QPoint(400, 300));
        QCOMPARE(root->property("taps").toInt(), 1);
        o->dismiss();
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, QPoint(400, 300));
        QCOMPARE(root->property("taps").toInt(), 2);
    }
};

QTEST_MAIN(TestLoadingOverlay)
#include "tst_loading_overlay.moc"
