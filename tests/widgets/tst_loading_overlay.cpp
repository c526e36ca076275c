// The loading overlay: last show wins, any dismiss hides, toasts expire, the busy layer
// blocks touches and toasts do not.
#include "framed_step_rig.h"
#include "loading_overlay.h"
#include "quick_harness.h"
#include "screenshot.h"

#include <QSignalSpy>
#include <QTest>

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

    // A toast raised while the on-screen keyboard is up ends above the keyboard, where the
    // driver can read it.
    void toastAboveTheKeyboard()
    {
        FramedStepRig rig;
        QVERIFY2(rig.load({1280, 720}, 2), qPrintable(rig.h.errors()));
        QVERIFY(rig.show(StepKind::TruckNumber));
        QVERIFY(rig.tap(ScreenRig::below(rig.find("truckNumberField"), "kioskTextInput")));
        QTRY_VERIFY(rig.keyboardShown());
        LoadingOverlay *o = LoadingOverlay::instance();
        o->setToastDuration(600000);
        o->showError("Driver license number is already in use.");
        QVERIFY(rig.shows("toast"));
        QVERIFY(rig.shows("keyboardPanelLoader"));
        const auto sceneRect = [&rig](const char *name) {
            QQuickItem *item = rig.find(name);
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        const QRectF toast = sceneRect("toast");
        const QRectF keyboard = sceneRect("keyboardPanelLoader");
        QVERIFY2(keyboard.height() > 0 && keyboard.bottom() <= 720, qPrintable(QString::number(keyboard.height())));
        QVERIFY2(toast.bottom() <= keyboard.top() && toast.top() >= 0,
                 qPrintable(QStringLiteral("toast %1..%2, keyboard from %3")
                                .arg(toast.top())
                                .arg(toast.bottom())
                                .arg(keyboard.top())));
        rig.screenshot("toast_above_keyboard_1280x720");
        o->setToastDuration(LoadingOverlay::toastMs);
    }
};

QTEST_MAIN(TestLoadingOverlay)
#include "tst_loading_overlay.moc"
