// The container condition check through its state (which containers get a card, where a
// choice is written, the bar) and in a real offscreen window with screenshots.
#include "container_damage_check_screen.h"
#include "flow_step_host.h"
#include "flow_step_rig.h"
#include "flow_walk.h"
#include "fonts.h"
#include "ingate_flow_controller.h"
#include "ingate_flow_state.h"
#include "screenshot.h"
#include "step_kind.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QVariantMap>

using S = ContainerDamageCheckScreenState;

namespace {

// Sets just these three fields and leaves the rest at the defaults of EquipmentData. The tests
// count on that: an item starts undamaged, and two items built from the same arguments compare
// equal.
EquipmentData container(const QString &number, const QString &status)
{
    return EquipmentData{.equipmentNumber = number, .equipmentType = "CONTAINER", .equipmentStatus = status};
}

// The list is cleared after the type is set, so the visit holds exactly the given items in the
// given order. The tests address rows by index and would be off if an earlier row stayed in front.
void fill(IngateFlowState &visit, const QList<EquipmentData> &items)
{
    visit.updateEquipmentType(EquipmentType::container);
    visit.clearEquipmentList();
    for (const EquipmentData &item : items)
        visit.addEquipmentWithData(item);
}

// The cards as "position:number:index:damaged".
QStringList shown(const S &step)
{
    QStringList out;
    // Reads the same variant maps the view gets. A key missing from a map would read as 0, empty
    // or false here, so a renamed key shows up as a wrong string rather than as a crash.
    for (const QVariant &v : step.cards()) {
        const QVariantMap m = v.toMap();
        out.append(QStringLiteral("%1:%2:%3:%4")
                       .arg(m.value("position").toInt())
                       .arg(m.value("number").toString())
                       .arg(m.value("index").toInt())
                       .arg(m.value("isDamaged").toBool() ? "damaged" : "good"));
    }
    return out;
}

} // namespace

class TestContainerDamageCheckScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Fonts::install(); }
    void cleanup() { ScreenRig::resetSingletons(); }

    // The expected strings hold two counters: the position counts cards from 1, the index counts
    // the visit's rows from 0. In the first row C2 is card 2 but row 2, because the LOADED C1
    // takes up row 1 without a card.
    void cardsAreTheEmptyContainers_data()
    {
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QStringList>("cards");
        QTest::newRow("EMPTY, LOADED, EMPTY")
            << QStringList{"EMPTY", "LOADED", "EMPTY"} << QStringList{"1:C0:0:good", "2:C2:2:good"};
        // The status is compared without outer blanks and in any case: " empty" and "Empty " both
        // get a card, "LOADED " does not.
        QTest::newRow("blanks and case") << QStringList{" empty", "Empty ", "LOADED "}
                                         << QStringList{"1:C0:0:good", "2:C1:1:good"};
        // An empty status is not the status EMPTY, so it gets no card either. With no cards left
        // the step must still let the driver proceed.
        QTest::newRow("none empty") << QStringList{"LOADED", ""} << QStringList{};
    }
    void cardsAreTheEmptyContainers()
    {
        QFETCH(QStringList, statuses);
        QFETCH(QStringList, cards);
        IngateFlowState visit;
        QList<EquipmentData> items;
        // Numbers go in as c0, c1, c2 so that the expected C0 and C2 prove the upper-casing.
        for (int i = 0; i < statuses.size(); ++i)
            items.append(container(QStringLiteral("c%1").arg(i), statuses.at(i)));
        fill(visit, items);
        AppState app;
        S step(StepContext{&visit, &app, nullptr});
        step.start();
        // Numbers show upper-cased; with no choice made every card is good.
        QCOMPARE(shown(step), cards);
        // Upper-casing is for show: starting the step must leave the stored items as they were,
        // down to the blanks and case of their statuses.
        QCOMPARE(visit.equipmentList(), items);
        QVERIFY(step.canProceed());
        QCOMPARE(step.continueLabel(), ContainerDamageCheckTexts::continueLabel);
    }

    void aChoiceIsWrittenAtTheItemsOwnIndex()
    {
        IngateFlowState visit;
        fill(visit, {container("C0", "EMPTY"), container("C1", "LOADED"), container("C2", "EMPTY")});
        AppState app;
        S step(StepContext{&visit, &app, nullptr});
        QSignalSpy changed(&step, &S::cardsChanged);

        // Takes the index from the card's map as the view does. The second card sits at place 1 of
        // the card list, and writing there would hit the LOADED container C1.
        const int second = step.cards().at(1).toMap().value("index").toInt();
        QCOMPARE(second, 2);
        step.setDamaged(second, true);
        QVERIFY(visit.equipmentList().at(2).isDamaged);
        // Compares the whole item with a copy that differs in one field, so a write that touched
        // any other field fails here.
        QCOMPARE(visit.equipmentList().at(2), container("C2", "EMPTY").copyWith({.isDamaged = true}));
        QVERIFY(!visit.equipmentList().at(0).isDamaged);
        QCOMPARE(shown(step), QStringList({"1:C0:0:good", "2:C2:2:damaged"}));
        QVERIFY(!changed.isEmpty());

        // The selected tile writes the same value again: nothing toggles.
        step.setDamaged(second, true);
        QVERIFY(visit.equipmentList().at(2).isDamaged);
        step.setDamaged(second, false);
        QVERIFY(!visit.equipmentList().at(2).isDamaged);

        // A container that is not EMPTY has no card and is never written.
        step.setDamaged(1, true);
        // Index 7 lies past the end of the three items: the call must neither change a row nor add
        // one.
        step.setDamaged(7, true);
        QVERIFY(!visit.equipmentList().at(1).isDamaged);
        QCOMPARE(visit.equipmentList().size(), 3);
    }

    // No tile was tapped before forward(), and the signal is counted without waiting: a choice is
    // not required and the step emits within the call.
    void forwardMovesOnAtOnce()
    {
        IngateFlowState visit;
        fill(visit, {container("C0", "EMPTY")});
        AppState app;
        S step(StepContext{&visit, &app, nullptr});
        QSignalSpy moves(&step, &FlowStep::continueRequested);
        step.forward();
        QCOMPARE(moves.size(), 1);
    }

    // Inside the in-gate flow: after one EMPTY container the step shows, and the choice
    // travels with the container's row to review.
    void inTheIngateFlow()
    {
        FlowRig<IngateFlowControllerState> rig(false, placeholdersBut({StepKind::ContainerDamageCheck}));
        // Seven choices go in and seven entries must come back before the shown step is looked at.
        QCOMPARE(
            rig.walk.walk({"semiTruck", "found", "continue", "continue", "container", "oneChassis", "oneEmpty"}).size(),
            7);
        // The cast gives null when another step is on screen, which the next check turns into a
        // failure instead of a crash.
        auto *step = qobject_cast<S *>(rig.walk.shown());
        QVERIFY(step);
        QCOMPARE(step->cards().size(), 1);
        step->setDamaged(step->cards().first().toMap().value("index").toInt(), true);
        step->forward();
        QVERIFY(rig.walk.completed());
        const QJsonArray rows = rig.app.visitEquipment().value("data").toArray();
        // The visit has two rows although the step shows one card. The damage must land in the
        // second row, which is why the card's own index is used above and not a fixed 0.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).toObject().value("isDamaged"), QJsonValue(false));
        QCOMPARE(rows.at(1).toObject().value("isDamaged"), QJsonValue(true));
    }

    void inAWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void inAWindow()
    {
        QFETCH(QSize, size);
        FlowStepRig rig;
        // The first number is in small letters and must show in capitals; the second is LOADED and
        // must not show at all.
        fill(rig.visit, {container("mrdu2045189", "EMPTY"), container("HLXU1234567", "LOADED"),
                         container("CSQU3054383", "EMPTY")});
        QVERIFY2(rig.load(size, 6), qPrintable(rig.h.errors()));
        QVERIFY(rig.show(StepKind::ContainerDamageCheck));
        QVERIFY(rig.step<S>());
        QVERIFY(rig.showsText("Container Condition Check"));
        QVERIFY(rig.showsText("MRDU2045189"));
        QVERIFY(!rig.showsText("HLXU1234567"));
        QCOMPARE(rig.text("flowForwardLabel"), ContainerDamageCheckTexts::continueLabel);
        rig.screenshot(QStringLiteral("container_damage_good_%1").arg(QTest::currentDataTag()));

        // The tile names end in the card's position, not the row: with cards for rows 0 and 2 the
        // tiles are numbered 1 and 2, and this one writes row 2.
        QVERIFY(rig.tap("tile_damaged_2"));
        QTRY_VERIFY(rig.visit.equipmentList().at(2).isDamaged);
        QVERIFY(!rig.visit.equipmentList().at(0).isDamaged);
        QTRY_VERIFY(rig.showsText("Damaged"));
        // The picture after the tile's fade: its border has its chosen width.
        QObject *border = rig.find("tile_damaged_2")->property("border").value<QObject *>();
        QTRY_COMPARE(border->property("width").toReal(), 2.5);
        rig.screenshot(QStringLiteral("container_damage_damaged_%1").arg(QTest::currentDataTag()));

        const QRect window(QPoint(0, 0), size);
        for (const char *name : {"tile_good_1", "tile_damaged_1", "tile_good_2", "flowBack", "flowForward"}) {
            const QRect r = rig.rectOf(QString::fromLatin1(name));
            QVERIFY2(window.contains(r), name);
            // Each target must be at least 44 px both ways, at either window size.
            QVERIFY2(r.height() >= 44 && r.width() >= 44, name);
        }
        QSignalSpy continued(&rig.host, &FlowStepHost::continueRequested);
        QVERIFY(rig.tap("flowForward"));
        QCOMPARE(continued.size(), 1);
    }
};

QTEST_MAIN(TestContainerDamageCheckScreen)
#include "tst_container_damage_check_screen.moc"
