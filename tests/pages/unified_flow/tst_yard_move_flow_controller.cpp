// The yard-move flow controller over placeholder steps: its defaults, its two paths, the
// hand-over of a new yard move and of an open one, and the rebuild after review.
#include "flow_walk.h"
#include "log_capture.h"
#include "yard_move_flow_controller.h"

#include <QJsonDocument>
#include <QTest>

namespace {

using Rig = FlowRig<YardMoveFlowControllerState>;

// Parses a literal into an array or an object. A syntax error ends the whole run through qFatal,
// because a failed parse leaves an empty document that would otherwise turn into an empty object
// and blur the later comparison.
QJsonValue json(const char *text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad JSON in the test: %s in %s", qPrintable(error.errorString()), text);
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

QList<int> steps(std::initializer_list<int> s)
{
    return QList<int>(s);
}

// One loaded container with both flags set, so a row needs only its two numbers. An empty chassis
// text makes a container without a chassis, as the third row of newYardMoveWritesTheWholeMove
// needs.
EquipmentData pair(const QString &container, const QString &chassis)
{
    return EquipmentData{.equipmentNumber = container,
                         .equipmentType = "CONTAINER",
                         .equipmentStatus = "LOADED",
                         .chassisNumber = chassis,
                         .isLookedUp = true,
                         .isOnYard = true};
}

// The yard move as the review page hands it back.
void seedReturn(AppState &app, const QJsonValue &rows)
{
    app.updateMovementType("YARD-MOVE");
    // The truck number is in small letters and the destination in capitals, so restore can show
    // that both come back exactly as they stand here.
    app.updateDriverDetails(QJsonObject{{"isDriverFound", true},
                                        {"driverDetails", QJsonObject{{"firstName", "SAM"},
                                                                      {"transportationNumber", "trk 9"},
                                                                      {"toLocation", "TERMINAL B"},
                                                                      {"fromLocation", "TERMINAL C"}}}});
    app.updateEquipmentDetails(QJsonObject{{"currentIndex", 0}, {"data", rows}});
}

} // namespace

// Each test builds its own Rig, so no app state, visit or step carries over from one test to the
// next. QTest runs walks, backs and restore once for each row of the slot with the same name and
// "_data".
class TestYardMoveFlowController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsWithItsDefaults()
    {
        Rig rig;
        // The recorder has to exist before start, or the write made while starting would be
        // missed.
        AppStateRecorder recorder(rig.app);
        rig.controller.start();
        // The comparison covers the whole list: starting writes the movement type once and nothing
        // else. The vehicle and equipment types checked below live in the visit and reach the app
        // state only when the flow completes.
        QCOMPARE(recorder.writes(), QStringList{"movementType"});
        QCOMPARE(rig.app.movementType(), QString("YARD-MOVE"));
        const IngateFlowState *visit = rig.controller.visit();
        QCOMPARE(visit->vehicleType(), VehicleType::semiTruck);
        QCOMPARE(visit->equipmentType(), EquipmentType::container);
        // The visit begins with one container that has nothing but its type. restore expects the
        // same blank item when no stored row can be read.
        QCOMPARE(itemsOf(*visit), json(R"([{"equipmentType": "CONTAINER"}])"));
        QCOMPARE(rig.controller.currentStep(), 0);
        QCOMPARE(rig.walk.stepName(), QString("PortPassLookupScreen"));
        QCOMPARE(rig.controller.lastStep(), 2);
    }

    // Each path entry is the step index after the outcome at the same position, counted from step
    // 0. "found" gives 1 and "noOpenMove" gives 2; "continue" on the last step completes the flow,
    // so the index stays 2. In the second row "openMove" completes from step 1, which is why 1
    // appears twice.
    void walks_data()
    {
        QTest::addColumn<QStringList>("outcomes");
        QTest::addColumn<QList<int>>("path");
        QTest::newRow("new yard move: the details")
            << QStringList{"found", "noOpenMove", "continue"} << steps({1, 2, 2});
        QTest::newRow("open yard move: review from the form") << QStringList{"skip", "openMove"} << steps({1, 1});
    }

