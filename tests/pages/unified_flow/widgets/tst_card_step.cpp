// The rules the equipment steps with a card lookup share, one table over the step kinds
// (tests/support/card_step_kinds.h), against the fake backend on loopback: how a key is
// taken before its lookup (blank, too short or too long, trimmed); what a lookup held back
// refuses, and how an edit of its key drops its answer; and what a late answer does once
// the step was destroyed, went Back or left the screen.
#include "blank_items.h"
#include "card_step_kinds.h"
#include "container_ingate_screen.h"
#include "container_outgate_screen.h"
#include "fake_idle.h"
#include "fixture.h"
#include "loading_overlay.h"
#include "step_test_support.h"
#include "trailer_ingate_screen.h"
#include "trailer_outgate_screen.h"
#include "yard_lookup.h"
#include "yard_move_details_screen.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace P = CardStepPaths;

namespace {

const QString container = QStringLiteral("MRDU2045189");
const QString trailer = QStringLiteral("TRL-4410");
const QString plate = QStringLiteral("AB-1234");

QJsonObject notFound(const char *error)
{
    return QJsonObject{{"success", false}, {"errors", QJsonArray{QString::fromLatin1(error)}}};
}

// The yard move ready to go on but for its second pair: a truck number, a destination,
// pair 1 found on the yard; then pair 2 with its chassis and a container number.
void readyYardMove(CardStepRig &r)
{
    auto *step = qobject_cast<YardMoveDetailsScreenState *>(r.step());
    QVERIFY(step);
    step->truck()->setText("TRK-7");
    step->selectDestination("TAMSEL");
    r.backend().on(CardStepPaths::yard, FakeResponse::json(found(QJsonObject{{"equipmentNumber", "AAAU1111111"}})));
    r.setTexts(0, {"CH-A", "AAAU1111111"});
    QVERIFY(r.validate(0));
    QVERIFY(r.visit().equipmentList().at(0).isOnYard);
    r.add();
    r.setTexts(1, {"CH-B", container});
}

} // namespace

