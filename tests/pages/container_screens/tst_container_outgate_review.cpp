// The container out-gate and yard-move review page against the fake backend: per kind of
// visit the request, the gate call with its places (and whose arm it is), the truck
// records in order, the receipts counted from the last record; the containers sent, the
// refusals, and the previous action of a yard move's last leg.
#include "container_outgate_review.h"
#include "container_review_rig.h"
#include "fake_idle.h"
#include "gate_arm_policy.h"
#include "review_maps.h"
#include "translations.h"

#include <QSignalSpy>

namespace {
using Rig = ContainerRig<ContainerOutgateReviewState>;
const QString outgatePath = QStringLiteral("Outgate/OutgateMultipleEquipment");
// Also serves as the mark of a yard move: visits() compares a row's path with it to pick the
// expectations that differ by kind.
const QString yardMovePath = QStringLiteral("YardMove/YardMoveMultipleEquipment");

Rig *makeRig(const QJsonObject &visit)
{
    // Both endpoints get an accepting answer, so the choice between them is the page's own. A
    // wrong choice shows up as a wrong path in the request list.
    auto *r = new Rig(visit, outgatePath, "movementAccepted");
    r->backend.on(yardMovePath, FakeResponse::json(ReviewFixtures::answer("movementAccepted")));
    return r;
}

// The visit is taken by value, so the caller's object stays as it was; insert() replaces a
// movement type that is already there.
QJsonObject withMovementType(QJsonObject visit, const QString &type)
{
    visit.insert("movementType", type);
    return visit;
}
} // namespace

// Qt Test stores data columns in QVariant, which needs the type declared as a metatype. The macro
// has to stand outside any namespace and before the first addColumn or QFETCH of this type.
Q_DECLARE_METATYPE(std::optional<KioskRole>)

