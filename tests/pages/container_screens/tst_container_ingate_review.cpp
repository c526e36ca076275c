// The container in-gate review page against the fake backend: the order of its calls and
// when each goes out (the receipts only after the wait that follows the truck record),
// the bodies it sends, the receipt URLs it keeps, and the alerts of a refused in-gate.
#include "container_ingate_review.h"
#include "container_review_rig.h"
#include "fake_idle.h"
#include "iso_time.h"
#include "review_maps.h"
#include "translations.h"

#include <QSignalSpy>

namespace {
using Rig = ContainerRig<ContainerIngateReviewState>;
// The same constant names the path the rig answers and the path expected in the request lists, so
// the two cannot drift apart.
const QString ingatePath = QStringLiteral("Ingate/IngateMultipleEquipment");

// Without an id the driver has to be registered first, so the chain gains a leading register call.
// The plain visit starts straight at the in-gate, as the request list of
// waitsTenSecondsAfterTheRecord shows.
QJsonObject visitWithoutDriverId()
{
    return ReviewFixtures::withDriver(ReviewFixtures::visit("containerIngate"), {}, {"driverId"});
}

// The caller owns the rig, and the tests hold it in a unique_ptr. The answer names the reply to
// the in-gate; a test may replace it with backend.on() as long as it does so before confirming.
Rig *makeRig(const QJsonObject &visit = ReviewFixtures::visit("containerIngate"),
             const QString &answer = QStringLiteral("ingateAccepted"))
{
    return new Rig(visit, ingatePath, answer);
}

// Keeps the order of the list. An item that is no object or has no equipmentNumber adds an empty
// string instead of being skipped, so a stray item makes the comparison fail.
QStringList numbersOf(const QJsonArray &list)
{
    QStringList out;
    for (const QJsonValue &v : list)
        out << v.toObject().value("equipmentNumber").toString();
    return out;
}
} // namespace

