// The alert dialog in a real window: each kind's picture and colour, the buttons in
// order, an action run once after the dialog closed, and the focus moving in and back.
#include "custom_alert.h"
#include "dialog_host.h"
#include "fonts.h"
#include "icons.h"
#include "screen_rig.h"
#include "screenshot.h"

#include <QRawFont>
#include <QTest>

// Lets the enum travel through the test data table, whose columns hold metatypes. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(AlertType)

namespace {

// The function openFromQml passes a script function as the action, and its only effect is to raise
// done, which the C++ side can read. The dialog view has z 10, so its layers lie above the text
// field.
const QByteArray pageQml = R"(
Rectangle {
    id: page
    width: 1600; height: 900; color: "#F4F4F4"
    property int done: 0
    function openFromQml() {
        return Alerts.open("success", "Saved", ["OK"], [() => page.done++])
    }
    KioskTextField { objectName: "pageField"; x: 40; y: 40; width: 400; hint: "Truck" }
    DialogHostView { anchors.fill: parent; z: 10 }
})";

// A page with the dialog layers; every layer is closed before the page goes.
struct AlertPage : ScreenRig
{
    // Null until load() succeeds. Tests use it to call the page's function and read its counter.
    QQuickItem *root = nullptr;

    bool load()
    {
        root = loadItem(pageQml);
        if (!root)
            return false;
        // The page's own input gets the focus before a dialog opens, which gives the focus tests a
        // known item to return to.
        find("kioskTextInput")->forceActiveFocus();
        return h.waitForFrame();
    }

    // Looks a button up by its position in the text list, counted from 0. There is no result for
    // an index past the last button, which the order test uses to prove that no extra button
    // exists.
    QQuickItem *button(int i) { return find(QStringLiteral("alertButton_%1").arg(i)); }
};

// Waits until the alert's view is shown.
bool alertShown(AlertPage &p)
{
    return p.shows("alertCard");
}

} // namespace