class TestCardStep : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { startStepCase(); }
    void cleanup() { endStepTest(); }

    void theKeyRules_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("notices"); // a refused key
        QTest::addColumn<QString>("alert");       // a refused key
        QTest::addColumn<QStringList>("paths");   // empty: refused, nothing sent

        const QStringList none;
        const QStringList chain{P::yard, P::system, P::schedule};
        namespace CI = ContainerIngateTexts;
        QTest::newRow("container in-gate, blank") << "containerIngate"
                                                  << "   " << QStringList{"toast: " + CI::enterNumber} << "" << none;
        QTest::newRow("container in-gate, 6 characters") << "containerIngate"
                                                         << "CSQU30" << none << CI::invalidNumber << none;
        QTest::newRow("container in-gate, 13 characters") << "containerIngate"
                                                          << "CSQU305438312" << none << CI::invalidNumber << none;
        QTest::newRow("container in-gate, 6 characters once trimmed")
            << "containerIngate"
            << "  CSQU30  " << none << CI::invalidNumber << none;
        QTest::newRow("container in-gate, 7 characters") << "containerIngate"
                                                         << "CSQU305" << none << "" << chain;
        QTest::newRow("container in-gate, 12 characters") << "containerIngate"
                                                          << "CSQU30543831" << none << "" << chain;
        // Blanks around the number are not part of it.
        QTest::newRow("container in-gate, 12 characters with blanks around")
            << "containerIngate"
            << "  CSQU30543831 " << none << "" << chain;

        namespace CO = ContainerOutgateTexts;
        QTest::newRow("container out-gate, blank") << "containerOutgate"
                                                   << "   " << QStringList{"toast: " + CO::enterNumber} << "" << none;
        QTest::newRow("container out-gate, 6 characters")
            << "containerOutgate"
            << "MRDU20" << QStringList{"toast: " + CO::wrongLength} << "" << none;
        QTest::newRow("container out-gate, 13 characters")
            << "containerOutgate"
            << "MRDU204518912" << QStringList{"toast: " + CO::wrongLength} << "" << none;

        QTest::newRow("trailer in-gate, blank")
            << "trailerIngate"
            << "   " << QStringList{"toast: " + TrailerIngateTexts::enterNumber} << "" << none;
        QTest::newRow("trailer out-gate, blank")
            << "trailerOutgate"
            << "  " << QStringList{"toast: " + TrailerOutgateTexts::enterPlate} << "" << none;

        namespace YM = YardMoveTexts;
        QTest::newRow("yard move, blank") << "yardMove"
                                          << "   " << QStringList{"toast: " + YM::enterNumber} << "" << none;
        QTest::newRow("yard move, 6 characters") << "yardMove"
                                                 << "MRDU33" << QStringList{"toast: " + YM::badLength} << "" << none;
        QTest::newRow("yard move, 7 characters") << "yardMove"
                                                 << "MRDU331" << none << "" << QStringList{P::yard};
        QTest::newRow("yard move, 12 characters") << "yardMove"
                                                  << " MRDU33120791 " << none << "" << QStringList{P::yard};
        QTest::newRow("yard move, 13 characters")
            << "yardMove"
            << "MRDU331207912" << QStringList{"toast: " + YM::badLength} << "" << none;
    }
    void theKeyRules()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(QStringList, notices);
        QFETCH(QString, alert);
        QFETCH(QStringList, paths);
        const CardStepKind &k = cardStepKind(kind);
        std::unique_ptr<CardStepRig> r = k.rig();
        r->backend().on(P::yard, FakeResponse::json(notFound("x"), 404));
        r->make();
        Notices seen;
        r->type(0, typed);
        QVERIFY(r->validate(0));
        QVERIFY(FakeIdle::wait(&r->backend()));
        if (!paths.isEmpty()) {
            QCOMPARE(r->paths(), paths);
            const EquipmentType type = equipmentTypeFromCode(k.typeCode).value();
            QCOMPARE(r->backend().requests().first().json(), QJsonValue(YardLookup::numberBody(typed.trimmed(), type)));
            return;
        }
        QVERIFY(r->backend().requests().isEmpty());
        QCOMPARE(seen.seen, notices);
        QCOMPARE(openAlerts(), alert.isEmpty() ? QStringList() : QStringList{alert});
        QCOMPARE(r->visit().equipmentList(), QList<EquipmentData>{BlankItems::blank(k.typeCode)});
    }

    void aHeldLookupRefusesInputAndAnEditDropsIt_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("keys"); // typed into cards 1, 2, ...; empty: the yard move's pairs
        QTest::addColumn<int>("card");         // the card looked up
        QTest::addColumn<QString>("held");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("busyText"); // the overlay's status while held
        QTest::addColumn<bool>("ring");        // the bar shows its busy ring
        QTest::addColumn<bool>("forward");     // forward is tapped while held
        QTest::addColumn<QString>("typedOver");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("textsAfter");
        QTest::addColumn<bool>("canProceed");
        QTest::addColumn<QString>("forwardAfter"); // the toast of forward once free; empty: not asked

        const QString valid = QStringLiteral("CSQU3054383");
        QTest::newRow("container in-gate")
            << "containerIngate" << QStringList{valid, "CSQU3054384"} << 0 << P::yard << QJsonObject{{"success", false}}
            << 404 << ContainerIngateTexts::checking << true << true
            << "CSQU305438"
            // The chain stopped there: no system or schedule lookup for a number no one shows.
            << QStringList{P::yard} << QStringList{"CSQU305438", "", "", "", "", "", ""} << true
            << ContainerIngateTexts::needValidation + "1";
        QTest::newRow("container out-gate")
            << "containerOutgate" << QStringList{container, "HLXU1234567"} << 0 << P::yard
            << found(QJsonObject{{"equipmentNumber", container}}) << 200 << ContainerOutgateTexts::validating << true
            << false << container + "9" << QStringList{P::yard} << QStringList{container + "9"} << false << "";
        // Trailer B's number typed over trailer A's: A's record must not land on B.
        QTest::newRow("trailer in-gate") << "trailerIngate" << QStringList{trailer} << 0 << P::schedule
                                         << QJsonObject{{"success", true},
                                                        {"data", QJsonArray{QJsonObject{{"equipmentNumber", "trl-4410"},
                                                                                        {"lastCustomer", "LGR"}}}}}
                                         << 200 << TrailerIngateTexts::checking << true << true << "TRL-9"
                                         << QStringList{P::yard, P::schedule} << QStringList{"TRL-9", "", "", ""}
                                         << true << "";
        QTest::newRow("trailer out-gate")
            << "trailerOutgate" << QStringList{plate} << 0 << P::yard
            << found(QJsonObject{{"equipmentNumber", "TRL77120"}, {"equipmentStatus", "LOADED"}}) << 200
            << TrailerOutgateTexts::validating << false << false << "CD-5678" << QStringList{P::yard}
            << QStringList{"CD-5678", ""} << false << "";
        QTest::newRow("yard move") << "yardMove" << QStringList{} << 1 << P::yard
                                   << found(QJsonObject{{"equipmentNumber", container}}) << 200
                                   << YardMoveTexts::validating << true << true << "MRDU331207"
                                   << QStringList{P::yard, P::yard} << QStringList{"CH-B", "MRDU331207"} << false << "";
    }
    void aHeldLookupRefusesInputAndAnEditDropsIt()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, keys);
        QFETCH(int, card);
        QFETCH(QString, held);
        QFETCH(QJsonObject, answer);
        QFETCH(int, status);
        QFETCH(QString, busyText);
        QFETCH(bool, ring);
        QFETCH(bool, forward);
        QFETCH(QString, typedOver);
        QFETCH(QStringList, paths);
        QFETCH(QStringList, textsAfter);
        QFETCH(bool, canProceed);
        QFETCH(QString, forwardAfter);
        std::unique_ptr<CardStepRig> r = cardStepKind(kind).rig();
        r->make();
        if (keys.isEmpty())
            readyYardMove(*r);
        for (int i = 0; i < keys.size(); ++i) {
            if (i > 0)
                r->add();
            r->type(i, keys.at(i));
        }
        CardStep *step = r->step();
        const QList<EquipmentData> before = r->visit().equipmentList();
        const int cards = r->cards()->count();
        r->backend().on(held, FakeResponse::json(answer, status).heldUntilReleased());
        QSignalSpy moves(step, &FlowStep::continueRequested);
        Notices seen;

        r->validateLater(card);
        QVERIFY(r->backend().waitForHeld(1, 5000, held));
        QVERIFY(step->isValidating());
        QCOMPARE(step->isLoading(), ring);
        QCOMPARE(LoadingOverlay::instance()->status(), busyText);
        // The step's own busy card, where it shows one.
        const QVariant busyCard = step->property("validatingIndex");
        if (busyCard.isValid())
            QCOMPARE(busyCard.toInt(), card);

        // Enter (here or on another card), the action key, adding, removing, forward: nothing.
        const int sent = int(r->backend().requests().size());
        r->validateLater(card);
        r->validateLater(cards > 1 ? 1 - card : card);
        r->add();
        r->remove(cards > 1 ? 1 - card : card);
        if (forward)
            step->forward();
        QCOMPARE(r->backend().requests().size(), sent);
        QCOMPARE(r->visit().equipmentList().size(), before.size());
        QCOMPARE(r->cards()->count(), cards);
        QCOMPARE(moves.size(), 0);

        // The driver types into the key: the answer no longer belongs to this card.
        r->type(card, typedOver);
        r->keyEdited(card);
        QCOMPARE(r->backend().release(), 1);
        QTRY_VERIFY(!step->isValidating());
        QVERIFY(FakeIdle::wait(&r->backend()));
        QCOMPARE(r->paths(), paths);
        QCOMPARE(r->visit().equipmentList(), before);
        QCOMPARE(r->texts(card), textsAfter);
        QCOMPARE(step->canProceed(), canProceed);
        QVERIFY(seen.seen.isEmpty());
        QVERIFY(openAlerts().isEmpty());
        QVERIFY(!LoadingOverlay::instance()->busy());
        if (busyCard.isValid())
            QCOMPARE(step->property("validatingIndex").toInt(), -1);
        if (forwardAfter.isEmpty())
            return;

        // Free again: the forward button checks the cards (this one is no longer looked up).
        Notices after;
        step->forward();
        QTRY_COMPARE(after.seen, QStringList{"toast: " + forwardAfter});
        QCOMPARE(moves.size(), 0);
    }

    void aLateAnswer_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("how");                   // destroy, back, retire
        QTest::addColumn<QList<EquipmentData>>("restored"); // the item the step is made over
        QTest::addColumn<QStringList>("texts");             // typed into card 0 before the lookup
        QTest::addColumn<QString>("held");                  // the path whose answer is held
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("typedOver");           // typed into the key before the step goes
        QTest::addColumn<QList<EquipmentData>>("stored"); // empty: the visit as it was
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("textsAfter"); // while the step lives; empty: not asked

        const QList<EquipmentData> asItWas;
        const QStringList nothing;
        const QStringList yardOnly{P::yard};

        // The container in-gate: its chain is held at the system lookup; nothing lands.
        const QString valid = QStringLiteral("CSQU3054383");
        const QJsonObject turnaround{
            {"success", true},
            {"isTurnaround", true},
            {"data", Fixture::json("lookups/container_ingate.json").toObject().value("systemRecord")}};
        for (const char *how : {"destroy", "back", "retire"})
            QTest::addRow("container in-gate, %s", how)
                << "containerIngate" << how << asItWas << QStringList{valid} << P::system << turnaround << 200 << ""
                << asItWas << nothing << QStringList{P::yard, P::system} << QStringList{valid, "", "", "", "", "", ""};

        // The container out-gate: a container found is still the visit's; nothing is told.
        const QJsonObject containerRecord{
            {"equipmentNumber", container}, {"equipmentStatus", "LOADED"}, {"customerName", "Westbay Traders"}};
        const EquipmentData containerFound = EquipmentData::fromYard(containerRecord, "CONTAINER").value();
        for (const char *how : {"destroy", "back"}) {
            QTest::addRow("container out-gate, %s, found", how)
                << "containerOutgate" << how << asItWas << QStringList{container} << P::yard << found(containerRecord)
                << 200 << "" << QList<EquipmentData>{containerFound} << nothing << yardOnly << nothing;
            QTest::addRow("container out-gate, %s, not found", how)
                << "containerOutgate" << how << asItWas << QStringList{container} << P::yard << notFound("X") << 404
                << "" << QList<EquipmentData>{BlankItems::blank("CONTAINER")} << nothing << yardOnly << nothing;
        }

        // The trailer in-gate: only an unscheduled trailer whose number stayed is stored.
        const QJsonObject scheduleRecord{
            {"equipmentNumber", "trl-4410"}, {"equipmentStatus", "LOADED"}, {"lastCustomer", "LGR"}};
        const QList<EquipmentData> blankTrailer{BlankItems::blank("TRAILER")};
        const QStringList yardAndSchedule{P::yard, P::schedule};
        for (const char *how : {"destroy", "back"}) {
            QTest::addRow("trailer in-gate, %s, unscheduled", how)
                << "trailerIngate" << how << asItWas << QStringList{trailer} << P::schedule
                << QJsonObject{{"success", true}, {"data", QJsonArray()}} << 200 << ""
                << QList<EquipmentData>{BlankItems::unscheduled("TRAILER", trailer)} << nothing << yardAndSchedule
                << nothing;
            QTest::addRow("trailer in-gate, %s, unscheduled, typed over", how)
                << "trailerIngate" << how << asItWas << QStringList{trailer} << P::schedule
                << QJsonObject{{"success", true}, {"data", QJsonArray()}} << 200 << "TRL-9" << blankTrailer << nothing
                << yardAndSchedule << nothing;
            QTest::addRow("trailer in-gate, %s, scheduled", how)
                << "trailerIngate" << how << asItWas << QStringList{trailer} << P::schedule
                << QJsonObject{{"success", true}, {"data", QJsonArray{scheduleRecord}}} << 200 << "" << blankTrailer
                << nothing << yardAndSchedule << nothing;
            QTest::addRow("trailer in-gate, %s, on the yard", how)
                << "trailerIngate" << how << asItWas << QStringList{trailer} << P::yard << found(QJsonObject()) << 200
                << "" << blankTrailer << nothing << yardOnly << nothing;
        }

        // The trailer out-gate: a trailer found under the plate the card kept is stored,
        // and the driver is told.
        const QJsonObject trailerRecord{
            {"equipmentNumber", "TRL77120"}, {"equipmentStatus", "LOADED"}, {"currentSealNumber", "SL4410"}};
        const EquipmentData trailerFound =
            EquipmentData::fromYard(trailerRecord, "TRAILER").value().copyWith({.licensePlate = plate});
        for (const char *how : {"destroy", "back"}) {
            QTest::addRow("trailer out-gate, %s, found", how)
                << "trailerOutgate" << how << asItWas << QStringList{plate} << P::yard << found(trailerRecord) << 200
                << "" << QList<EquipmentData>{trailerFound} << QStringList{"success: " + TrailerOutgateTexts::found}
                << yardOnly << nothing;
            QTest::addRow("trailer out-gate, %s, found, typed over", how)
                << "trailerOutgate" << how << asItWas << QStringList{plate} << P::yard << found(trailerRecord) << 200
                << "CD-5678" << blankTrailer << nothing << yardOnly << nothing;
            QTest::addRow("trailer out-gate, %s, not found", how)
                << "trailerOutgate" << how << asItWas << QStringList{plate} << P::yard << notFound("X") << 404 << ""
                << blankTrailer << nothing << yardOnly << nothing;
        }

        // The yard move: a container found goes into the visit with the chassis its own
        // item holds (the field shows another text by now); a failure changes nothing.
        const QJsonObject yardRecord{
            {"equipmentId", 9101}, {"equipmentNumber", container}, {"equipmentStatus", "LOADED"}, {"line", "MRD"}};
        const QList<EquipmentData> ownChassis{
            EquipmentData{.equipmentType = "CONTAINER", .equipmentStatus = "EMPTY", .chassisNumber = "CH-OWN"}};
        const QList<EquipmentData> moved{EquipmentData::fromYard(yardRecord, "CONTAINER")
                                             .value()
                                             .copyWith({.chassisNumber = "CH-OWN", .equipmentNumber = container})};
        const QStringList pair{"CH-TYPED", container};
        QTest::newRow("yard move, destroyed, found") << "yardMove"
                                                     << "destroy" << ownChassis << pair << P::yard << found(yardRecord)
                                                     << 200 << "" << moved << nothing << yardOnly << nothing;
        QTest::newRow("yard move, destroyed, not found") << "yardMove"
                                                         << "destroy" << ownChassis << pair << P::yard << notFound("No")
                                                         << 404 << "" << asItWas << nothing << yardOnly << nothing;
        QTest::newRow("yard move, Back, found") << "yardMove"
                                                << "back" << ownChassis << pair << P::yard << found(yardRecord) << 200
                                                << "" << moved << nothing << yardOnly << nothing;
        QTest::newRow("yard move, left the screen, found")
            << "yardMove"
            << "retire" << ownChassis << pair << P::yard << found(yardRecord) << 200 << "" << moved << nothing
            << yardOnly << nothing;
    }
    void aLateAnswer()
    {
        QFETCH(QString, kind);
        QFETCH(QString, how);
        QFETCH(QList<EquipmentData>, restored);
        QFETCH(QStringList, texts);
        QFETCH(QString, held);
        QFETCH(QJsonObject, answer);
        QFETCH(int, status);
        QFETCH(QString, typedOver);
        QFETCH(QList<EquipmentData>, stored);
        QFETCH(QStringList, notices);
        QFETCH(QStringList, paths);
        QFETCH(QStringList, textsAfter);
        std::unique_ptr<CardStepRig> r = cardStepKind(kind).rig();
        r->make();
        if (!restored.isEmpty()) {
            // A card restored with its item: the step is made over it again.
            r->visit().updateEquipmentAtIndex(0, restored.first());
            r->destroy();
            r->make();
            QCOMPARE(r->texts(0).first(), restored.first().chassisNumber);
        }
        r->setTexts(0, texts);
        r->backend().on(held, FakeResponse::json(answer, status).heldUntilReleased());
        Notices seen;
        r->validateLater(0);
        QVERIFY(r->backend().waitForHeld(1, 5000, held));
        if (!typedOver.isEmpty())
            r->type(0, typedOver);
        const QList<EquipmentData> before = r->visit().equipmentList();
        if (how == "destroy") {
            r->destroy();
            // The driver is not left behind the overlay.
            QVERIFY(!LoadingOverlay::instance()->busy());
        } else if (how == "back") {
            r->step()->back();
        } else {
            r->step()->retire();
        }
        QSignalSpy answered(LoadingOverlay::instance(), &LoadingOverlay::dismissed);
        QCOMPARE(r->backend().release(), 1);
        // The client's own dismiss at the end of the call: the answer has come.
        QTRY_VERIFY(!answered.isEmpty());
        QVERIFY(FakeIdle::wait(&r->backend()));
        QTRY_COMPARE(r->visit().equipmentList(), stored.isEmpty() ? before : stored);
        QVERIFY(FakeIdle::wait(&r->backend()));
        QCOMPARE(r->paths(), paths);
        QCOMPARE(seen.seen, notices);
        QVERIFY(openAlerts().isEmpty());
        if (r->step()) {
            if (!textsAfter.isEmpty())
                QCOMPARE(r->texts(0), textsAfter);
            QTRY_VERIFY(!r->step()->isValidating());
        }
    }
};

QTEST_MAIN(TestCardStep)
#include "tst_card_step.moc"