class TestContainerOutgateReview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(ReviewCase::start()); }

    void cleanup() { DialogHost::instance()->closeAll(); }

    void visits_data()
    {
        QTest::addColumn<QJsonObject>("visit");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("gateType");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("inTransit");
        QTest::addColumn<std::optional<KioskRole>>("arm"); // whose arm the gate opens at DUNMARSH
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QJsonValue>("sent"); // the containers of the body

        // An out-gate updates the truck's record and stops there; a yard move updates it and then
        // adds a second one, in that order, whether it leaves or arrives.
        const QStringList update{ReviewFixtures::updateRecordPath};
        const QStringList both{ReviewFixtures::updateRecordPath, ReviewFixtures::addRecordPath};
        const QJsonValue one = QJsonArray{"MRDU3312079"};
        QTest::newRow("out-gate, rows without a number")
            << ReviewFixtures::visit("containerOutgateWithBlankRows") << outgatePath << "OUTGATE"
            << "DUNMARSH"
            << "PELLORY" << false << std::optional(KioskRole::outgate) << update << one;
        // With no destination in the visit, the gate is told MISCELLANEOUS as the place the truck
        // goes to, not an empty text.
        QTest::newRow("out-gate without a destination")
            << ReviewFixtures::visit("containerOutgate") << outgatePath << "OUTGATE"
            << "DUNMARSH"
            << "MISCELLANEOUS" << false << std::optional(KioskRole::outgate) << update << one;
        // A leaving yard move is in transit and passes DUNMARSH outwards, so the arm is that of
        // the out-gate kiosk although the movement is no out-gate.
        QTest::newRow("yard move leaving") << ReviewFixtures::visit("yardMove") << yardMovePath << "YARD MOVE"
                                           << "DUNMARSH"
                                           << "PELLORY" << true << std::optional(KioskRole::outgate) << both << one;
        // Apart from the movement type this row equals the one before, so both spellings must lead
        // to the same requests and the same gate call.
        QTest::newRow("yard move spelled with a blank")
            << withMovementType(ReviewFixtures::visit("yardMove"), "YARD MOVE") << yardMovePath << "YARD MOVE"
            << "DUNMARSH"
            << "PELLORY" << true << std::optional(KioskRole::outgate) << both << one;
        // On the last leg the places are swapped: the truck comes from PELLORY into DUNMARSH and
        // is no longer in transit, so the arm belongs to the in-gate kiosk.
        QTest::newRow("yard move, last leg") << ReviewFixtures::visit("yardMoveLastLeg") << yardMovePath << "YARD MOVE"
                                             << "PELLORY"
                                             << "DUNMARSH" << false << std::optional(KioskRole::ingate) << both << one;
    }

    void visits()
    {
        QFETCH(QJsonObject, visit);
        QFETCH(QString, path);
        QFETCH(QString, gateType);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, inTransit);
        QFETCH(std::optional<KioskRole>, arm);
        QFETCH(QStringList, records);
        QFETCH(QJsonValue, sent);
        std::unique_ptr<Rig> r(makeRig(visit));
        // Checked before submitting: the kind and the transit flag follow from the visit alone and
        // need no answer from the backend.
        QCOMPARE(r->page->yardMove(), path == yardMovePath);
        QCOMPARE(r->page->reviewMap().value("isInTransit"), QJsonValue(inTransit));
        QVERIFY(r->submit());

        // The row's records sit between the movement and the receipts, giving three requests for
        // an out-gate and four for a yard move.
        QCOMPARE(r->paths(), QStringList{path} + records + QStringList{receiptsPath});
        QCOMPARE(r->gate.calls.size(), 1);
        const GateCall call = r->gate.calls.first();
        QCOMPARE(call.movementType, gateType);
        QCOMPARE(call.yard, QString("DUNMARSH"));
        QCOMPARE(call.places.fromLocation, from);
        QCOMPARE(call.places.toLocation, to);
        QCOMPARE(call.places.isInTransit, inTransit);
        // The gate's policy takes the movement as the page tells it.
        const CompletedMovement movement(call.movementType, call.places.fromLocation, call.places.toLocation,
                                         call.places.isInTransit);
        QCOMPARE(movement.isYardMove(), path == yardMovePath);
        QCOMPARE(movement.ownerAt(call.yard), arm);

        const QJsonObject body = r->bodyOf(path).toObject();
        // The two bodies differ in shape: a yard move has containerNumbers and inTransit at the
        // top level, an out-gate has a containerList of objects whose numbers are gathered first.
        if (path == yardMovePath) {
            QCOMPARE(body.value("containerNumbers"), sent);
            QCOMPARE(body.value("inTransit"), QJsonValue(inTransit));
        } else {
            QJsonArray numbers;
            for (const QJsonValue &c : body.value("containerList").toArray())
                numbers.append(c.toObject().value("equipmentNumber"));
            QCOMPARE(QJsonValue(numbers), sent);
        }
        const QJsonObject update = r->bodyOf(ReviewFixtures::updateRecordPath).toObject();
        QJsonArray equipment{QJsonObject{{"equipmentType", "Truck"}, {"equipmentNumber", "TRK5521"}}};
        // The expected list grows with the visit: the truck first, then one entry per chassis in
        // the visit's order. A visit without chassis leaves the truck alone.
        for (const QJsonValue &chassis : visit.value("chassisNumbers").toArray())
            equipment.append(QJsonObject{{"equipmentType", "Chassis"}, {"equipmentNumber", chassis}});
        QCOMPARE(update.value("equipment"), QJsonValue(equipment));
        const QJsonObject note = update.value("equipmentNotes").toArray().first().toObject();
        // The note has the same wording in each row, including the last leg, where the truck
        // arrives.
        QCOMPARE(note.value("note"), QJsonValue("Truck TRK5521 has been outgated."));
        QCOMPARE(note.value("createdBy"), QJsonValue("DUNMARSH Lanewick"));
        // The added record must name the same equipment as the updated one. An out-gate has one
        // record and skips this check.
        if (records.size() == 2)
            QCOMPARE(r->bodyOf(ReviewFixtures::addRecordPath).toObject().value("equipment"), update.value("equipment"));
        // The receipts are asked for as OUTGATE for yard moves too; the request has no movement
        // type of its own for them.
        QCOMPARE(r->bodyOf(receiptsPath),
                 QJsonValue(QJsonObject{{"equipmentIds", QJsonArray{9301}}, {"movementType", "OUTGATE"}}));
        QCOMPARE(r->state.page(), 999);
    }

    // The containers sent: number texts on an out-gate, the rows on a yard move; a row
    // without a number (empty, blank, absent, or no map) is never sent.
    void containersList()
    {
        const QJsonObject present{{"containerNumber", "MRDU3312079"}, {"equipmentStatus", "EMPTY"}};
        // Of these six rows one survives. The number has to be under containerNumber: the row that
        // has it under equipmentNumber is dropped, and so is the bare text, although it looks like
        // a number.
        const QJsonArray rows{QJsonObject{{"containerNumber", ""}},
                              present,
                              QJsonObject{{"containerNumber", "  "}},
                              QJsonObject{{"equipmentNumber", "HLXU8122408"}},
                              QJsonObject{{"containerNumber", QJsonValue::Null}},
                              QJsonValue("CSLU6004135")};
        QCOMPARE(ContainerOutgateReviewState::containersList(rows, false), QJsonArray{"MRDU3312079"});
        // For a yard move the row is kept whole, so its equipmentStatus has to survive along with
        // the number.
        QCOMPARE(ContainerOutgateReviewState::containersList(rows, true), QJsonArray{present});
    }

    // The 13 seconds count from the end of the last record: the yard move's add.
    void receiptsCountFromTheLastRecord()
    {
        // A yard move is used because it writes two records, so there is a first one after which
        // the count must not yet begin.
        std::unique_ptr<Rig> r(makeRig(ReviewFixtures::visit("yardMove")));
        r->autoAdvance = false;
        r->backend.on(ReviewFixtures::updateRecordPath,
                      FakeResponse::json(ReviewFixtures::answer("recordUpdated")).delayed(50));
        r->backend.on(ReviewFixtures::addRecordPath,
                      FakeResponse::json(ReviewFixtures::answer("recordAdded")).delayed(50));
        r->page->confirm();
        // The wait's text may appear only after the second record. The list checked next shows
        // that both had gone out by then and the receipts had not.
        QVERIFY(QTest::qWaitFor([] { return LoadingOverlay::instance()->status() == AfterAcceptance::preparingText; },
                                5000));
        QCOMPARE(r->paths(),
                 (QStringList{yardMovePath, ReviewFixtures::updateRecordPath, ReviewFixtures::addRecordPath}));
        // Stops at 12999 of 13000 ms. Nothing may go out yet, and the single millisecond added
        // further down releases the receipts.
        r->clock.advance(AfterAcceptance::outgateReceiptWaitMs - 1);
        QVERIFY(FakeIdle::wait(&r->backend));
        QVERIFY(!r->paths().contains(receiptsPath));
        r->clock.advance(1);
        QVERIFY(r->chainDone());
        QCOMPARE(r->paths().last(), QString(receiptsPath));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("alert");
        // Broader here than on the in-gate page: an absent or empty errors list also gives the
        // refused text, where the in-gate shows its failed text.
        const QString bang = ContainerOutgateReviewState::refusedText;
        QTest::newRow("a text error") << "movementRefused"
                                      << "MRDU2045189 is not on the schedule.";
        QTest::newRow("errors empty") << "refusedEmptyErrors" << bang;
        QTest::newRow("errors not a list") << "refusedErrorsNotAList" << bang;
        QTest::newRow("a null error") << "refusedNullError" << bang;
        QTest::newRow("no errors") << "refusedWithoutErrors" << bang;
        // A success value that is neither true nor false is not taken as a refusal; it gets the
        // failed text instead.
        QTest::newRow("success that is no truth value")
            << "successNotATruthValue" << ContainerOutgateReviewState::failedText;
    }

    void refusals()
    {
        QFETCH(QString, answer);
        QFETCH(QString, alert);
        // Each kind of visit gets a fresh rig, so the request count and the gate calls start from
        // nothing on the second pass.
        for (const char *visit : {"containerOutgate", "yardMove"}) {
            std::unique_ptr<Rig> r(makeRig(ReviewFixtures::visit(visit)));
            r->backend.on(outgatePath, FakeResponse::json(ReviewFixtures::answer(answer)));
            r->backend.on(yardMovePath, FakeResponse::json(ReviewFixtures::answer(answer)));
            QVERIFY(r->submit());
            QCOMPARE(ReviewAlerts::top().type, AlertType::error);
            QCOMPARE(ReviewAlerts::top().message, alert);
            QVERIFY(FakeIdle::wait(&r->backend));
            // One request means the movement itself was sent and no record or receipts followed.
            // The count is used because the path differs between the two visits.
            QCOMPARE(r->paths().size(), 1);
            QVERIFY(r->gate.calls.isEmpty());
            QVERIFY(r->page->canConfirm());
            // cleanup() runs after the whole function, not between the passes, so the first
            // visit's alert has to be closed here or it would still be open during the second.
            DialogHost::instance()->closeAll();
        }
    }

    // "previous": the last leg of a yard move starts the flow again; any other visit goes
    // back through the router, which resumes the flow at its last step.
    void goBack_data()
    {
        QTest::addColumn<QString>("visit");
        QTest::addColumn<bool>("straightToTheFlow");
        QTest::newRow("last leg") << "yardMoveLastLeg" << true;
        QTest::newRow("yard move leaving") << "yardMove" << false;
        QTest::newRow("out-gate") << "containerOutgate" << false;
    }

    void goBack()
    {
        QFETCH(QString, visit);
        QFETCH(bool, straightToTheFlow);
        std::unique_ptr<Rig> r(makeRig(ReviewFixtures::visit(visit)));
        // The spy has to be in place before previous() is called, as it records just the signals
        // emitted after its creation.
        QSignalSpy routerPrevious(r->page.get(), &ReviewController::previousRequested);
        r->page->previous();
        QCOMPARE(routerPrevious.count(), straightToTheFlow ? 0 : 1);
        // The last leg moves the state to page 1 itself and emits nothing. The other visits emit
        // the signal once and stay on page 2, since no router acts on it in this test.
        QCOMPARE(r->state.page(), straightToTheFlow ? 1 : 2);
        // The page leaves this flag down in both cases, so resuming the flow at its last step is
        // not something it asks for through the state.
        QVERIFY(!r->state.returningFromReview());
        QVERIFY(r->backend.requests().isEmpty());
    }
};

QTEST_MAIN(TestContainerOutgateReview)
#include "tst_container_outgate_review.moc"