class TestCustomAlert : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Fonts::install(); }
    // Called after each data row, also when a check failed half way, so the next row starts
    // without alerts or layers from this one.
    void cleanup() { ScreenRig::resetSingletons(); }

    void kinds_data()
    {
        QTest::addColumn<AlertType>("type");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("icon");

        // Each row names the colour and glyph expected for one kind. The test compares them first
        // with the C++ lookups and then with what the view shows, so a view that ignores its kind
        // fails too.
        QTest::newRow("info") << AlertType::info << QColor(0xFF106BB4) << Icons::info();
        QTest::newRow("warning") << AlertType::warning << QColor(0xFFDA860A) << Icons::warning();
        QTest::newRow("error") << AlertType::error << QColor(0xFFD1120C) << Icons::error();
        QTest::newRow("success") << AlertType::success << QColor(0xFF008000) << Icons::checkCircle();
    }

    void kinds()
    {
        QFETCH(AlertType, type);
        QFETCH(QColor, colour);
        QFETCH(QString, icon);
        QCOMPARE(CustomAlert::colorOf(type), colour);
        QCOMPARE(CustomAlert::iconOf(type), icon);
        // The picture is a glyph of the icon font: without that font it would be a box.
        QVERIFY(QRawFont::fromFont(QFont(Icons::family())).supportsCharacter(icon.at(0)));

        AlertPage p;
        QVERIFY2(p.load(), qPrintable(p.h.errors()));
        CustomAlert::open(type, "The container MSCU1234565 was checked in.", {"OK"}, {[] {}});
        QVERIFY(alertShown(p));
        auto *picture = p.find("alertIcon");
        QCOMPARE(picture->property("text").toString(), icon);
        QCOMPARE(picture->property("color").value<QColor>(), colour);
        auto *card = p.find("alertCard");
        // The border is a grouped property, reached as an object of its own before its colour can
        // be read.
        QCOMPARE(card->property("border").value<QObject *>()->property("color").value<QColor>(), colour);
        QCOMPARE(card->width(), 350.0);

        const QImage image = p.h.grab();
        Screenshot::save(image, "alert_" + CustomAlert::nameOf(type));
        // The item's own rectangle starts at its own origin, so it is mapped to the scene before
        // it is used to pick an area of the window's image.
        const QRect pictureRect = picture->mapRectToScene(picture->boundingRect()).toRect();
        QVERIFY(Screenshot::containsInk(image, pictureRect, colour, Qt::white));
        const QRect buttonRect = p.button(0)->mapRectToScene(p.button(0)->boundingRect()).toRect();
        QVERIFY(Screenshot::containsInk(image, buttonRect, colour, Qt::white));
    }

    void buttonsInGivenOrderSpacedEvenly()
    {
        AlertPage p;
        QVERIFY2(p.load(), qPrintable(p.h.errors()));
        // Three texts of different length, so that even spacing can't come from equal button
        // widths alone.
        const QStringList texts = {"Print", "Email", "Done"};
        CustomAlert::open(AlertType::info, "How do you want your receipt?", texts, {[] {}, [] {}, [] {}});
        QVERIFY(alertShown(p));
        auto *card = p.find("alertCard");
        QList<QRectF> rects;
        for (int i = 0; i < texts.size(); ++i) {
            QVERIFY(p.button(i));
            QCOMPARE(p.button(i)->property("text").toString(), texts.at(i));
            // Measured in the card's coordinates, so the gaps below can be compared with the
            // card's width wherever the card sits in the window.
            rects << p.button(i)->mapRectToItem(card, p.button(i)->boundingRect());
        }
        QVERIFY(!p.button(3));
        // The outer gaps are counted from an inset of 24 on each side. In a card 350 wide the
        // buttons would share the span from 24 to 326, and a first button starting at 40 would
        // give a gap of 16.
        const double first = rects[0].left() - 24;
        const double between1 = rects[1].left() - rects[0].right();
        const double between2 = rects[2].left() - rects[1].right();
        const double last = card->width() - 24 - rects[2].right();
        // Without this check, four gaps of zero, with the buttons touching each other and the
        // inset, would also count as even.
        QVERIFY(first > 0);
        // The gaps may differ from the first by up to 1.5 units, which leaves room for rounding to
        // whole pixels.
        for (double gap : {between1, between2, last})
            QVERIFY2(qAbs(gap - first) <= 1.5,
                     qPrintable(QString("gaps %1 %2 %3 %4").arg(first).arg(between1).arg(between2).arg(last)));
        Screenshot::save(p.h.grab(), "alert_three_buttons");
    }

    // A button closes the dialog first and then runs its own action, once, even when the
    // driver taps twice; the awaiting screen gets the button's index.
    void pressRunsItsActionOnceAfterClosing_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("pressed");
        QTest::addColumn<bool>("doubleTap");

        QTest::newRow("success OK") << QStringList{"OK"} << 0 << false;
        QTest::newRow("reset confirmed") << QStringList{"Reset", "Cancel"} << 0 << false;
        QTest::newRow("reset cancelled") << QStringList{"Reset", "Cancel"} << 1 << false;
        QTest::newRow("double tap on OK") << QStringList{"OK"} << 0 << true;
        QTest::newRow("double tap on the last of three") << QStringList{"A", "B", "C"} << 2 << true;
    }

    void pressRunsItsActionOnceAfterClosing()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, pressed);
        QFETCH(bool, doubleTap);
        AlertPage p;
        QVERIFY2(p.load(), qPrintable(p.h.errors()));

        // One counter per button, so the test sees both a second run of the pressed action and a
        // run of a neighbour's.
        QList<int> runs(texts.size(), 0);
        QList<bool> openWhileRunning;
        QList<CustomAlert::Action> actions;
        int alertId = 0;
        for (int i = 0; i < texts.size(); ++i)
            actions << [&, i] {
                ++runs[i];
                openWhileRunning << DialogHost::instance()->isOpen(alertId);
            };
        QCoro::Task<int> answer = CustomAlert::show(AlertType::warning, "Are you sure?", texts, actions);
        // The call above returns a task and not an id, so the id is read from the host at once,
        // while the new alert is the top layer.
        alertId = DialogHost::instance()->topId();
        QVERIFY(alertShown(p));

        QQuickItem *button = p.button(pressed);
        QVERIFY(button);
        // Computed before the first tap, since the button may be gone by the second. Both taps
        // then land on the same spot.
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        p.tapAt(centre);
        if (doubleTap)
            p.tapAt(centre);
        // A second press reaching the view before its layer is gone does nothing either.
        if (doubleTap && p.find("customAlert"))
            QMetaObject::invokeMethod(p.find("customAlert"), "press", Q_ARG(QVariant, pressed));
        // Closing the same id again, in every row, must neither run an action nor replace the
        // answer already given.
        DialogHost::instance()->close(alertId, pressed);

        // Checked first, so the test fails here if the tap gave no answer, and does not wait in
        // the next line for one.
        QVERIFY(answer.isReady());
        QCOMPARE(QCoro::waitFor(answer), pressed);
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(runs[i], i == pressed ? 1 : 0);
        // One entry means one run in total, and its value false means that the alert was already
        // closed when the action ran.
        QCOMPARE(openWhileRunning, QList<bool>{false});
        // No alert may be left waiting for an answer once its button was pressed.
        QCOMPARE(CustomAlert::pendingCount(), 0);
        QVERIFY(p.gone("alertCard"));
    }

    // The canvas is 1600 x 900 and shrinks to 1280 x 720 on the smallest screen: every
    // button stays a 44 px touch target there.
    void buttonsStayTouchTargetsOnTheSmallestScreen_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("OK") << QStringList{"OK"};
        QTest::newRow("two") << QStringList{"Cancel", "Continue Anyway"};
    }

    void buttonsStayTouchTargetsOnTheSmallestScreen()
    {
        QFETCH(QStringList, texts);
        AlertPage p;
        QVERIFY2(p.load(), qPrintable(p.h.errors()));
        QList<CustomAlert::Action> actions;
        for (int i = 0; i < texts.size(); ++i)
            actions << [] {};
        CustomAlert::open(AlertType::success, "Trailer TRL30517 Ingated Successfully!", texts, actions);
        QVERIFY(alertShown(p));
        // Another frame is drawn before measuring, so the sizes below are those of a laid out
        // card.
        QVERIFY(p.h.waitForFrame());
        // The scale is 0.8, and the width gives the same, 1280 / 1600. A button therefore needs at
        // least 44 / 0.8 = 55 canvas units each way: 54 would shrink to 43.2 and fail.
        const double smallestScale = 720.0 / 900.0;
        for (int i = 0; i < texts.size(); ++i) {
            QQuickItem *button = p.button(i);
            QVERIFY(button);
            const QRectF r = button->mapRectToScene(button->boundingRect());
            QVERIFY2(r.height() * smallestScale >= 44 && r.width() * smallestScale >= 44,
                     qPrintable(QString("%1: %2 x %3").arg(texts.at(i)).arg(r.width()).arg(r.height())));
            // Long texts must not push a button over the card's edge, where it could be large
            // enough and still lie outside the dialog.
            QVERIFY2(p.find("alertCard")->mapRectToScene(p.find("alertCard")->boundingRect()).contains(r),
                     qPrintable(texts.at(i)));
        }
        Screenshot::save(p.h.grab(), QStringLiteral("alert_touch_%1").arg(QTest::currentDataTag()));
    }

    void focusMovesIntoTheDialogAndBack()
    {
        AlertPage p;
        QVERIFY2(p.load(), qPrintable(p.h.errors()));
        QQuickItem *input = p.find("kioskTextInput");
        // The starting point has to hold, or the last check of this test would prove nothing about
        // the focus coming back.
        QCOMPARE(p.h.window()->activeFocusItem(), input);

        CustomAlert::open(AlertType::info, "Please wait for the barrier.", {"OK"}, {[] {}});
        QVERIFY(alertShown(p));
        QQuickItem *alert = p.find("customAlert");
        QQuickItem *focused = p.h.window()->activeFocusItem();
        QVERIFY(focused);
        // An item is not its own ancestor, so focus on the alert itself and focus on something
        // inside it are tested separately.
        QVERIFY2(alert == focused || alert->isAncestorOf(focused), focused->metaObject()->className());

        p.tap(p.button(0));
        QCOMPARE(p.h.window()->activeFocusItem(), input);
    }

    void tapBesideClosesOnlyWhenTheCallerAllowsIt_data()
    {
        QTest::addColumn<bool>("dismissible");
        QTest::newRow("modal") << false;
        QTest::newRow("dismissible") << true;
    }

    void tapBesideClosesOnlyWhenTheCallerAllowsIt()
    {
        QFETCH(bool, dismissible);
        AlertPage p;
        QVERIFY2(p.load(), qPrintable(p.h.errors()));
        int runs = 0;
        QCoro::Task<int> answer = CustomAlert::show(AlertType::warning, "Reset?", {"Reset", "Cancel"},
                                                    {[&runs] { ++runs; }, [&runs] { ++runs; }}, dismissible);
        QVERIFY(alertShown(p));
        // Near the bottom left corner of the 1600 x 900 page, well away from the card.
        p.tapAt(QPointF(20, 880));
        QCOMPARE(answer.isReady(), dismissible);
        // A dismissal answers -1, which can't be mistaken for a button because those count from 0.
        if (dismissible)
            QCOMPARE(QCoro::waitFor(answer), -1);
        else
            QVERIFY(p.find("alertCard"));
        QCOMPARE(runs, 0);
    }

    void qmlCallersGiveFunctions()
    {
        AlertPage p;
        QVERIFY2(p.load(), qPrintable(p.h.errors()));
        // An untyped QML function hands its result to C++ as a QVariant, so the id is received as
        // one and converted later.
        QVariant id;
        QVERIFY(QMetaObject::invokeMethod(p.root, "openFromQml", Q_RETURN_ARG(QVariant, id)));
        QVERIFY(id.toInt() > 0);
        QVERIFY(alertShown(p));
        QCOMPARE(p.find("alertIcon")->property("color").value<QColor>(), CustomAlert::colorOf(AlertType::success));
        p.tap(p.button(0));
        // The counter went from 0 to exactly 1, so the script function ran once through the same
        // button press as a C++ action.
        QCOMPARE(p.root->property("done").toInt(), 1);
        QVERIFY(!DialogHost::instance()->isOpen(id.toInt()));
    }
};

QTEST_MAIN(TestCustomAlert)
#include "tst_custom_alert.moc"
