// The "Movement recorded" notice in the kiosk's own window: it covers the page, an open
// dialog and the loading overlay; one "OK" clears it; two failures show one notice.
#include "barrier_controller.h"
#include "dialog_host.h"
#include "fake_exchange.h"
#include "fake_idle.h"
#include "fonts.h"
#include "gate_arm_on_movement_complete.h"
#include "gate_fixture.h"
#include "kiosk_identity.h"
#include "loading_overlay.h"
#include "movement_arm_failure_host.h"
#include "screen_rig.h"
#include "screenshot.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>
#include <optional>

// A failed gate movement is provoked and the resulting notice is looked for in the visible item
// tree of a ScreenRig window. The failure arrives asynchronously, passes through
// GateArmOnMovementComplete and appears as an item named gateNoticeCard, so tests wait for cards
// after failedMovement(). The barrier controller, last failure, identity and dialog state are
// shared by the process, which is why init() and cleanup() reset them around every row. The last
// test skips the window and checks the mapping from direction to notice alone. The metatype
// declarations let both enums serve as test data columns.
Q_DECLARE_METATYPE(KioskRole)
Q_DECLARE_METATYPE(GateDirection)

namespace {
const QString entering =
    QStringLiteral("Your in-gate is recorded, but the entrance gate did not open. Please see the gate attendant.");
const QString leaving =
    QStringLiteral("Your out-gate is recorded, but the exit gate did not open. Please see the gate attendant.");

// A movement of this kiosk's own gate, which the exchange as set up does not let open.
void failedMovement(KioskRole role)
{
    // The role is set before the notification, so the movement reported next belongs to this
    // kiosk's gate: "IN-GATE" for ingate, "OUTGATE" for any other role.
    GateFixture::setRole(role);
    GateArmOnMovementComplete::notify(role == KioskRole::ingate ? "IN-GATE" : "OUTGATE", "DUNMARSH");
}

// Walks the visual tree depth first, a parent before its children, and appends to the list without
// clearing it. isVisible() also takes hidden ancestors into account, so an item inside a hidden
// layer does not count.
void collect(QQuickItem *item, const QString &objectName, QList<QQuickItem *> &out)
{
    if (item->objectName() == objectName && item->isVisible())
        out << item;
    for (QQuickItem *child : item->childItems())
        collect(child, objectName, out);
}

// Starts at the window's root item so that a card in whichever layer is found, and returns all of
// them so that a test can notice a duplicate.
QList<QQuickItem *> visibleCards(QQuickWindow *window)
{
    QList<QQuickItem *> cards;
    collect(window->contentItem(), QStringLiteral("gateNoticeCard"), cards);
    return cards;
}

// Gives the first visible match, which may be the starting item itself, or null when there is
// none.
QQuickItem *child(QQuickItem *under, const QString &objectName)
{
    QList<QQuickItem *> found;
    collect(under, objectName, found);
    return found.value(0);
}

} // namespace

class TestMovementArmFailureHost : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Fonts::install(); }
    void init();
    void cleanup();

    void noticeCoversEveryLayerUntilOk_data();
    void noticeCoversEveryLayerUntilOk();
    void twoFailuresShowOneNotice();
    void messageFollowsTheDirection_data();
    void messageFollowsTheDirection();
};

void TestMovementArmFailureHost::init()
{
    // Unless a test sets up an exchange: an unset host makes every arm call fail at once.
    BarrierCredentials unset;
    BarrierCredentials::setCurrent(unset);
    BarrierController::instance().setClientWaits(std::chrono::milliseconds(300), std::chrono::milliseconds(600));
}

void TestMovementArmFailureHost::cleanup()
{
    // The arm call in flight has to end first. Otherwise its failure could arrive after the
    // clearing below and put a notice into the next test.
    QTRY_VERIFY(!BarrierController::instance().isBusy());
    GateArmOnMovementComplete::clearFailure();
    ScreenRig::resetSingletons();
    KioskIdentity::currentListenable()->setValue(KioskIdentity::unresolved());
}

void TestMovementArmFailureHost::noticeCoversEveryLayerUntilOk_data()
{
    QTest::addColumn<KioskRole>("role");
    QTest::addColumn<bool>("exchangeRejects");
    QTest::addColumn<bool>("dialogAndOverlay");
    QTest::addColumn<QString>("message");
    QTest::newRow("exchange not configured, over the page") << KioskRole::ingate << false << false << entering;
    QTest::newRow("exchange rejects the login, over a dialog and the loading overlay")
        << KioskRole::outgate << true << true << leaving;
}