    void walks()
    {
        QFETCH(QStringList, outcomes);
        QFETCH(QList<int>, path);
        Rig rig;
        const QList<int> walked = rig.walk.walk(outcomes);
        // The length is checked first, so a walk that stopped early reports its own error instead
        // of a plain list mismatch.
        QVERIFY2(walked.size() == outcomes.size(), qPrintable(rig.walk.error()));
        QCOMPARE(walked, path);
        // A repeated index at the end of the path could also mean that nothing happened, so
        // completion is checked separately.
        QVERIFY(rig.walk.completed());
    }

    // A driver form that wrote no "isLastYardMove" counts as "NO".
    void absentMarkLeadsToTheDetails()
    {
        Rig rig;
        QVERIFY(rig.walk.choose("skip"));
        // The signal is emitted by hand instead of through a named outcome, so the test itself
        // adds no mark before the controller chooses the next step.
        Q_EMIT rig.walk.shown()->continueRequested();
        QCOMPARE(rig.controller.currentStep(), 2);
        QCOMPARE(rig.walk.stepName(), QString("YardMoveDetailsScreen"));
    }

    // The number is the step expected after one back, and -1 means the flow is left. For example,
    // "skip" and "noOpenMove" lead to step 2, and back from there gives 1.
    void backs_data()
    {
        QTest::addColumn<QStringList>("outcomes");
        QTest::addColumn<int>("to");
        QTest::newRow("the lookup leaves the flow") << QStringList{} << -1;
        QTest::newRow("the form to the lookup") << QStringList{"skip"} << 0;
        QTest::newRow("the details to the form") << QStringList{"skip", "noOpenMove"} << 1;
    }

    void backs()
    {
        QFETCH(QStringList, outcomes);
        QFETCH(int, to);
        Rig rig;
        rig.controller.start();
        QCOMPARE(rig.walk.walk(outcomes).size(), outcomes.size());
        QVERIFY(rig.walk.back());
        // This holds in both directions: only the -1 row may leave the flow, and the other rows
        // must stay inside it. The index is compared just for those.
        QCOMPARE(rig.walk.left(), to < 0);
        if (to >= 0)
            QCOMPARE(rig.controller.currentStep(), to);
    }