class TestContainerIngateReview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A failed check here makes Qt Test skip the test functions of the class, so none of them runs
    // without the common setup.
    void initTestCase() { QVERIFY(ReviewCase::start()); }

    // Runs after each test function and each data row, also a failed one. The dialog host is
    // shared, so an alert left open would upset the next test's dialog count or its top alert.
    void cleanup() { DialogHost::instance()->closeAll(); }

    // Register, in-gate, the gate told between the in-gate's answer and the truck record,
    // the record, then the receipts no earlier than the wait after the record's answer.
    void orderTimingAndBodies()
    {
        const int waitMs = 300;
        const int recordMs = 100;
        std::unique_ptr<Rig> r(makeRig(visitWithoutDriverId()));
        // With no test clock set the wait passes in real time, which the gap measured between two
        // arrivals below depends on. The wait is shortened to 300 ms for the same reason.
        ReviewController::setClock(nullptr);
        AfterAcceptance::setReceiptWaitForTests(waitMs);
        // The slow answer tells two starting points apart: a wait counted from the sending of the
        // record would bring the receipts after about 300 ms, one counted from its answer after
        // about 400 ms.
        r->backend.on(ReviewFixtures::addRecordPath,
                      FakeResponse::json(ReviewFixtures::answer("recordAdded")).delayed(recordMs));
        QStringList atGate;
        // Starts as true so that the check below fails if the gate is not told at all.
        bool overlayAtGate = true;
        // The paths are copied inside the call because the list goes on growing afterwards. The
        // lambda holds references to locals of this test, which is sound since the gate is told
        // while submit() runs.
        r->gate.onCall = [&](const GateCall &) {
            atGate = r->paths();
            overlayAtGate = LoadingOverlay::instance()->busy();
        };
        QVERIFY(r->submit());

        // Comparing the whole list also rules out repeated or extra requests, not just a wrong
        // order.
        QCOMPARE(r->paths(),
                 (QStringList{ReviewFixtures::registerPath, ingatePath, ReviewFixtures::addRecordPath, receiptsPath}));
        QCOMPARE(atGate, (QStringList{ReviewFixtures::registerPath, ingatePath}));
        QVERIFY(!overlayAtGate); // the in-gate had been answered
        QCOMPARE(r->gate.calls.size(), 1);
        QCOMPARE(r->gate.calls.first().movementType, QString("IN-GATE"));
        QCOMPARE(r->gate.calls.first().yard, QString("DUNMARSH"));
        // An in-gate tells the gate no origin and no transit, unlike the out-gate page, whose
        // calls carry both places.
        QCOMPARE(r->gate.calls.first().places.fromLocation, QString());
        QVERIFY(!r->gate.calls.first().places.isInTransit);
        // Both values are arrivals of requests, so the gap holds the record's 100 ms answer time
        // plus the 300 ms wait. The check allows 1 ms of slack: 399 passes, 398 fails.
        const qint64 gap = r->arrivalOf(receiptsPath) - r->arrivalOf(ReviewFixtures::addRecordPath);
        QVERIFY2(gap >= recordMs + waitMs - 1, qPrintable(QString::number(gap)));

        // The in-gate: the registered driver, the terminal, the chassis and both containers.
        const QJsonObject ingate = r->bodyOf(ingatePath).toObject();
        QCOMPARE(ingate.value("toLocation"), QJsonValue("DUNMARSH"));
        // The id was taken out of the visit's driver, so finding one here shows that the
        // registration's answer reached the in-gate body.
        QCOMPARE(ingate.value("truck").toObject().value("driverId"), QJsonValue("d-2001"));
        QCOMPARE(ingate.value("truck").toObject().value("equipmentNumber"), QJsonValue("TRK5521"));
        QCOMPARE(numbersOf(ingate.value("chassisList").toArray()), QStringList{"CHZ40021"});
        // The containers travel in two lists by load: the loaded one here and the empty one in the
        // next check, each without the other's number.
        QCOMPARE(numbersOf(ingate.value("loadedContainerList").toArray()), QStringList{"MRDU2045189"});
        QCOMPARE(numbersOf(ingate.value("emptyContainerList").toArray()), QStringList{"CSLU6004135"});

        const QJsonObject record = r->bodyOf(ReviewFixtures::addRecordPath).toObject();
        // The comparison is sensitive to order: the truck comes first, then the chassis. The
        // containers of the visit are not part of the record's equipment.
        QCOMPARE(record.value("equipment"),
                 QJsonValue(QJsonArray{QJsonObject{{"equipmentType", "Truck"}, {"equipmentNumber", "TRK5521"}},
                                       QJsonObject{{"equipmentType", "Chassis"}, {"equipmentNumber", "CHZ40021"}}}));
        QCOMPARE(record.value("driverFirstName"), QJsonValue("AMRIT"));
        QCOMPARE(record.value("transportationCompany"), QJsonValue("SAMPLE HAULING"));
        QVERIFY(record.contains("timeIn"));

        // The ids of the CONTAINER items, in order, as the backend gave them.
        QCOMPARE(r->bodyOf(receiptsPath),
                 QJsonValue(QJsonObject{{"equipmentIds", QJsonArray{9301, 9302}}, {"movementType", "INGATE"}}));
        QCOMPARE(r->state.receiptPdfUrls(), (QStringList{r->url(FakeReceipts::a4), r->url(FakeReceipts::threePages)}));
        QCOMPARE(r->state.page(), 999);
        QCOMPARE(DialogHost::instance()->count(), 0);
        QVERIFY(!LoadingOverlay::instance()->busy());
        QVERIFY(r->page->accepted());
        // An accepted page cannot be confirmed a second time, so one visit is not in-gated twice.
        // A refused one can, as refusals() checks.
        QVERIFY(!r->page->canConfirm());
    }

    // The wait runs on the page's clock: exactly the named 10 seconds after the record.
    void waitsTenSecondsAfterTheRecord()
    {
        std::unique_ptr<Rig> r(makeRig());
        // With the automatic advance off, the clock moves just by the steps this test makes.
        r->autoAdvance = false;
        // The chain is started with confirm() and not submit(), because the test has to look at it
        // while it is still waiting.
        r->page->confirm();
        // The preparing text marks the start of the wait. Advancing the clock before it appears
        // could move time before there is a wait to count it.
        QVERIFY(QTest::qWaitFor([] { return LoadingOverlay::instance()->status() == AfterAcceptance::preparingText; },
                                5000));
        QCOMPARE(r->paths(), (QStringList{ingatePath, ReviewFixtures::addRecordPath}));
        // One millisecond short of the full wait: of 10000 ms, 9999 have passed and the receipts
        // must still be held back.
        r->clock.advance(AfterAcceptance::ingateReceiptWaitMs - 1);
        // Gives a request sent too early the time to arrive; without this the absence check below
        // could pass too soon.
        QVERIFY(FakeIdle::wait(&r->backend));
        QVERIFY(!r->paths().contains(receiptsPath));
        QVERIFY(LoadingOverlay::instance()->busy());
        r->clock.advance(1);
        QVERIFY(r->chainDone());
        QCOMPARE(r->paths().last(), QString(receiptsPath));
        QCOMPARE(r->state.page(), 999);
    }

    void noContainerSendsAnEmptyIdList()
    {
        std::unique_ptr<Rig> r(makeRig(ReviewFixtures::visit("containerIngate"), "movementWithoutContainers"));
        QVERIFY(r->submit());
        // An answer without containers still leads to a receipts request, and the key is sent with
        // an empty array instead of being left out.
        QCOMPARE(r->bodyOf(receiptsPath),
                 QJsonValue(QJsonObject{{"equipmentIds", QJsonArray()}, {"movementType", "INGATE"}}));
    }

    // The payload the body builder gets: the review map, the terminal upper-cased, the
    // chassis list and the rows as the flow wrote them.
    void payload()
    {
        AppState state;
        ReviewFixtures::apply(state, "containerIngate");
        // The mixed case matters: a terminal already in capitals could not show that payload()
        // changes it to DUNMARSH.
        state.updateTerminal("Dunmarsh");
        const QJsonObject map = ReviewMaps::containerIngate(state);
        const QJsonObject p = ContainerIngateReviewState::payload(map, state.terminal(), state.chassisNumbers(),
                                                                  ReviewMaps::equipmentRows(state));
        QCOMPARE(p.value("toLocation"), QJsonValue("DUNMARSH"));
        QCOMPARE(p.value("chassisNumbers"), QJsonValue(QJsonArray{"CHZ40021"}));
        QCOMPARE(p.value("containersList"), QJsonValue(ReviewMaps::equipmentRows(state)));
        // Each entry of the review map must come through unchanged, so a key that payload() adds
        // may not overwrite one of the map with another value.
        for (const QString &key : map.keys())
            QCOMPARE(p.value(key), map.value(key));
    }

    void receiptItems_data()
    {
        QTest::addColumn<QList<QJsonValue>>("urls"); // undefined: no receiptUrl
        QTest::addColumn<QStringList>("shown");      // empty: the success alert
        const QString a = QStringLiteral("A"), b = QStringLiteral("B");
        // The usable URLs keep their order and the gaps close up: A, undefined, empty, B becomes
        // A, B.
        QTest::newRow("absent, empty and present")
            << QList<QJsonValue>{QJsonValue(a), QJsonValue(QJsonValue::Undefined), QJsonValue(""), QJsonValue(b)}
            << QStringList{a, b};
        // A text of blanks counts as no URL, just like null, and an unusable first item does not
        // stop the later ones from being read.
        QTest::newRow("null and blank") << QList<QJsonValue>{QJsonValue(QJsonValue::Null), QJsonValue("  "),
                                                             QJsonValue(a)}
                                        << QStringList{a};
        QTest::newRow("none usable") << QList<QJsonValue>{QJsonValue(QJsonValue::Undefined), QJsonValue("")}
                                     << QStringList{};
        QTest::newRow("no items") << QList<QJsonValue>{} << QStringList{};
    }

    void receiptItems()
    {
        QFETCH(QList<QJsonValue>, urls);
        QFETCH(QStringList, shown);
        std::unique_ptr<Rig> r(makeRig());
        // The test names the served documents by letter.
        QList<QJsonValue> served;
        // The rows use letters because the real URLs come from the backend of a rig, which does
        // not exist yet when the data is built. Values other than A and B are served as they are.
        for (const QJsonValue &u : urls)
            served << (u == QJsonValue("A")   ? QJsonValue(r->url(FakeReceipts::a4))
                       : u == QJsonValue("B") ? QJsonValue(r->url(FakeReceipts::narrow))
                                              : u);
        QStringList expected;
        for (const QString &s : shown)
            expected << (s == "A" ? r->url(FakeReceipts::a4) : r->url(FakeReceipts::narrow));
        // An older URL is planted to tell the outcomes apart: usable receipts replace the whole
        // list, while an answer with none leaves it untouched.
        r->state.setReceiptPdfUrls({"https://receipts.example/earlier.pdf"});
        r->backend.on(receiptsPath, receiptAnswer(served));
        QVERIFY(r->submit());
        if (expected.isEmpty()) {
            QCOMPARE(ReviewAlerts::top().type, AlertType::success);
            QCOMPARE(ReviewAlerts::top().message, ContainerIngateReviewState::noReceiptText);
            // The page stays on the review until the alert is answered, so this has to be checked
            // before the press below, which takes it to 0.
            QCOMPARE(r->state.page(), 2);
            QCOMPARE(r->state.receiptPdfUrls(), QStringList{"https://receipts.example/earlier.pdf"});
            // Its OK ends the visit like any success.
            ReviewAlerts::press();
            QCOMPARE(r->state.page(), 0);
        } else {
            QCOMPARE(DialogHost::instance()->count(), 0);
            QCOMPARE(r->state.page(), 999);
            QCOMPARE(r->state.receiptPdfUrls(), expected);
        }
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("alert");
        const QString bang = ContainerIngateReviewState::refusedText;
        const QString stop = ContainerIngateReviewState::failedText;
        QTest::newRow("a text error") << "movementRefused" << 200 << "MRDU2045189 is not on the schedule.";
        // The same body with status 400 gives the same alert as with 200: the error text in the
        // body takes precedence over the HTTP status.
        QTest::newRow("a text error with an error status")
            << "movementRefused" << 400 << "MRDU2045189 is not on the schedule.";
        // A null entry in the errors gives the refused text, whereas absent, empty or non-text
        // errors give the failed text. The two cases must stay apart.
        QTest::newRow("a null error") << "refusedNullError" << 200 << bang;
        QTest::newRow("no errors") << "refusedWithoutErrors" << 200 << stop;
        QTest::newRow("an empty errors list") << "refusedEmptyErrors" << 200 << stop;
        QTest::newRow("an error that is no text") << "refusedNumberError" << 200 << stop;
        QTest::newRow("success that is no truth value") << "successNotATruthValue" << 200 << stop;
    }

    // A refusal shows its error and sends nothing more; the driver may confirm again.
    void refusals()
    {
        QFETCH(QString, answer);
        QFETCH(int, status);
        QFETCH(QString, alert);
        std::unique_ptr<Rig> r(makeRig());
        // Replaces the accepted answer the rig was made with, so it has to come before submit().
        r->backend.on(ingatePath, FakeResponse::json(ReviewFixtures::answer(answer), status));
        QVERIFY(r->submit());
        QCOMPARE(ReviewAlerts::top().type, AlertType::error);
        QCOMPARE(ReviewAlerts::top().message, alert);
        // The alert alone does not prove that the chain stopped. Once the backend is idle, a truck
        // record or receipts request sent by mistake would be in the list.
        QVERIFY(FakeIdle::wait(&r->backend));
        QCOMPARE(r->paths(), QStringList{ingatePath});
        QVERIFY(r->gate.calls.isEmpty());
        QVERIFY(r->page->canConfirm());
        QCOMPARE(r->state.page(), 2);
    }

    // A driver whose registration fails sends no in-gate.
    void failedRegistrationStops()
    {
        std::unique_ptr<Rig> r(makeRig(visitWithoutDriverId()));
        r->backend.on(ReviewFixtures::registerPath,
                      FakeResponse::json(ReviewFixtures::answer("registrationRefusedList")));
        // True here means that the chain has come to its end, not that the visit was accepted; the
        // refused registration ends it as well.
        QVERIFY(r->submit());
        QCOMPARE(ReviewAlerts::top().message, ReviewController::driverFailedText);
        // The list ends at the registration: without a driver id neither the in-gate nor any later
        // step goes out.
        QCOMPARE(r->paths(), QStringList{ReviewFixtures::registerPath});
    }
};

QTEST_MAIN(TestContainerIngateReview)
#include "tst_container_ingate_review.moc"