void TestMovementArmFailureHost::noticeCoversEveryLayerUntilOk()
{
    QFETCH(KioskRole, role);
    QFETCH(bool, exchangeRejects);
    QFETCH(bool, dialogAndOverlay);
    QFETCH(QString, message);
    // Declared outside the branch so that a fake exchange, once created, lives until the test ends
    // and is still there to reject the login when the arm call comes.
    std::optional<FakeExchange> fake;
    if (exchangeRejects) {
        fake.emplace();
        fake->rejectLogins();
        // Replaces the unset credentials from init(), and must do so before the movement is
        // reported, as the arm call follows from that.
        BarrierCredentials::setCurrent(fake->credentials(QStringLiteral("secret-7731"), QStringLiteral("w5#w")));
    }
    ScreenRig rig;
    QVERIFY2(rig.loadWindow(), qPrintable(rig.h.errors()));
    QQuickWindow *window = rig.window();

    QQmlComponent dialog(&rig.h.engine());
    dialog.setData(R"(
        import QtQuick
        Item {
            property int dialogId
            Rectangle {
                objectName: "testDialog"
                anchors.centerIn: parent
                width: 1000; height: 640; radius: 16
                color: "#1E88E5"
                property int taps: 0
                MouseArea { anchors.fill: parent; onClicked: parent.taps++ }
            }
        })",
                   QUrl(QStringLiteral("qrc:/test/Dialog.qml")));
    if (dialogAndOverlay) {
        DialogHost::instance()->openComponent(&dialog, {}, DialogHost::NoticeLayer);
        LoadingOverlay::instance()->show(QStringLiteral("Submitting"));
        // The dialog must really be on screen before the failure, or the notice would have nothing
        // to cover.
        QTRY_VERIFY(rig.find(QStringLiteral("testDialog")));
    }
    // No card beforehand, so the one counted below comes from this failure.
    QVERIFY(visibleCards(window).isEmpty());

    failedMovement(role);
    QTRY_COMPARE(visibleCards(window).size(), 1);
    QQuickItem *card = visibleCards(window).first();
    QCOMPARE(child(card, "gateNoticeTitle")->property("text").toString(), QStringLiteral("Movement recorded"));
    QCOMPARE(child(card, "gateNoticeMessage")->property("text").toString(), message);
    QCOMPARE(child(card, "gateNoticeMessage")->property("font").value<QFont>().pixelSize(), 26);
    // The number is read as red DA, green 86 and blue 0A; this QColor constructor ignores the
    // leading alpha byte and makes the colour opaque.
    QCOMPARE(child(card, "gateNoticeOk")->property("color").value<QColor>(), QColor(0xFFDA860A));
    QVERIFY(rig.h.waitForFrame());
    // Each run of non-letters in the row name becomes one underscore, so "exchange not configured,
    // over the page" is saved as movement_recorded_exchange_not_configured_over_the_page.
    Screenshot::save(rig.h.grab(),
                     QStringLiteral("movement_recorded_") +
                         QString::fromUtf8(QTest::currentDataTag()).replace(QRegularExpression("[^A-Za-z]+"), "_"));

    // "OK" is reached through every layer below the notice, and clears it.
    QVERIFY(rig.tap(child(card, "gateNoticeOk")));
    // The failure is gone as soon as the tap returns, while the card may take a few more turns of
    // the event loop to disappear, hence the wait below.
    QVERIFY(!GateArmOnMovementComplete::lastFailure()->value());
    QTRY_VERIFY(visibleCards(window).isEmpty());
    if (dialogAndOverlay) {
        // The dialog counts its own taps, so zero shows that the tap on "OK" did not also fall
        // through to it.
        QCOMPARE(rig.find(QStringLiteral("testDialog"))->property("taps").toInt(), 0);
        // "OK" clears the notice alone; the loading overlay beneath keeps its state.
        QVERIFY(LoadingOverlay::instance()->busy());
    }
}

void TestMovementArmFailureHost::twoFailuresShowOneNotice()
{
    ScreenRig rig;
    QVERIFY2(rig.loadWindow(), qPrintable(rig.h.errors()));
    QQuickWindow *window = rig.window();

    failedMovement(KioskRole::ingate);
    QTRY_COMPARE(visibleCards(window).size(), 1);
    // Reported while the first notice is still up, with the other role, so the two failures can be
    // told apart by their message.
    failedMovement(KioskRole::outgate);
    // Gives a second card the chance to appear; counting at once could find one card merely
    // because it was too early.
    QVERIFY(FakeIdle::wait(nullptr));
    const QList<QQuickItem *> cards = visibleCards(window);
    QCOMPARE(cards.size(), 1);
    // The later failure is the one shown.
    QTRY_COMPARE(child(cards.first(), "gateNoticeMessage")->property("text").toString(), leaving);

    // One tap is enough for both failures: the earlier one is not queued and does not come back.
    QVERIFY(rig.tap(child(cards.first(), "gateNoticeOk")));
    QTRY_VERIFY(visibleCards(window).isEmpty());
    QVERIFY(!GateArmOnMovementComplete::lastFailure()->value());
}

void TestMovementArmFailureHost::messageFollowsTheDirection_data()
{
    QTest::addColumn<GateDirection>("direction");
    QTest::addColumn<QString>("message");
    QTest::newRow("entering") << GateDirection::entering << entering;
    QTest::newRow("leaving") << GateDirection::leaving << leaving;
    // With no known direction the message names neither the entrance nor the exit gate.
    QTest::newRow("unknown") << GateDirection::unknown
                             << "Your movement is recorded, but the gate did not open. Please see the gate attendant.";
}

void TestMovementArmFailureHost::messageFollowsTheDirection()
{
    QFETCH(GateDirection, direction);
    QFETCH(QString, message);
    const GateNotice notice = MovementArmFailureHostState::noticeFor(MovementArmFailure{direction});
    // Compares the notice as a whole, so a change of colour, icon, title, message or font size
    // fails here without a window being needed.
    QCOMPARE(notice, GateNotice(GateNotice::amber, GateNoticeIcon::warning, "Movement recorded", message, 26));
}

QTEST_MAIN(TestMovementArmFailureHost)
#include "tst_movement_arm_failure_host.moc"