    // "NO": the whole move, in order. The truck number stays as typed, the origin is the
    // terminal in capitals, and two containers on one chassis list it twice.
    void newYardMoveWritesTheWholeMove()
    {
        Rig rig;
        // The mixed case makes the change to capitals visible, both in the driver's origin and in
        // the terminal itself.
        rig.app.updateTerminal("Terminal c");
        // The walk stops on the details step without completing, so the visit can still be filled
        // before the hand-over.
        QCOMPARE(rig.walk.walk({"found", "noOpenMove"}).size(), 2);
        IngateFlowState *visit = rig.controller.visit();
        visit->updateTruckNumber("trk 9");
        visit->updateToLocation("Terminal B");
        // The blank container from the start has to go first, or it would be handed over as a
        // fifth row.
        visit->clearEquipmentList();
        for (const EquipmentData &item :
             {pair("MSCU1234566", "CH1"), pair("TGHU7654320", "CH1"), pair("CSQU3054383", ""), pair("A1", "CH2")})
            visit->addEquipmentWithData(item);
        // The recorder is attached only now, so the writes of the earlier steps stay out of the
        // list compared below.
        AppStateRecorder recorder(rig.app);
        // The note goes into the same list as the writes. Its place at the end therefore proves
        // that completion is announced after the last write, when a listener can already read the
        // whole move.
        QObject::connect(&rig.controller, &FlowControllerState::completeRequested, &rig.controller,
                         [&recorder] { recorder.note("onComplete"); });
        // Read before the hand-over, because the check is on the difference and not on a fixed
        // number.
        const quint64 generation = rig.app.visitGeneration();
        Q_EMIT rig.walk.shown()->continueRequested();
        // A new generation: late work of the visit no longer writes.
        QCOMPARE(rig.app.visitGeneration(), generation + 1);
        QVERIFY(rig.walk.completed());
        // The movement type was already "YARD-MOVE": its update notifies without a change.
        QCOMPARE(recorder.writes(), QStringList({"vehicleType", "unchanged", "equipmentType", "driverDetails",
                                                 "equipmentDetails", "terminal", "chassisNumbers", "onComplete"}));

        // The expected details start from the visit's own and replace three entries. The
        // destination keeps the case it was typed in, while the origin comes from the terminal
        // "Terminal c" and becomes "TERMINAL C".
        QJsonObject driver = visit->driverDetails();
        driver.insert("transportationNumber", "trk 9");
        driver.insert("toLocation", "Terminal B");
        driver.insert("fromLocation", "TERMINAL C");
        QCOMPARE(rig.app.driverDetails(),
                 QJsonObject({{"isDriverFound", visit->isDriverFound()}, {"driverDetails", driver}}));
        // The expected rows come from the visit's list in its order, so all four containers must
        // arrive, including the one without a chassis.
        QJsonArray rows;
        for (const EquipmentData &item : visit->equipmentList())
            rows.append(item.toMap());
        QCOMPARE(rig.app.visitEquipment(), QJsonObject({{"currentIndex", 0}, {"data", rows}}));
        // The four containers carry "CH1", "CH1", "" and "CH2". The empty one is dropped and the
        // repeated one stays, which leaves three entries.
        QCOMPARE(rig.app.chassisNumbers(), QStringList({"CH1", "CH1", "CH2"}));
        QCOMPARE(rig.app.terminal(), QString("TERMINAL C"));
        QCOMPARE(rig.app.vehicleType(), QString("SEMI_TRUCK"));
        QCOMPARE(rig.app.equipmentType(), QString("CONTAINER"));
        QCOMPARE(rig.app.movementType(), QString("YARD-MOVE"));
    }

    // "YES": the driver form wrote the open move; only the three codes follow it.
    void openYardMoveWritesTheCodesOnly()
    {
        Rig rig;
        // Mixed case again, so that a rewrite of the terminal in capitals would show in the check
        // further down.
        rig.app.updateTerminal("Terminal c");
        QVERIFY(rig.walk.choose("found"));
        AppStateRecorder recorder(rig.app);
        QObject::connect(&rig.controller, &FlowControllerState::completeRequested, &rig.controller,
                         [&recorder] { recorder.note("onComplete"); });
        QVERIFY(rig.walk.choose("openMove"));
        const QJsonObject formWrote = AppStateRecorder::snapshot(rig.app);
        QVERIFY(rig.walk.completed());
        // The driver form's own writes stand earlier in the list, so only the last four entries
        // are compared: the three codes, with the movement type as "unchanged", and then the
        // completion note.
        QCOMPARE(recorder.writes().mid(recorder.writes().size() - 4),
                 QStringList({"vehicleType", "unchanged", "equipmentType", "onComplete"}));
        for (const char *kept : {"driverDetails", "equipmentDetails", "chassisNumbers", "terminal"})
            QCOMPARE(AppStateRecorder::snapshot(rig.app)[kept], formWrote[kept]);
        // Unlike the new yard move, this path leaves the terminal in the case it was given.
        QCOMPARE(rig.app.terminal(), QString("Terminal c"));
        QCOMPARE(rig.app.driverDetails()["isLastYardMove"], QJsonValue("YES"));
    }

    void restore_data()
    {
        QTest::addColumn<QJsonValue>("rows");
        QTest::addColumn<QJsonValue>("items");
        QTest::addColumn<int>("skipped");
        // The stored row has two entries, "containerNumber" and "yardData", that the expected item
        // below lacks. Their presence must not make the row unreadable, and they must not turn up
        // in the item.
        const QJsonValue row = json(R"({"equipmentNumber": "MSCU1234566", "containerNumber": "MSCU1234566",
            "equipmentType": "CONTAINER", "equipmentStatus": "LOADED", "chassisNumber": "CH1", "isOnYard": true,
            "isLookedUp": true, "yardData": {"id": 3}})");
        const QJsonValue item = json(R"({"equipmentType": "CONTAINER", "equipmentNumber": "MSCU1234566",
            "equipmentStatus": "LOADED", "chassisNumber": "CH1", "isOnYard": true, "isLookedUp": true})");
        const QJsonValue blank = json(R"({"equipmentType": "CONTAINER"})");
        // Two identical rows both come back, so restoring does not merge duplicates.
        QTest::newRow("validated pairs come back on the yard")
            << QJsonValue(QJsonArray{row, row}) << QJsonValue(QJsonArray{item, item}) << 0;
        // The first row has a number where the equipment number should be text, and the last entry
        // is no object. Both count as skipped, and the good row between them still comes back.
        QTest::newRow("an unreadable row and a non-map are skipped")
            << QJsonValue(QJsonArray{json(R"({"equipmentNumber": 5})"), row, 7}) << QJsonValue(QJsonArray{item}) << 2;
        QTest::newRow("no row readable: the blank container stays")
            << QJsonValue(QJsonArray{json(R"({"isOnYard": "yes"})"), "x"}) << QJsonValue(QJsonArray{blank}) << 2;
        // An empty list is no failure: the result is the same blank container as above, but with
        // no skipped row in the log.
        QTest::newRow("no rows: the blank container stays")
            << QJsonValue(QJsonArray{}) << QJsonValue(QJsonArray{blank}) << 0;
    }

    void restore()
    {
        QFETCH(QJsonValue, rows);
        QFETCH(QJsonValue, items);
        QFETCH(int, skipped);
        // The true argument sets the mark of a return from review; withoutTheMarkStartsAgain
        // builds its Rig without it and gets a fresh visit from similar data.
        Rig rig(true);
        seedReturn(rig.app, rows);
        // Both the seeding and the log capture come before start, which reads the stored move and
        // reports the rows it skips.
        LogCapture log;
        rig.controller.start();
        const IngateFlowState *visit = rig.controller.visit();
        QCOMPARE(rig.controller.currentStep(), 2);
        QCOMPARE(rig.walk.stepName(), QString("YardMoveDetailsScreen"));
        QCOMPARE(QJsonValue(itemsOf(*visit)), items);
        QCOMPARE(visit->truckNumber(), QString("trk 9"));
        QCOMPARE(visit->toLocation(), QString("TERMINAL B"));
        QCOMPARE(visit->driverDetails()["firstName"], QJsonValue("SAM"));
        QCOMPARE(visit->vehicleType(), VehicleType::semiTruck);
        QCOMPARE(visit->equipmentType(), EquipmentType::container);
        const QStringList lines = log.lines("kiosk.flow");
        // One line is expected for each skipped row, so the number of matching lines is the number
        // of skipped rows.
        QCOMPARE(lines.filter("Yard move: skipped equipment row").size(), skipped);
        // A skipped row's values never reach the log.
        QVERIFY(!lines.join('\n').contains("MSCU1234566"));
    }

    // The last leg's previous shows page 1 without the mark: a fresh visit at step 0.
    void withoutTheMarkStartsAgain()
    {
        Rig rig;
        // A readable row and a "YES" for the open move are both stored, so the blank visit below
        // shows that neither of them is enough to trigger a rebuild.
        seedReturn(rig.app, QJsonArray{json(R"({"equipmentNumber": "MSCU1234566"})")});
        rig.app.updateDriverDetails(QJsonObject{{"isLastYardMove", "YES"}, {"driverDetails", QJsonObject{}}});
        rig.controller.start();
        QCOMPARE(rig.controller.currentStep(), 0);
        QCOMPARE(itemsOf(*rig.controller.visit()), json(R"([{"equipmentType": "CONTAINER"}])"));
        QCOMPARE(rig.controller.visit()->truckNumber(), QString());
    }
};

QTEST_MAIN(TestYardMoveFlowController)
#include "tst_yard_move_flow_controller.moc"
